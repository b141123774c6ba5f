/*
 * Holds the signed-in state: the token in the Api, the user type and the identity in memory, and a
 * stored record that survives restarts. Booting stops until consent is given, then sets the device
 * id, restores the record and has the server confirm it; a refusal decides between keeping the
 * session, falling back to the personal identity and signing out. Two generation counters tell a
 * coroutine resuming from a wait whether its answer still applies: _restore() raises only the
 * identity's, while _clearMemory() raises both. Changes are announced through changed() once the
 * new state is complete.
 */
#include "app/session/session.h"

#include "app/api/api.h"
#include "app/base/device_info.h"
#include "app/base/json_values.h"
#include "app/base/preferences_store.h"
#include "app/base/secure_store.h"
#include "app/base/settings.h"
#include "app/session/privacy_consent.h"
#include "app/session/session_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QPointer>

#include <sodium.h>

Q_LOGGING_CATEGORY(lcSession, "velmora.session")

using namespace session_json;

namespace {

QString key(const char *k)
{
    return QString::fromLatin1(k);
}

// Everything but employee gives "admin", none included, unlike userTypeName(). Snapshots and the
// context key take their type text from this rule.
QString typeText(UserType t)
{
    return t == UserType::employee ? QStringLiteral("employee") : QStringLiteral("admin");
}

} // namespace

QString userTypeName(UserType type)
{
    switch (type) {
    case UserType::admin:
        return QStringLiteral("admin");
    case UserType::employee:
        return QStringLiteral("employee");
    case UserType::none:
        break;
    }
    return QStringLiteral("none");
}

PackageInfo PackageInfo::current()
{
    // "1.4.2+57" becomes version 1.4.2 and build 57; "1.4.2" leaves the build number empty.
    const QString full = QStringLiteral(VELMORA_VERSION).trimmed();
    const qsizetype plus = full.indexOf(QLatin1Char('+'));
    if (plus < 0)
        return {full, {}};
    return {full.left(plus), full.mid(plus + 1)};
}

Session::Session(const Settings &settings, SecureStore &secure, PreferencesStore &prefs, DeviceInfo &device,
                 TunnelKeys &keys, PackageInfo package, QObject *parent)
    : QObject(parent), m_settings(settings), m_secure(secure), m_prefs(prefs), m_device(device), m_keys(keys),
      m_package(std::move(package)), m_api(std::make_unique<Api>(settings)), m_theme(prefs), m_notices(secure)
{
}

Session::~Session() = default;

Api &Session::api() const
{
    return *m_api;
}

// Both parts are needed: a token without a user type, or a type with an empty token, is not a
// session.
bool Session::isLoggedIn() const
{
    const auto token = m_api->token();
    return token && !token->isEmpty() && m_userType != UserType::none;
}

bool Session::isSuperadmin() const
{
    return role() == QLatin1String("superadmin");
}

// Encodes a JSON array of server, type, account, membership, organization and platform. Type and
// account come from the personal identity where there is one, so a person's contexts differ only
// by membership and organization. The order and spelling of the parts are the key: changing either
// yields a different key for the same context.
QString Session::contextKey() const
{
    QString type = m_userType == UserType::employee ? QStringLiteral("employee") : QStringLiteral("admin");
    QString account = this->account();
    if (m_personal) {
        type = m_personal->type.value_or(type);
        account = m_personal->account.value_or(account);
    }
    // The id is preferred, since it does not change with the organization's name.
    const std::optional<QString> org = m_identity.orgId ? m_identity.orgId : m_identity.org;

    QByteArray json = "[";
    json += quote(m_api->baseUrl()) + ',';
    json += quote(type) + ',';
    json += quote(account) + ',';
    json += quote(m_identity.membership.value_or(QStringLiteral("home"))) + ',';
    json += (org ? quote(*org) : QByteArrayLiteral("null")) + ',';
    json += quote(QStringLiteral("windows"));
    json += ']';
    return QString::fromLatin1(json.toBase64(QByteArray::Base64UrlEncoding));
}

// Returns a separate client, so calls made for the personal identity leave the session's own token
// alone. Within a membership that has no personal snapshot, the current token is used.
Api Session::personalApi() const
{
    if (!m_identity.membership)
        return *m_api;
    const QString token = m_personal ? m_personal->token.value_or(QString()) : m_api->token().value_or(QString());
    return m_api->forkedWithToken(token);
}

bool Session::personalIsEmployee() const
{
    if (m_personal)
        return m_personal->isEmployee();
    return m_userType == UserType::employee;
}

// ---- boot ----

