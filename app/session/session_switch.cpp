// Organization switching, revocation of access, the console link and the administrator's access
// client: the parts of Session that move the session between identities.
#include "app/api/api.h"
#include "app/base/json_values.h"
#include "app/base/secure_store.h"
#include "app/base/settings.h"
#include "app/base/signal_wait.h"
#include "app/session/access_moved.h"
#include "app/session/session.h"
#include "app/session/session_json.h"
#include "app/tunnel/tunnel_keys.h"
#include "app/tunnel/tunnel_service.h"

#include <QJsonDocument>
#include <QLoggingCategory>
#include <QPointer>

Q_DECLARE_LOGGING_CATEGORY(lcSession)

using namespace session_json;

namespace {

bool tunnelUp(const TunnelService &tunnel)
{
    return tunnel.status() == TunnelStatus::connected || tunnel.status() == TunnelStatus::connecting;
}

QCoro::Task<bool> disconnectIfUp(TunnelService &tunnel)
{
    if (tunnelUp(tunnel))
        co_await tunnel.disconnect();
    co_return true;
}

// Ends a switch whose session was signed out while it waited.
struct SessionEnded {};

bool containsAny(const QString &text, std::initializer_list<const char16_t *> needles)
{
    for (const char16_t *n : needles) {
        if (text.contains(QString::fromUtf16(n)))
            return true;
    }
    return false;
}

} // namespace

std::optional<AccessRevocation> Session::classifyRevocation(const ApiException &e, bool hasMembership)
{
    if (e.code != 401 && e.code != 403)
        return std::nullopt;

    const QJsonObject data = e.data.value_or(QJsonObject());
    std::optional<QString> codeText = json::optText(data.value(QLatin1String("error_code")));
    if (!codeText)
        codeText = json::optText(data.value(QLatin1String("code")));
    const QString code = codeText.value_or(QString()).trimmed().toLower();
    const auto is = [&code](std::initializer_list<const char *> names) {
        for (const char *n : names) {
            if (code == QLatin1String(n))
                return true;
        }
        return false;
    };

    if (is({"account_suspended", "user_suspended"}))
        return AccessRevocation::account();
    if (is({"org_suspended", "enterprise_suspended"}))
        return AccessRevocation::organization();
    if (is({"account_quota_exceeded", "quota_exceeded_account"}))
        return AccessRevocation{AccessRevocationKind::accountSuspended, e.message};
    if (is({"device_suspended", "client_suspended", "terminal_suspended"}))
        return AccessRevocation::device();
    if (is({"device_quota_exceeded", "quota_exceeded_device"}))
        return AccessRevocation{AccessRevocationKind::deviceSuspended, e.message};
    if (is({"membership_revoked", "membership_suspended", "membership_inactive", "delegation_revoked"}))
        return AccessRevocation::membership();

    const QString &m = e.message;
    if (containsAny(m, {u"名额", u"额度", u"超额"})) {
        return AccessRevocation{m.contains(QStringLiteral("账号")) ? AccessRevocationKind::accountSuspended
                                                                   : AccessRevocationKind::deviceSuspended,
                                m};
    }
    if (containsAny(m, {u"当前终端", u"这个平台的终端", u"终端已被"}))
        return AccessRevocation::device();
    if (m.contains(QStringLiteral("企业已停用")))
        return AccessRevocation::organization();
    if (m.contains(QStringLiteral("账号已停用")))
        return AccessRevocation::account();
    if (m.contains(QStringLiteral("停用")) && !hasMembership)
        return AccessRevocation::account();
    if (hasMembership && containsAny(m, {u"失效", u"停用"}))
        return AccessRevocation::membership();
    return std::nullopt;
}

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
            m_accessMovedNotice = access_moved::notice();
            _notify();
            co_return std::nullopt;
        }
        if (applied)
            _notify();
        co_return classifyRevocation(*failure, m_identity.membership.has_value());
    }
    m_accessRevokedNotice.reset();
    if (keyAsked)
        m_accessMovedNotice.reset();
    _notify();
    co_return std::nullopt;
}

