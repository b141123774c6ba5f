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
    const QString full = QStringLiteral(VELMORA_VERSION).trimmed();
    const qsizetype plus = full.indexOf(QLatin1Char('+'));
    if (plus < 0)
        return {full, {}};
    return {full.left(plus), full.mid(plus + 1)};
}

const QStringList &Session::snapshotKeys()
{
    static const QStringList keys = {
        QStringLiteral("token"),
        QStringLiteral("type"),
        QStringLiteral("account"),
        QStringLiteral("name"),
        QStringLiteral("role"),
        QStringLiteral("org"),
        QStringLiteral("phone"),
        QStringLiteral("plan_code"),
        QStringLiteral("plan_name"),
        QStringLiteral("plan_status"),
        QStringLiteral("plan_expires_at"),
        QStringLiteral("licensed_soft"),
        QStringLiteral("licensed_hw"),
        QStringLiteral("licensed_devices"),
        QStringLiteral("device_count"),
        QStringLiteral("membership"),
        QStringLiteral("org_id"),
    };
    return keys;
}

Session::Session(const Settings &settings, SecureStore &secure, PreferencesStore &prefs, DeviceInfo &device,
                 TunnelKeys &keys, PackageInfo package, QObject *parent)
    : QObject(parent), m_settings(settings), m_secure(secure), m_prefs(prefs), m_device(device), m_keys(keys),
      m_package(std::move(package)), m_api(std::make_unique<Api>(settings))
{
}

Session::~Session() = default;

Api &Session::api() const
{
    return *m_api;
}

bool Session::isLoggedIn() const
{
    const auto token = m_api->token();
    return token && !token->isEmpty() && m_userType != UserType::none;
}

bool Session::isSuperadmin() const
{
    return m_role == QLatin1String("superadmin");
}

QString Session::contextKey() const
{
    QString type;
    QString account;
    if (m_personalSnapshot) {
        type = json::optText(m_personalSnapshot->value(QLatin1String("type"))).value_or(QString());
        account = json::optText(m_personalSnapshot->value(QLatin1String("account"))).value_or(m_account);
    }
    if (!m_personalSnapshot || !m_personalSnapshot->value(QLatin1String("type")).isString())
        type = m_userType == UserType::employee ? QStringLiteral("employee") : QStringLiteral("admin");
    if (!m_personalSnapshot)
        account = m_account;
    const std::optional<QString> org = m_orgId ? m_orgId : m_orgName;

    QByteArray json = "[";
    json += quote(m_api->baseUrl()) + ',';
    json += quote(type) + ',';
    json += quote(account) + ',';
    json += quote(m_membershipId.value_or(QStringLiteral("home"))) + ',';
    json += (org ? quote(*org) : QByteArrayLiteral("null")) + ',';
    json += quote(QStringLiteral("windows"));
    json += ']';
    return QString::fromLatin1(json.toBase64(QByteArray::Base64UrlEncoding));
}

Api Session::personalApi() const
{
    if (!m_membershipId)
        return *m_api;
    const QString token = m_personalSnapshot ? json::text(m_personalSnapshot->value(QLatin1String("token")))
                                             : m_api->token().value_or(QString());
    return m_api->forkedWithToken(token);
}

bool Session::personalIsEmployee() const
{
    if (m_personalSnapshot)
        return m_personalSnapshot->value(QLatin1String("type")).toString() == QLatin1String("employee");
    return m_userType == UserType::employee;
}

// ---- boot ----

QCoro::Task<> Session::boot()
{
    try {
        const QVariant code = m_prefs.value(key(kVisualThemeKey));
        if (const auto theme = visualThemeFromCode(code.toString()))
            m_visualTheme = *theme;
    } catch (const StoreError &e) {
        qCWarning(lcSession) << "theme unreadable:" << e.what();
    }
    try {
        const QVariant mark = m_prefs.value(key(PrivacyConsent::kAgreedKey));
        m_privacyAgreed = mark.isValid() && mark.toBool();
    } catch (const StoreError &e) {
        qCWarning(lcSession) << "consent mark unreadable:" << e.what();
        m_privacyAgreed = false;
    }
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
    m_ready = false;
    _notify();
    co_await _bootAfterConsent();
}

QCoro::Task<> Session::_bootAfterConsent()
{
    m_appVersion = m_package.version;
    m_buildNumber = m_package.buildNumber;
    _checkUpdate(m_buildNumber); // runs on by itself
    _initDevice();

    try {
        if (const auto reason = m_secure.read(key(kSignedOutReasonKey)); reason && !reason->isEmpty())
            m_signedOutReason = reason;
    } catch (const StoreError &e) {
        qCWarning(lcSession) << "sign-out reason unreadable:" << e.what();
    }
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
        _clearMemory();
    }
    m_ready = true;
    _notify();
}