QCoro::Task<> Session::boot()
{
    m_theme.read();
    try {
        const QVariant mark = m_prefs.value(key(PrivacyConsent::kAgreedKey));
        m_privacyAgreed = mark.isValid() && mark.toBool();
    } catch (const StoreError &e) {
        qCWarning(lcSession) << "consent mark unreadable:" << e.what();
        m_privacyAgreed = false;
    }
    // Ready but not agreed: the device id, the update check and the stored session stay untouched
    // until acceptConsent().
    if (!m_privacyAgreed) {
        m_ready = true;
        _notify();
        co_return;
    }
    co_await _bootAfterConsent();
}

QCoro::Task<> Session::acceptConsent()
{
    try {
        m_prefs.setValue(key(PrivacyConsent::kAgreedKey), true);
    } catch (const StoreError &e) {
        // The person agreed; only the next start will ask again.
        qCWarning(lcSession) << "consent mark not saved:" << e.what();
    }
    m_privacyAgreed = true;
    // boot() had set this when it stopped for consent; it is taken back until the stored session
    // has been dealt with.
    m_ready = false;
    _notify();
    co_await _bootAfterConsent();
}

QCoro::Task<> Session::_bootAfterConsent()
{
    // Set before _checkUpdate(), which returns at once when the version is empty.
    m_appVersion = m_package.version;
    m_buildNumber = m_package.buildNumber;
    _checkUpdate(m_buildNumber); // runs on by itself
    // Must come before the session is confirmed, so that those requests carry the device id.
    _initDevice();

    m_notices.readSignedOutReason();
    try {
        if (_restoreStoredSession()) {
            auto confirming = _sessionRefusal("session not confirmed, starting offline:");
            const std::optional<ApiException> refusal = co_await std::move(confirming);
            if (refusal) {
                auto resolving = _resolveRefusedSession(*refusal);
                co_await std::move(resolving);
            }
            if (m_userType == UserType::admin)
                co_await loadActiveAdminClient();
        }
    } catch (const std::exception &e) {
        qCWarning(lcSession) << "stored session not restored:" << e.what();
        // Clears memory only: the person starts signed out, but the stored record is not removed
        // here.
        _clearMemory();
    }
    m_ready = true;
    _notify();
}

bool Session::_restoreStoredSession()
{
    const SessionRecord record = SessionRecord::read(m_secure);
    m_personal = record.personal;
    const std::optional<IdentitySnapshot> resumed = record.resumable(m_secure);
    if (!resumed)
        return false;
    _restore(*resumed);
    return true;
}

// Sorts the ways confirming can fail: an ApiException is returned for the caller to judge, while
// any other failure is logged and gives nullopt, just as success does. An unreachable server
// therefore does not end a stored session.
QCoro::Task<std::optional<ApiException>> Session::_sessionRefusal(const char *unreachableNote)
{
    std::optional<ApiException> refusal;
    try {
        co_await _confirmSession();
    } catch (const ApiException &e) {
        // Carried out of the handler because C++ does not allow co_await inside a catch block, and
        // resolving the refusal needs to wait.
        refusal = e;
    } catch (const std::exception &e) {
        qCInfo(lcSession) << unreachableNote << e.what();
    }
    co_return refusal;
}

// The cases run from a recognised revocation to a bare 401. A refusal that is neither, say a 500
// that classifies as no revocation, changes nothing and the session starts with its stored
// details.
QCoro::Task<> Session::_resolveRefusedSession(ApiException refusal)
{
    const auto revocation = classifyRevocation(refusal, m_identity.membership.has_value());
    if (revocation && revocation->kind == AccessRevocationKind::deviceSuspended) {
        m_notices.setAccessRevoked(revocation->message);
    } else if (revocation && revocation->kind == AccessRevocationKind::membershipRevoked && m_personal) {
        // Restored before _persist(), which writes whatever identity is current; the other way
        // round the revoked membership would be stored again.
        _restore(*m_personal);
        _persist();
        m_notices.setBanner(revocation->message);
    } else if (revocation) {
        // Kept before _clear(), whose storage step can throw, so the reason is not lost with it.
        m_notices.keepSignedOutReason(revocation->message);
        _clear();
    } else if (refusal.code == 401) {
        if (!m_identity.membership || !m_personal) {
            _clear();
        } else {
            auto falling = _fallBackToPersonal();
            co_await std::move(falling);
        }
    }
}