QCoro::Task<> Session::enforceRevocation(AccessRevocation r, TunnelService &tunnel)
{
    const quint64 session = m_sessionGeneration;
    const std::optional<QString> revokedMembership = m_identity.membership;
    if (tunnelUp(tunnel))
        co_await tunnel.disconnect();
    // Signed out meanwhile: nothing is left to enforce.
    if (session != m_sessionGeneration || !isLoggedIn())
        co_return;

    if (r.kind == AccessRevocationKind::deviceSuspended) {
        m_accessRevokedNotice = r.message;
        _notify();
        co_return;
    }
    if (r.kind == AccessRevocationKind::membershipRevoked && m_personal) {
        // A switch the person started runs to its end first; what it leaves decides what is left
        // to do.
        QPointer<Session> self(this);
        while (m_switching) {
            SignalAwaiter switched(this, &Session::changed);
            co_await switched;
            if (!self)
                co_return;
        }
        if (session != m_sessionGeneration || !isLoggedIn())
            co_return;
        if (m_identity.membership != revokedMembership) {
            if (!m_identity.membership) {
                // Already back in the personal identity.
                m_bannerNotice = r.message;
                _notify();
                co_return;
            }
            // Now in another membership: that one is checked on its own.
            auto checking = verifyAccountAccess();
            const std::optional<AccessRevocation> again = co_await std::move(checking);
            if (again && session == m_sessionGeneration) {
                auto enforcing = enforceRevocation(*again, tunnel);
                co_await std::move(enforcing);
            }
            co_return;
        }
        bool switched = false;
        try {
            // Made apart from its co_await: g++ 12 destroys the lambda temporaries of a full
            // expression holding a co_await twice.
            auto switchingBack = switchOrganization(std::nullopt, [&tunnel] { return disconnectIfUp(tunnel); });
            co_await std::move(switchingBack);
            switched = !m_identity.membership && session == m_sessionGeneration;
        } catch (const std::exception &e) {
            qCWarning(lcSession) << "fallback to the personal identity failed:" << e.what();
        }
        if (switched) {
            m_bannerNotice = r.message;
            _notify();
            co_return;
        }
        if (session != m_sessionGeneration)
            co_return;
    }
    co_await signOutWithReason(r.message);
}

QCoro::Task<> Session::switchOrganization(std::optional<QString> target,
                                          std::function<QCoro::Task<bool>()> disconnectOld)
{
    if (m_switching || target == m_identity.membership)
        co_return;
    m_switching = true;
    _notify();

    // A sign-out while this waits (here, by a revocation, or by another front end on the same
    // store) ends the session for good: the switch then stops and writes nothing.
    const quint64 session = m_sessionGeneration;
    const bool recordStored = hasStoredSession().value_or(false);
    const auto signedOut = [this, session, recordStored] {
        if (session != m_sessionGeneration)
            return true;
        if (recordStored && hasStoredSession() == std::optional<bool>(false)) {
            qCInfo(lcSession) << "session ended elsewhere during an organization switch";
            _clearMemory();
            return true;
        }
        return false;
    };
    std::exception_ptr failure;
    try {
        const IdentitySnapshot personal = m_personal.value_or(_snapshot());
        Api personalClient = personalApi();
        const QJsonObject orgs = co_await personalClient.organizations();
        if (signedOut())
            throw SessionEnded();
        if (!orgs.value(QLatin1String("identity")).isObject())
            throw ApiException(502, QStringLiteral("个人身份响应异常"));

        IdentitySnapshot next;
        if (target) {
            const QJsonObject sel = co_await personalClient.selectOrganization(*target);
            if (signedOut())
                throw SessionEnded();
            const QJsonObject m = sel.value(QLatin1String("membership")).toObject();
            const QString token = json::text(sel.value(QLatin1String("token")));
            if (json::text(m.value(QLatin1String("id"))) != *target ||
                m.value(QLatin1String("status")).toString() != QLatin1String("active") || token.isEmpty())
                throw ApiException(502, QStringLiteral("企业身份响应异常，请重试"));
            const QString memberName = json::text(m.value(QLatin1String("display_name")));
            next.token = token;
            next.type = QStringLiteral("employee");
            next.account = personal.account;
            next.name = memberName.isEmpty() ? personal.name : memberName;
            next.role = QStringLiteral("employee");
            next.org = json::optText(m.value(QLatin1String("org_name")));
            next.orgId = json::optText(m.value(QLatin1String("org_id")));
            next.membership = *target;
            next.phone = personal.phone;
        } else {
            next = personal;
        }

        bool down = false;
        if (disconnectOld)
            down = co_await disconnectOld();
        if (signedOut())
            throw SessionEnded();
        if (!down)
            throw ApiException(409, QStringLiteral("旧企业 VPN 尚未确认断开，请断开后重试"));

        SessionRecord{personal, next}.writeRecordOnly(m_secure);
        m_personal = personal;
        m_accessRevokedNotice.reset();
        m_accessMovedNotice.reset();
        m_activeAdminClientId.reset();
        m_activeAdminServerPub.reset();
        _restore(next);
        co_await loadActiveAdminClient();
    } catch (const SessionEnded &) {
        // Not a failure of the switch: there is no session left to switch.
    } catch (...) {
        failure = std::current_exception();
    }
    m_switching = false;
    _notify();
    if (failure)
        std::rethrow_exception(failure);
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