std::optional<QJsonObject> Session::_readSessionRecord()
{
    std::optional<QJsonObject> active;
    m_personalSnapshot.reset();
    const auto record = m_secure.read(key(kSessionKey));
    if (!record)
        return active;
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(record->toUtf8(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        throw StoreError("session record is damaged");
    const QJsonObject o = doc.object();
    if (o.value(QLatin1String("personal")).isObject())
        m_personalSnapshot = o.value(QLatin1String("personal")).toObject();
    if (o.value(QLatin1String("active")).isObject())
        active = o.value(QLatin1String("active")).toObject();
    return active;
}

bool Session::_restoreStoredSession()
{
    const std::optional<QJsonObject> active = _readSessionRecord();

    // A record without a token or type falls back to the older single keys.
    const bool activeHasToken = active && active->value(QLatin1String("token")).isString();
    const bool activeHasType = active && active->value(QLatin1String("type")).isString();
    const std::optional<QString> token =
        activeHasToken ? active->value(QLatin1String("token")).toString() : m_secure.read(key(kTokenKey));
    const std::optional<QString> type =
        activeHasType ? active->value(QLatin1String("type")).toString() : m_secure.read(key(kTypeKey));
    if (!token || token->isEmpty() || !type)
        return false;

    m_api->setToken(*token);
    m_userType = *type == QLatin1String("employee") ? UserType::employee : UserType::admin;
    m_account = m_secure.read(key(kAccountKey)).value_or(QString());
    m_displayName = m_secure.read(key(kNameKey)).value_or(QString());
    m_role = m_secure.read(key(kRoleKey)).value_or(QString());
    m_orgName = m_secure.read(key(kOrgKey));
    if (active) {
        const UserType legacyType = m_userType;
        _restore(*active);
        if (!activeHasToken)
            m_api->setToken(*token);
        if (!activeHasType)
            m_userType = legacyType;
    }
    return true;
}

QCoro::Task<std::optional<ApiException>> Session::_sessionRefusal(const char *unreachableNote)
{
    std::optional<ApiException> refusal;
    try {
        co_await _confirmSession();
    } catch (const ApiException &e) {
        refusal = e;
    } catch (const std::exception &e) {
        qCInfo(lcSession) << unreachableNote << e.what();
    }
    co_return refusal;
}

QCoro::Task<> Session::_resolveRefusedSession(ApiException refusal)
{
    const auto revocation = classifyRevocation(refusal, m_membershipId.has_value());
    if (revocation && revocation->kind == AccessRevocationKind::deviceSuspended) {
        m_accessRevokedNotice = revocation->message;
    } else if (revocation && revocation->kind == AccessRevocationKind::membershipRevoked && m_personalSnapshot) {
        _restore(*m_personalSnapshot);
        _persist();
        m_bannerNotice = revocation->message;
    } else if (revocation) {
        _keepSignedOutReason(revocation->message);
        _clear();
    } else if (refusal.code == 401) {
        if (!m_membershipId || !m_personalSnapshot) {
            _clear();
        } else {
            auto falling = _fallBackToPersonal();
            co_await std::move(falling);
        }
    }
}

QCoro::Task<> Session::_fallBackToPersonal()
{
    _restore(*m_personalSnapshot);
    auto confirming = _sessionRefusal("personal identity not confirmed:");
    const std::optional<ApiException> refusal = co_await std::move(confirming);
    const auto revocation = refusal ? classifyRevocation(*refusal, m_membershipId.has_value()) : std::nullopt;
    if (revocation && revocation->kind == AccessRevocationKind::accountSuspended) {
        _keepSignedOutReason(revocation->message);
        _clear();
    } else if (refusal && !revocation && refusal->code == 401) {
        _clear();
    } else {
        _persist();
        m_bannerNotice = QStringLiteral("受邀企业登录状态已过期，已自动切回个人身份");
    }
}

QCoro::Task<> Session::_confirmSession()
{
    const bool employee = m_userType == UserType::employee;
    QJsonObject reply;
    if (employee)
        reply = co_await m_api->clientCheck(QStringLiteral("windows"));
    else
        reply = co_await m_api->me();
    if (const auto org = json::optText(reply.value(QLatin1String("org_name"))))
        m_orgName = org;
    if (employee) {
        if (const auto name = json::optText(reply.value(QLatin1String("display_name"))))
            m_displayName = *name;
    }
    m_phoneMasked = json::text(reply.value(QLatin1String("phone_masked")));
    _applyPlan(reply);
}

QCoro::Task<> Session::_checkUpdate(QString buildNumber)
{
    if (m_appVersion.isEmpty() || !m_updateCheckEnabled)
        co_return;
    const QString current = buildNumber.isEmpty() ? m_appVersion : m_appVersion + QLatin1Char('+') + buildNumber;
    QPointer<Session> self(this);
    const Api checker = *m_api; // lives in this frame, whatever happens to the state meanwhile
    auto abort = std::make_shared<RequestAbort>();
    m_updateCheck = abort;
    auto checking = checker.checkUpdate(current, abort);
    const auto offer = co_await std::move(checking);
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
        chosen = !machineId.isEmpty() ? machineId : (!stored.isEmpty() ? stored : generateDeviceId());
        if (chosen != stored)
            m_secure.write(key(kDeviceIdKey), chosen);
    } catch (const StoreError &e) {
        qCWarning(lcSession) << "device id not stored:" << e.what();
        if (chosen.isEmpty())
            chosen = machineId.isEmpty() ? generateDeviceId() : machineId;
    }
    m_api->setDeviceId(chosen);
    m_api->setDeviceName(ident.computerName.trimmed());
}

QString Session::generateDeviceId()
{
    if (sodium_init() < 0)
        qFatal("libsodium could not be initialised");
    unsigned char bytes[16];
    randombytes_buf(bytes, sizeof bytes);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(bytes), sizeof bytes).toHex());
}

