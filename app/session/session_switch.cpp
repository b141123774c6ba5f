// The account check, what the identity steps need of the session, the console link and the
// administrator's access client.
#include "app/api/api.h"
#include "app/base/json_values.h"
#include "app/base/secure_store.h"
#include "app/base/settings.h"
#include "app/session/access_moved.h"
#include "app/session/session.h"
#include "app/session/session_json.h"
#include "app/tunnel/tunnel_keys.h"

#include <QJsonDocument>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcSession)

using namespace session_json;

QCoro::Task<std::optional<AccessRevocation>> Session::verifyAccountAccess(std::optional<QString> adminClientId,
                                                                          std::optional<QString> adminServerPub,
                                                                          bool checkTunnelKey)
{
    if (!isLoggedIn())
        co_return std::nullopt;
    const bool employee = m_userType == UserType::employee;
    // The key of this context's configuration, the one its tunnel runs with.
    QString tunnelKey;
    if (employee && checkTunnelKey) {
        try {
            if (const auto pair = m_keys.stored(contextKey()))
                tunnelKey = pair->pub;
        } catch (const std::exception &e) {
            qCDebug(lcSession) << "tunnel key not read:" << e.what();
        }
    }
    // Every answer below is about the identity asked for; once the session has moved on (switch,
    // sign-out), it says nothing about the current one and is dropped.
    const quint64 identity = m_identityGeneration;
    const auto current = [this, identity] { return identity == m_identityGeneration; };
    std::optional<ApiException> failure;
    bool applied = false;
    // Whether the cloud is asked about the running tunnel's key: the employee's key sent with the
    // account check, or the administrator's access client checked with its stored key.
    bool keyAsked = !tunnelKey.isEmpty();
    try {
        QJsonObject r;
        if (employee)
            r = co_await m_api->clientCheck(QStringLiteral("windows"), tunnelKey);
        else
            r = co_await m_api->me();
        if (!current())
            co_return std::nullopt;
        _applyAccountDetails(AccountDetails::fromJson(r));
        applied = true;
        const std::optional<QString> id = adminClientId ? adminClientId : m_activeAdminClientId;
        const std::optional<QString> pub = adminServerPub ? adminServerPub : m_activeAdminServerPub;
        if (!employee && id && !id->isEmpty() && pub && !pub->isEmpty()) {
            keyAsked = checkTunnelKey;
            co_await m_api->clientConfRefresh(*id, *pub, true);
        }
    } catch (const ApiException &e) {
        failure = e;
    } catch (const std::exception &e) {
        qCDebug(lcSession) << "account check failed:" << e.what();
        if (applied && current())
            _notify();
        co_return std::nullopt;
    }
    if (!current()) {
        qCDebug(lcSession) << "account check answered for an identity no longer active";
        co_return std::nullopt;
    }
    if (failure) {
        if (keyAsked && access_moved::isKeyReplaced(*failure)) {
            m_notices.setAccessMoved(access_moved::notice());
            _notify();
            co_return std::nullopt;
        }
        if (applied)
            _notify();
        co_return classifyRevocation(*failure, m_identity.membership.has_value());
    }
    m_notices.clearAccessRevoked();
    if (keyAsked)
        m_notices.clearAccessMoved();
    _notify();
    co_return std::nullopt;
}

bool Session::endedSince(quint64 generation, bool recordWasStored)
{
    if (generation != m_sessionGeneration)
        return true;
    if (recordWasStored && hasStoredSession() == std::optional<bool>(false)) {
        qCInfo(lcSession) << "session ended elsewhere during an organization switch";
        _clearMemory();
        return true;
    }
    return false;
}

bool Session::beginSwitch()
{
    if (m_switching)
        return false;
    m_switching = true;
    _notify();
    return true;
}

void Session::endSwitch()
{
    m_switching = false;
    _notify();
}

IdentitySnapshot Session::personalIdentity() const
{
    return m_personal.value_or(_snapshot());
}

void Session::enterIdentity(const IdentitySnapshot &personal, const IdentitySnapshot &next)
{
    SessionRecord{personal, next}.writeRecordOnly(m_secure);
    m_personal = personal;
    m_notices.clearAccessRevoked();
    m_notices.clearAccessMoved();
    m_activeAdminClientId.reset();
    m_activeAdminServerPub.reset();
    _restore(next);
    readActiveAdminClient();
}

void Session::showAccessRevoked(const QString &text)
{
    m_notices.setAccessRevoked(text);
    _notify();
}

void Session::showBanner(const QString &text)
{
    m_notices.setBanner(text);
    _notify();
}

QCoro::Task<QUrl> Session::consoleLink(QString path)
{
    QString base = m_api->baseUrl();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    QString origin = base;
    if (base.toLower() == m_settings.standardConsoleOrigin.toLower()) {
        const QUrl u(base);
        origin = u.scheme() + QStringLiteral("://") + u.host();
    }
    QUrl address(origin + QStringLiteral("/console") + path);
    if (m_userType != UserType::admin)
        co_return address;
    try {
        const QJsonObject reply = co_await m_api->webBridge();
        const QString token = json::text(reply.value(QLatin1String("token")));
        if (!token.isEmpty()) {
            QUrl withBridge = address;
            withBridge.setFragment(QStringLiteral("bridge=") + QString::fromLatin1(QUrl::toPercentEncoding(token)),
                                   QUrl::StrictMode);
            co_return withBridge;
        }
    } catch (const std::exception &e) {
        qCDebug(lcSession) << "console bridge not available:" << e.what();
    }
    co_return address;
}

bool Session::setActiveAdminClient(QString clientId, QString serverPub)
{
    m_activeAdminClientId = clientId.isEmpty() ? std::nullopt : std::optional<QString>(clientId);
    m_activeAdminServerPub = serverPub.isEmpty() ? std::nullopt : std::optional<QString>(serverPub);
    if (!isLoggedIn() || m_userType != UserType::admin)
        return true;
    const QString ctx = contextKey();
    const auto put = [this](const QString &k, const std::optional<QString> &v) {
        if (v)
            m_secure.write(k, *v);
        else
            m_secure.remove(k);
    };
    try {
        put(QString::fromLatin1(kActiveClientIdPrefix) + ctx, m_activeAdminClientId);
        put(QString::fromLatin1(kActiveClientPubPrefix) + ctx, m_activeAdminServerPub);
    } catch (const StoreError &e) {
        qCWarning(lcSession) << "active access client not saved:" << e.what();
        return false;
    }
    return true;
}

bool Session::readActiveAdminClient()
{
    if (!isLoggedIn() || m_userType != UserType::admin) {
        m_activeAdminClientId.reset();
        m_activeAdminServerPub.reset();
        return true;
    }
    const QString ctx = contextKey();
    try {
        const auto id = m_secure.read(QString::fromLatin1(kActiveClientIdPrefix) + ctx);
        const auto pub = m_secure.read(QString::fromLatin1(kActiveClientPubPrefix) + ctx);
        m_activeAdminClientId = id && !id->isEmpty() ? id : std::nullopt;
        m_activeAdminServerPub = pub && !pub->isEmpty() ? pub : std::nullopt;
    } catch (const StoreError &e) {
        qCWarning(lcSession) << "active access client unreadable:" << e.what();
        return false;
    }
    return true;
}

QCoro::Task<> Session::loadActiveAdminClient()
{
    readActiveAdminClient();
    co_return;
}
