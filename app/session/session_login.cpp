// Sign-in: the password sign-in with its fall-through from the employee to the console sign-in,
// and finishing a sign-in after its steps.
#include "app/api/api.h"
#include "app/base/secure_store.h"
#include "app/session/session.h"
#include "app/session/session_json.h"
#include "app/tunnel/tunnel_keys.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcSession)

using namespace session_json;

QCoro::Task<std::optional<LoginPending>> Session::login(QString account, QString password, std::optional<QString> code)
{
    account = account.trimmed();
    if (!code) {
        bool fallThrough = false;
        QJsonObject reply;
        try {
            const TunnelKeyPair pair = co_await m_keys.forAccount(account);
            reply = co_await m_api->clientLogin(account, password, pair.pub);
        } catch (const ApiException &e) {
            if (e.code != 400 && e.code != 401 && e.code != 404)
                throw;
            fallThrough = true;
        }
        if (!fallThrough) {
            if (auto pending = Api::pendingOf(reply, QStringLiteral("employee"))) {
                m_identity.account = account;
                co_return pending;
            }
            if (!replyToken(reply).isEmpty()) {
                co_await _finishEmployee(account);
                co_return std::nullopt;
            }
        }
    }
    const QJsonObject reply = co_await m_api->login(account, password, code.value_or(QString()).trimmed());
    if (auto pending = Api::pendingOf(reply, QStringLiteral("admin"))) {
        m_identity.account = account;
        co_return pending;
    }
    co_await _finishAdmin(account, SignInReply::fromJson(reply));
    co_return std::nullopt;
}

QCoro::Task<> Session::finishLogin(LoginPending pending, QJsonObject reply)
{
    const SignInReply signedIn = SignInReply::fromJson(reply);
    if (signedIn.kind.value_or(pending.kind) == QLatin1String("admin")) {
        const QString account = signedIn.email.value_or(this->account());
        co_await _finishAdmin(account, signedIn);
    } else {
        const QString account = signedIn.username.value_or(this->account());
        co_await _finishEmployee(account);
    }
}

QCoro::Task<> Session::_finishEmployee(QString account)
{
    m_userType = UserType::employee;
    m_identity.account = account;
    m_identity.role = QStringLiteral("employee");
    try {
        const QJsonObject reply = co_await m_api->clientCheck();
        const AccountDetails details = AccountDetails::fromJson(reply);
        m_identity.org = details.orgName;
        const QString name = details.displayName.value_or(QString());
        m_identity.name = name.isEmpty() ? account : name;
        m_identity.phone = details.phoneMasked.value_or(QString());
        m_identity.plan = details.plan;
    } catch (const std::exception &e) {
        qCInfo(lcSession) << "account check after sign-in failed:" << e.what();
        m_identity.name = account;
    }
    co_await _finishCommon();
}

QCoro::Task<> Session::_finishAdmin(QString account, SignInReply reply)
{
    m_userType = UserType::admin;
    m_identity.account = account;
    const QString email = reply.email.value_or(QString());
    m_identity.name = email.isEmpty() ? account : email;
    m_identity.role = reply.role.value_or(QString());
    m_identity.org = reply.org;
    try {
        const QJsonObject me = co_await m_api->me();
        const AccountDetails details = AccountDetails::fromJson(me);
        if (details.orgName)
            m_identity.org = details.orgName;
        m_identity.phone = details.phoneMasked.value_or(QString());
        m_identity.plan = details.plan;
    } catch (const std::exception &e) {
        qCInfo(lcSession) << "account details after sign-in failed:" << e.what();
    }
    co_await _finishCommon();
}

QCoro::Task<> Session::_finishCommon()
{
    // A sign-in answer without a token signs nobody in: nothing is kept and the screen says so.
    if (m_api->token().value_or(QString()).isEmpty()) {
        qCWarning(lcSession) << "sign-in answered without a token";
        _clearMemory();
        throw ApiException(502, QString::fromUtf8(kNoSessionMessage));
    }
    m_identity.orgId.reset();
    m_identity.membership.reset();
    m_personal = _snapshot();
    try {
        _persist();
    } catch (const StoreError &e) {
        // A session that cannot be kept must not look signed in: the login screen stays and says why.
        qCWarning(lcSession) << "session not saved:" << e.what();
        _clearMemory();
        throw;
    }
    m_notices.takeSignedOutReason(); // a new session: the end of the last one is old news
    co_await loadActiveAdminClient();
    _notify();
}
