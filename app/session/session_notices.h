#pragma once

#include <QString>

#include <optional>

class SecureStore;

// The notices a session shows once or until they no longer hold: this device's access revoked,
// the access moved to another computer, a banner for the home to show once, and why the last
// session ended (kept in the secure store until told, so that another front end on the same store
// tells it too). Changes reach the screens through Session::changed().
class SessionNotices {
public:
    static constexpr const char *kSignedOutReasonKey = "velmora_signed_out_reason";

    explicit SessionNotices(SecureStore &secure) : m_secure(secure) {}

    std::optional<QString> accessRevoked() const { return m_accessRevoked; }
    // Set when the cloud answered that this computer's tunnel key is no longer the employee's
    // current one (the access moved to another computer); cleared when a check finds the key
    // current again, a configuration is fetched, or the session changes.
    std::optional<QString> accessMoved() const { return m_accessMoved; }
    std::optional<QString> banner() const { return m_banner; }
    std::optional<QString> signedOutReason() const { return m_signedOutReason; }

    void setAccessRevoked(const QString &text) { m_accessRevoked = text; }
    void clearAccessRevoked() { m_accessRevoked.reset(); }
    void setAccessMoved(const QString &text) { m_accessMoved = text; }
    // False when there was none.
    bool clearAccessMoved() { return std::exchange(m_accessMoved, std::nullopt).has_value(); }
    void setBanner(const QString &text) { m_banner = text; }
    std::optional<QString> takeBanner() { return std::exchange(m_banner, std::nullopt); }

    // Reads the reason kept by an earlier session (here or in another front end); logged, not
    // thrown, when the store cannot be read.
    void readSignedOutReason();
    // Keeps text as the reason, in memory and in the store (a store failure is logged).
    void keepSignedOutReason(const QString &text);
    // The reason once: also removes the kept copy.
    std::optional<QString> takeSignedOutReason();

private:
    SecureStore &m_secure;
    std::optional<QString> m_accessRevoked;
    std::optional<QString> m_accessMoved;
    std::optional<QString> m_banner;
    std::optional<QString> m_signedOutReason;
};
