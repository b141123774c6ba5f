#pragma once

#include "app/api/login_pending.h"
#include "app/api/update_offer.h"
#include "app/session/access_revocation.h"
#include "app/session/session_notices.h"
#include "app/session/session_record.h"
#include "app/session/theme_setting.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class Api;
class ApiException;
class DeviceInfo;
class PreferencesStore;
class RequestAbort;
class SecureStore;
class TunnelKeys;
class TunnelService;
struct Settings;

// Which kind of account is signed in. Stored as "admin" / "employee"; none is never stored.
enum class UserType { none, admin, employee };

// "admin", "employee" or "none".
QString userTypeName(UserType type);

// The running build: version "1.3.50" and build number "63" of "1.3.50+63".
struct PackageInfo {
    QString version;
    QString buildNumber;

    // From the version compiled in; {"", ""} when it is empty.
    static PackageInfo current();
};

// The signed-in session: who, under which identity (personal or an invited organization's
// membership), the plan of that identity, the device identity, the visual theme and the one-time
// notices. Owns the main Api client and keeps the session in the secure store so the next start
// resumes it. Emits changed() after every change a screen shows.
class Session : public QObject {
    Q_OBJECT
public:
    // Keys of the stores (the session's own are SessionRecord's).
    static constexpr const char *kDeviceIdKey = "velmora_device_id";
    static constexpr const char *kActiveClientIdPrefix = "velmora_confid_";
    static constexpr const char *kActiveClientPubPrefix = "velmora_confpub_";
    // A sign-in whose answer carried no token.
    static constexpr const char *kNoSessionMessage =
        QT_TRANSLATE_NOOP("Velmora", "登录未完成：服务没有返回登录凭证，请重试");

    Session(const Settings &settings, SecureStore &secure, PreferencesStore &prefs, DeviceInfo &device,
            TunnelKeys &keys, PackageInfo package = PackageInfo::current(), QObject *parent = nullptr);
    ~Session() override;

    // The main cloud client (account or membership token).
    Api &api() const;
    const Settings &settings() const { return m_settings; }

    UserType userType() const { return m_userType; }
    QString account() const { return m_identity.account.value_or(QString()); }
    QString displayName() const { return m_identity.name.value_or(QString()); }
    QString role() const { return m_identity.role.value_or(QString()); }
    std::optional<QString> orgName() const { return m_identity.org; }
    QString phoneMasked() const { return m_identity.phone.value_or(QString()); }
    const PlanFigures &plan() const { return m_identity.plan; }
    std::optional<QString> membershipId() const { return m_identity.membership; }
    std::optional<QString> orgId() const { return m_identity.orgId; }
    const std::optional<IdentitySnapshot> &personalSnapshot() const { return m_personal; }
    bool switching() const { return m_switching; }
    // The theme chosen; setVisualTheme() changes it.
    const ThemeSetting &theme() const { return m_theme; }
    // The notices shown once or while they hold; showBanner(), showAccessRevoked() and
    // clearAccessMoved() change them and say so.
    const SessionNotices &notices() const { return m_notices; }
    SessionNotices &notices() { return m_notices; }
    bool ready() const { return m_ready; }
    bool privacyAgreed() const { return m_privacyAgreed; }
    QString appVersion() const { return m_appVersion; }
    QString buildNumber() const { return m_buildNumber; }
    // When a newer version is offered.
    std::optional<UpdateOffer> updateInfo() const { return m_updateInfo; }
    std::optional<QString> activeAdminClientId() const { return m_activeAdminClientId; }
    std::optional<QString> activeAdminServerPub() const { return m_activeAdminServerPub; }

    // Token set and a known account kind.
    bool isLoggedIn() const;
    // Whether a session record is stored (before the boot has read it, too); nullopt when the store
    // cannot be read.
    std::optional<bool> hasStoredSession() const;
    bool isSuperadmin() const;
    // Names the signed-in context; keys screens and per-context storage.
    QString contextKey() const;
    // The client of the personal identity: the main client, or a fork carrying the personal token
    // while a membership is active.
    Api personalApi() const;
    bool personalIsEmployee() const;

    // Restores the stored session (after the consent mark), reads theme and consent. Never throws.
    QCoro::Task<> boot();
    // Records the consent and continues the boot.
    QCoro::Task<> acceptConsent();

    // Password sign-in: employee sign-in first, then the console's. A pending second step is
    // returned; nullopt when signed in. Throws ApiException, NetworkError, or StoreError when the
    // session cannot be saved.
    QCoro::Task<std::optional<LoginPending>> login(QString account, QString password,
                                                   std::optional<QString> code = std::nullopt);
    // Completes a sign-in after an SMS, phone, account-pick or bind step. Throws StoreError.
    QCoro::Task<> finishLogin(LoginPending pending, QJsonObject reply);
    QCoro::Task<> refreshAccount();
    QCoro::Task<> refreshPhone();
    QCoro::Task<> logout();
    QCoro::Task<> signOutWithReason(QString text);
    QCoro::Task<> setVisualTheme(VisualTheme theme);
    // The web console address for path, with a sign-in bridge for administrators when available.
    QCoro::Task<QUrl> consoleLink(QString path);
    // Remembers the access client this administrator's computer uses (empty texts count as none)
    // and keeps it in the secure store under kActiveClientIdPrefix/kActiveClientPubPrefix, the
    // only writer of those keys; false when the store failed (the client is held all the same).
    bool setActiveAdminClient(QString clientId, QString serverPub);
    // Reads the access client of this context from the store (none unless an administrator is
    // signed in); false when the store failed, keeping what was held.
    bool readActiveAdminClient();
    QCoro::Task<> loadActiveAdminClient();
    void clearAccessMoved();
    // 32 lower-case hexadecimal digits from a secure random source.
    static QString generateDeviceId();

