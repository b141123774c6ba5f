#pragma once

#include "app/tunnel/prep_progress.h"
#include "app/tunnel/restricted_dst.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class AppState;
class Clock;
class SecureStore;
class TunnelService;

// This administrator computer's access client: created in the cloud on first use, its WireGuard
// configuration kept per signed-in context in the secure store, checked for staleness and
// refreshed before each connect. The access tab and the command line drive it; the model never
// asks the tunnel privacy disclosure itself (the caller does, before generateAndConnect or
// before using the text of prepareConnect). Emits changed() after every change of what it holds;
// messages for the person arrive on noticeRequested (already translated).
class AdminAccess : public QObject {
    Q_OBJECT
public:
    // Secure-store keys, each followed by AppState::contextKey().
    static constexpr const char *kConfPrefix = "velmora_conf_";
    static constexpr const char *kNamePrefix = "velmora_confname_";
    static constexpr const char *kIdPrefix = "velmora_confid_";
    static constexpr const char *kPubPrefix = "velmora_confpub_";
    static constexpr const char *kRestrictedPrefix = "velmora_confrestr_";

    AdminAccess(AppState &state, TunnelService &tunnel, SecureStore &store, Clock &clock, QObject *parent = nullptr);
    ~AdminAccess() override;

    std::optional<QString> conf() const { return m_conf; }
    std::optional<QString> name() const { return m_name; }
    std::optional<QString> clientId() const { return m_clientId; }
    std::optional<QString> serverPub() const { return m_serverPub; }
    QList<RestrictedDst> restricted() const { return m_restricted; }
    bool stale() const { return m_stale; }
    bool busy() const { return m_busy; }
    std::optional<PrepProgress> progress() const { return m_progress; }
    bool cancelled() const { return m_cancelled; }
    // The label to connect under: the client's name, or "本机".
    QString connectionName() const;

    // The five keys of the current context.
    QStringList storeKeys() const;

    // Reads the five keys (store failures count as absent), tells AppState the active client and
    // shows them. Does not call the cloud.
    void loadConf();
    // loadConf, then, when a configuration exists, checkStale and refreshEndpoint.
    QCoro::Task<> load();
    // Compares the stored public key with this user's windows client in the cloud. Failures are
    // ignored.
    QCoro::Task<> checkStale();
    // Creates the access client and stores its configuration; true on success. Failures become a
    // notice (or an enforced revocation); never throws.
    QCoro::Task<bool> generate();
    // generate, then connect the tunnel with the new configuration; true when connected.
    QCoro::Task<bool> generateAndConnect();
    // The configuration text to connect with, refreshed from the cloud when it answers, or none
    // (with a notice, a stale mark or an enforced revocation). Never throws.
    QCoro::Task<std::optional<QString>> prepareConnect();
    // Refreshes the endpoint and restrictions silently (check only). Never throws.
    QCoro::Task<> refreshEndpoint();
    // Disconnects and deletes the stored configuration of this context.
    QCoro::Task<> forget();
    // "重新检查权限" and pull-down: verifies the account's access with this client's identity,
    // enforcing a revocation, else refreshEndpoint.
    QCoro::Task<> recheckAccess();
    // The card's cancel: stops a preparation wait at its next round and hides the progress.
    void cancelPreparation();

    // The private key of a configuration text: the remainder of the first line that, trimmed,
    // starts with "PrivateKey =", trimmed; none when there is no such line (or it is empty).
    static std::optional<QString> confValue(const QString &conf);

Q_SIGNALS:
    void changed();
    void noticeRequested(const QString &text);

private:
    QString key(const char *prefix) const;
    std::optional<QString> readKey(const char *prefix, bool *failed = nullptr) const;
    void writeKey(const char *prefix, const QString &value);
    void notice(const QString &text);
    // Api.me, then the client's configuration; throws what the cloud throws.
    QCoro::Task<QJsonObject> fetchRefreshed(bool checkOnly);
    // Stores and shows a refreshed answer rebuilt with privateKey; the text, or none when the
    // answer holds no endpoint (nothing is changed then).
    std::optional<QString> applyRefreshed(const QJsonObject &reply, const QString &privateKey);

    AppState &m_state;
    TunnelService &m_tunnel;
    SecureStore &m_store;
    Clock &m_clock;

    std::optional<QString> m_conf;
    std::optional<QString> m_name;
    std::optional<QString> m_clientId;
    std::optional<QString> m_serverPub;
    QList<RestrictedDst> m_restricted;
    bool m_stale = false;
    bool m_busy = false;
    std::optional<PrepProgress> m_progress;
    bool m_cancelled = false;
};