// Needs m_personal to be set. The personal token is confirmed too: a suspended account or a plain
// 401 signs out, and any other result, an unreachable server included, keeps the personal identity
// and stores it.
QCoro::Task<> Session::_fallBackToPersonal()
{
    _restore(*m_personal);
    auto confirming = _sessionRefusal("personal identity not confirmed:");
    const std::optional<ApiException> refusal = co_await std::move(confirming);
    const auto revocation = refusal ? classifyRevocation(*refusal, m_identity.membership.has_value()) : std::nullopt;
    if (revocation && revocation->kind == AccessRevocationKind::accountSuspended) {
        m_notices.keepSignedOutReason(revocation->message);
        _clear();
    } else if (refusal && !revocation && refusal->code == 401) {
        _clear();
    } else {
        _persist();
        m_notices.setBanner(QStringLiteral("受邀企业登录状态已过期，已自动切回个人身份"));
    }
}

QCoro::Task<> Session::_confirmSession()
{
    // Read once before the wait, so the request and the reading of its reply agree on the user
    // type.
    const bool employee = m_userType == UserType::employee;
    QJsonObject reply;
    if (employee)
        reply = co_await m_api->clientCheck(QStringLiteral("windows"));
    else
        reply = co_await m_api->me();
    const AccountDetails details = AccountDetails::fromJson(reply);
    if (details.orgName)
        m_identity.org = details.orgName;
    if (employee && details.displayName)
        m_identity.name = details.displayName;
    // A missing phone becomes an empty string and replaces the stored one, whereas a missing
    // organization or display name leaves the stored value in place.
    m_identity.phone = details.phoneMasked.value_or(QString());
    m_identity.plan = details.plan;
}

QCoro::Task<> Session::_checkUpdate(QString buildNumber)
{
    if (m_appVersion.isEmpty() || !m_updateCheckEnabled)
        co_return;
    const QString current = buildNumber.isEmpty() ? m_appVersion : m_appVersion + QLatin1Char('+') + buildNumber;
    QPointer<Session> self(this);
    const Api checker = *m_api; // lives in this frame, whatever happens to the state meanwhile
    auto abort = std::make_shared<RequestAbort>();
    // Shared with dispose(), which can abort the request while this coroutine is suspended.
    m_updateCheck = abort;
    auto checking = checker.checkUpdate(current, abort);
    const auto offer = co_await std::move(checking);
    // The session may be gone after the wait; from here on members are touched only if it still
    // exists.
    if (!self)
        co_return;
    m_updateCheck.reset();
    if (offer) {
        m_updateInfo = offer;
        _notify();
    }
    Q_EMIT updateCheckFinished();
}

void Session::_initDevice()
{
    const DeviceIdentity ident = m_device.read();
    const QString machineId = ident.machineId.trimmed();
    QString chosen;
    try {
        const QString stored = m_secure.read(key(kDeviceIdKey)).value_or(QString());
        // The machine id wins over a stored id, and a random one is made only when both are empty.
        // With "a" stored and a machine id of "b", "b" is used and written back.
        chosen = !machineId.isEmpty() ? machineId : (!stored.isEmpty() ? stored : generateDeviceId());
        if (chosen != stored)
            m_secure.write(key(kDeviceIdKey), chosen);
    } catch (const StoreError &e) {
        qCWarning(lcSession) << "device id not stored:" << e.what();
        // chosen is empty only if the read failed; after a failed write the id already picked is
        // kept for this run.
        if (chosen.isEmpty())
            chosen = machineId.isEmpty() ? generateDeviceId() : machineId;
    }
    m_api->setDeviceId(chosen);
    m_api->setDeviceName(ident.computerName.trimmed());
}

QString Session::generateDeviceId()
{
    // sodium_init() returns 1 when the library is already initialised, so only a negative result
    // is a failure.
    if (sodium_init() < 0)
        qFatal("libsodium could not be initialised");
    unsigned char bytes[16];
    randombytes_buf(bytes, sizeof bytes);
    // 16 random bytes give 32 hexadecimal characters.
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(bytes), sizeof bytes).toHex());
}

// ---- snapshots and storage ----

IdentitySnapshot Session::_snapshot() const
{
    // The reverse of _restore(): token and type live outside m_identity and are put back in, so
    // the snapshot is complete enough to store.
    IdentitySnapshot s = m_identity;
    s.token = m_api->token();
    s.type = typeText(m_userType);
    s.account = account();
    s.name = displayName();
    s.role = role();
    s.phone = phoneMasked();
    return s;
}

void Session::_restore(const IdentitySnapshot &s)
{
    // Makes refreshAccount() drop a reply asked for under the old identity. The session generation
    // stays as it is, because changing identity is not a sign-out.
    ++m_identityGeneration;
    m_api->setToken(s.token);
    m_userType = s.isEmployee() ? UserType::employee : UserType::admin;
    m_identity = s;
    // Cleared so that the Api and m_userType remain the single source for both, with no second
    // copy to fall out of step.
    m_identity.token.reset();
    m_identity.type.reset();
}