// ---- snapshots and storage ----

QJsonObject Session::_snapshot() const
{
    QJsonObject s;
    s.insert(QLatin1String("token"), orNull(m_api->token()));
    s.insert(QLatin1String("type"), typeText(m_userType));
    s.insert(QLatin1String("account"), m_account);
    s.insert(QLatin1String("name"), m_displayName);
    s.insert(QLatin1String("role"), m_role);
    s.insert(QLatin1String("org"), orNull(m_orgName));
    s.insert(QLatin1String("phone"), m_phoneMasked);
    s.insert(QLatin1String("plan_code"), orNull(m_planCode));
    s.insert(QLatin1String("plan_name"), orNull(m_planName));
    s.insert(QLatin1String("plan_status"), orNull(m_planStatus));
    s.insert(QLatin1String("plan_expires_at"), orNull(m_planExpiresAt));
    s.insert(QLatin1String("licensed_soft"), orNull(m_licensedSoft));
    s.insert(QLatin1String("licensed_hw"), orNull(m_licensedHw));
    s.insert(QLatin1String("licensed_devices"), orNull(m_licensedDevices));
    s.insert(QLatin1String("device_count"), orNull(m_deviceCount));
    s.insert(QLatin1String("membership"), orNull(m_membershipId));
    s.insert(QLatin1String("org_id"), orNull(m_orgId));
    return s;
}

void Session::_restore(const QJsonObject &s)
{
    ++m_identityGeneration;
    m_api->setToken(json::optText(s.value(QLatin1String("token"))));
    m_userType =
        s.value(QLatin1String("type")).toString() == QLatin1String("employee") ? UserType::employee : UserType::admin;
    m_account = json::text(s.value(QLatin1String("account")));
    m_displayName = json::text(s.value(QLatin1String("name")));
    m_role = json::text(s.value(QLatin1String("role")));
    m_orgName = json::optText(s.value(QLatin1String("org")));
    m_phoneMasked = json::text(s.value(QLatin1String("phone")));
    _applyPlan(s);
    m_membershipId = json::optText(s.value(QLatin1String("membership")));
    m_orgId = json::optText(s.value(QLatin1String("org_id")));
}

void Session::_applyPlan(const QJsonObject &r)
{
    m_planCode = json::optText(r.value(QLatin1String("plan_code")));
    m_planName = json::optText(r.value(QLatin1String("plan_name")));
    m_planStatus = json::optText(r.value(QLatin1String("plan_status")));
    m_planExpiresAt = json::optText(r.value(QLatin1String("plan_expires_at")));
    m_licensedSoft = json::optInt(r.value(QLatin1String("licensed_soft")));
    m_licensedHw = json::optInt(r.value(QLatin1String("licensed_hw")));
    m_licensedDevices = json::optInt(r.value(QLatin1String("licensed_devices")));
    m_deviceCount = json::optInt(r.value(QLatin1String("device_count")));
}

void Session::_applyAccountReply(const QJsonObject &reply)
{
    _applyPlan(reply);
    if (const auto org = json::optText(reply.value(QLatin1String("org_name"))))
        m_orgName = org;
    if (const auto phone = json::optText(reply.value(QLatin1String("phone_masked"))))
        m_phoneMasked = *phone;
}