    QCoro::Task<std::optional<AccessRevocation>>
    verifyAccountAccess(std::optional<QString> adminClientId = std::nullopt,
                        std::optional<QString> adminServerPub = std::nullopt, bool checkTunnelKey = false);

    // ---- for the identity steps (identity_steps.h) ----
    // Moves on at every sign-out.
    quint64 sessionGeneration() const { return m_sessionGeneration; }
    // Whether the session ended since generation: signed out here, or, when its record was stored
    // then, the record removed by another front end on the same store (this session then forgets
    // it too).
    bool endedSince(quint64 generation, bool recordWasStored);
    // Marks a switch as running, false when one is already; endSwitch() ends the mark. Both notify.
    bool beginSwitch();
    void endSwitch();
    // The personal identity to come back to: the one kept, else the signed-in one.
    IdentitySnapshot personalIdentity() const;
    // Stores {personal, next} and signs in as next, with no access client or revocation notice yet.
    // Throws StoreError; the session stays as it was then.
    void enterIdentity(const IdentitySnapshot &personal, const IdentitySnapshot &next);
    void showAccessRevoked(const QString &text);
    void showBanner(const QString &text);

    // Whether boot asks the web site for a newer version (on by default). A short-lived process
    // turns it off: it would end while the request is still out.
    void setUpdateCheckEnabled(bool enabled) { m_updateCheckEnabled = enabled; }

    // Ends an update check still out at once (it offers nothing then), then closes the main
    // client's connections.
    void dispose();

Q_SIGNALS:
    void changed();
    // The update check started by boot has ended, with or without an offer.
    void updateCheckFinished();

private:
    QCoro::Task<> _bootAfterConsent();
    // Reads the stored session into memory, the older single keys standing in for what the
    // record lacks; true when it holds a signed-in identity (a token and a type).
    bool _restoreStoredSession();
    // Confirms the session with the cloud: the cloud's refusal, or none when it accepted or could
    // not be reached (logged with unreachableNote; the start goes on offline).
    QCoro::Task<std::optional<ApiException>> _sessionRefusal(const char *unreachableNote);
    // What a refused stored session becomes: a suspended device keeps it with a notice, a revoked
    // membership or an organization's expired token falls back to the personal identity, other
    // revocations sign out with their reason, an expired token signs out.
    QCoro::Task<> _resolveRefusedSession(ApiException refusal);
    // The personal identity instead of an organization's expired one, confirmed in turn: kept with
    // a banner unless the account is suspended or its token expired too.
    QCoro::Task<> _fallBackToPersonal();
    QCoro::Task<> _checkUpdate(QString buildNumber);
    void _initDevice();
    QCoro::Task<> _confirmSession();
    // The signed-in identity as the record stores it.
    IdentitySnapshot _snapshot() const;
    void _restore(const IdentitySnapshot &snapshot);
    // What an account check says that the session shows: the plan, and the organization and
    // phone when it names them.
    void _applyAccountDetails(const AccountDetails &details);
    void _persist();
    void _clearMemory();
    void _clearStorage();
    void _clear();
    QCoro::Task<> _finishEmployee(QString account);
    QCoro::Task<> _finishAdmin(QString account, SignInReply reply);
    QCoro::Task<> _finishCommon();
    void _notify();

    const Settings &m_settings;
    SecureStore &m_secure;
    PreferencesStore &m_prefs;
    DeviceInfo &m_device;
    TunnelKeys &m_keys;
    PackageInfo m_package;
    std::unique_ptr<Api> m_api;
    bool m_updateCheckEnabled = true;
    std::shared_ptr<RequestAbort> m_updateCheck; // set while the check is out
    // Moves on at every sign-out; a step that waited checks it before it touches the session.
    quint64 m_sessionGeneration = 0;
    // Moves on at every change of identity (sign-out, switch, restore); a cloud reply is applied
    // only to the identity it was asked for.
    quint64 m_identityGeneration = 0;

    UserType m_userType = UserType::none;
    // The signed-in identity; its token is the main client's and its type m_userType.
    IdentitySnapshot m_identity;
    // The personal identity, kept while a membership is active (and after a sign-in).
    std::optional<IdentitySnapshot> m_personal;
    bool m_switching = false;
    ThemeSetting m_theme;
    bool m_ready = false;
    bool m_privacyAgreed = false;
    QString m_appVersion;
    QString m_buildNumber;
    std::optional<UpdateOffer> m_updateInfo;
    SessionNotices m_notices;
    std::optional<QString> m_activeAdminClientId;
    std::optional<QString> m_activeAdminServerPub;
};