// Unlike _confirmSession(), a missing phone keeps the one already known; the plan is replaced even
// when absent.
void Session::_applyAccountDetails(const AccountDetails &details)
{
    m_identity.plan = details.plan;
    if (details.orgName)
        m_identity.org = details.orgName;
    if (details.phoneMasked)
        m_identity.phone = details.phoneMasked;
}

void Session::_persist()
{
    const IdentitySnapshot current = _snapshot();
    // One transaction: another process (a sign-out from the command line) sees the whole session or
    // none of it, never the record without the keys that boot falls back on.
    SessionRecord{m_personal.value_or(current), current}.write(m_secure);
}

// nullopt means the store could not be read, which is different from false, a store that holds no
// record.
std::optional<bool> Session::hasStoredSession() const
{
    try {
        return m_secure.read(key(SessionRecord::kKey)).has_value();
    } catch (const StoreError &e) {
        qCWarning(lcSession) << "session record unreadable:" << e.what();
        return std::nullopt;
    }
}

// Leaves the banner and the signed-out reason alone, so the text given to signOutWithReason()
// survives the logout it starts.
void Session::_clearMemory()
{
    ++m_sessionGeneration;
    ++m_identityGeneration;
    m_personal.reset();
    m_identity = {};
    m_notices.clearAccessRevoked();
    m_notices.clearAccessMoved();
    m_activeAdminClientId.reset();
    m_activeAdminServerPub.reset();
    m_api->setToken(std::nullopt);
    m_userType = UserType::none;
}

void Session::_clearStorage()
{
    SessionRecord::remove(m_secure);
}

// Memory goes first: if removing the record throws, the running session is signed out all the
// same.
void Session::_clear()
{
    _clearMemory();
    _clearStorage();
}

void Session::_notify()
{
    Q_EMIT changed();
}

QCoro::Task<> Session::refreshAccount()
{
    if (!isLoggedIn())
        co_return;
    const quint64 identity = m_identityGeneration;
    try {
        QJsonObject r;
        if (m_userType == UserType::employee)
            r = co_await m_api->clientCheck();
        else
            r = co_await m_api->me();
        // Asked for an identity the session has left meanwhile (switch, sign-out): not ours.
        if (identity != m_identityGeneration)
            co_return;
        _applyAccountDetails(AccountDetails::fromJson(r));
        _notify();
    } catch (const std::exception &e) {
        qCDebug(lcSession) << "account refresh failed:" << e.what();
    }
}

QCoro::Task<> Session::refreshPhone()
{
    // Compares the session generation, not the identity's: the phone belongs to the personal
    // identity and stays valid across a switch between memberships.
    const quint64 session = m_sessionGeneration;
    try {
        Api personal = personalApi();
        QJsonObject r;
        if (personalIsEmployee())
            r = co_await personal.clientCheck();
        else
            r = co_await personal.me();
        if (session != m_sessionGeneration || !isLoggedIn())
            co_return;
        const AccountDetails details = AccountDetails::fromJson(r);
        m_identity.phone = details.phoneMasked.value_or(QString());
        m_identity.plan = details.plan;
        _notify();
    } catch (const std::exception &e) {
        qCDebug(lcSession) << "phone refresh failed:" << e.what();
    }
}

QCoro::Task<> Session::logout()
{
    // The screens see the sign-out before storage is touched, and a store failure is only logged,
    // so it cannot keep the person signed in.
    _clearMemory();
    _notify();
    try {
        _clearStorage();
    } catch (const StoreError &e) {
        qCWarning(lcSession) << "stored session not removed:" << e.what();
    }
    co_return;
}

QCoro::Task<> Session::signOutWithReason(QString text)
{
    m_notices.keepSignedOutReason(text);
    co_await logout();
}

QCoro::Task<> Session::setVisualTheme(VisualTheme theme)
{
    if (m_theme.set(theme))
        _notify();
    co_return;
}

void Session::clearAccessMoved()
{
    if (m_notices.clearAccessMoved())
        _notify();
}

void Session::dispose()
{
    // The check's request must not outlive the application object that runs it, nor hold up
    // quitting: it is aborted here and ends, with no offer, at the next turn of the event loop.
    if (const std::shared_ptr<RequestAbort> check = std::exchange(m_updateCheck, nullptr))
        check->abort();
    m_api->dispose();
}