QByteArray Session::sessionRecordJson(const QJsonObject &personal, const QJsonObject &active)
{
    const auto snapshotText = [](const QJsonObject &s) {
        QByteArray out = "{";
        bool first = true;
        for (const QString &k : snapshotKeys()) {
            if (!first)
                out += ',';
            first = false;
            out += quote(k) + ':' + valueText(s.value(k));
        }
        return out + '}';
    };
    return "{\"personal\":" + snapshotText(personal) + ",\"active\":" + snapshotText(active) + '}';
}

void Session::_persist()
{
    const QJsonObject current = _snapshot();
    // One transaction: another process (a sign-out from the command line) sees the whole session or
    // none of it, never the record without the keys that boot falls back on.
    m_secure.transact([&](SecureStore::Transaction &t) {
        t.write(key(kSessionKey), QString::fromUtf8(sessionRecordJson(m_personalSnapshot.value_or(current), current)));
        t.write(key(kTokenKey), m_api->token().value_or(QString()));
        t.write(key(kTypeKey), typeText(m_userType));
        t.write(key(kAccountKey), m_account);
        t.write(key(kNameKey), m_displayName);
        t.write(key(kRoleKey), m_role);
        t.write(key(kOrgKey), m_orgName.value_or(QString()));
    });
}

std::optional<bool> Session::hasStoredSession() const
{
    try {
        return m_secure.read(key(kSessionKey)).has_value();
    } catch (const StoreError &e) {
        qCWarning(lcSession) << "session record unreadable:" << e.what();
        return std::nullopt;
    }
}

void Session::_clearMemory()
{
    ++m_sessionGeneration;
    ++m_identityGeneration;
    m_personalSnapshot.reset();
    m_orgId.reset();
    m_membershipId.reset();
    m_accessRevokedNotice.reset();
    m_accessMovedNotice.reset();
    m_activeAdminClientId.reset();
    m_activeAdminServerPub.reset();
    m_api->setToken(std::nullopt);
    m_account.clear();
    m_displayName.clear();
    m_role.clear();
    m_orgName.reset();
    m_planCode.reset();
    m_planName.reset();
    m_planStatus.reset();
    m_planExpiresAt.reset();
    m_licensedSoft.reset();
    m_licensedHw.reset();
    m_licensedDevices.reset();
    m_deviceCount.reset();
    m_userType = UserType::none;
    m_phoneMasked = QString();
}

void Session::_clearStorage()
{
    m_secure.transact([&](SecureStore::Transaction &t) {
        for (const char *k : {kSessionKey, kTokenKey, kTypeKey, kAccountKey, kNameKey, kRoleKey, kOrgKey})
            t.remove(key(k));
    });
}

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
        _applyAccountReply(r);
        _notify();
    } catch (const std::exception &e) {
        qCDebug(lcSession) << "account refresh failed:" << e.what();
    }
}

QCoro::Task<> Session::refreshPhone()
{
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
        m_phoneMasked = json::text(r.value(QLatin1String("phone_masked")));
        _applyPlan(r);
        _notify();
    } catch (const std::exception &e) {
        qCDebug(lcSession) << "phone refresh failed:" << e.what();
    }
}

QCoro::Task<> Session::logout()
{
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
    _keepSignedOutReason(text);
    co_await logout();
}

void Session::_keepSignedOutReason(const QString &text)
{
    m_signedOutReason = text;
    // Kept until told, also by another front end on the same store (the command line ends before
    // anyone reads it).
    try {
        m_secure.write(key(kSignedOutReasonKey), text);
    } catch (const StoreError &e) {
        qCWarning(lcSession) << "sign-out reason not kept:" << e.what();
    }
}

QCoro::Task<> Session::setVisualTheme(VisualTheme theme)
{
    if (theme == m_visualTheme)
        co_return;
    m_visualTheme = theme;
    _notify();
    try {
        m_prefs.setValue(key(kVisualThemeKey), visualThemeCode(theme));
    } catch (const StoreError &e) {
        qCWarning(lcSession) << "theme not saved:" << e.what();
    }
}

std::optional<QString> Session::takeBannerNotice()
{
    return std::exchange(m_bannerNotice, std::nullopt);
}

std::optional<QString> Session::takeSignedOutReason()
{
    std::optional<QString> reason = std::exchange(m_signedOutReason, std::nullopt);
    if (reason) {
        try {
            m_secure.remove(key(kSignedOutReasonKey));
        } catch (const StoreError &e) {
            qCWarning(lcSession) << "sign-out reason not removed:" << e.what();
        }
    }
    return reason;
}

void Session::clearAccessRevoked()
{
    m_accessRevokedNotice.reset();
}

void Session::clearAccessMoved()
{
    if (!m_accessMovedNotice)
        return;
    m_accessMovedNotice.reset();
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
