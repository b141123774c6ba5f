// Sign-in, sign-up and the person's own account.

#include "app/api/api.h"
#include "app/api/api_internal.h"

using namespace Qt::Literals::StringLiterals;
using namespace api_detail;

std::optional<LoginPending> Api::pendingOf(const QJsonObject &reply, const QString &kind)
{
    const QString preToken = json::text(reply.value(u"pre_token"_s));
    if (preToken.isEmpty())
        return std::nullopt;
    if (json::isTrue(reply.value(u"phone_required"_s)))
        return LoginPending{kind, u"phone"_s, preToken, QString(), QString()};
    if (json::isTrue(reply.value(u"sms_required"_s)))
        return LoginPending{kind, u"sms"_s, preToken, json::text(reply.value(u"phone_masked"_s)), QString()};
    return std::nullopt;
}

QCoro::Task<QJsonObject> Api::login(QString email, QString password, QString code)
{
    ApiBody body{{u"email"_s, email}, {u"password"_s, password}};
    if (!code.isEmpty())
        body.append({u"code"_s, code});
    const QJsonObject reply = co_await _post(_c(u"/login"_s), body);
    const QString token = reply.value(u"token"_s).toString();
    if (!token.isEmpty())
        _token = token;
    co_return reply;
}

QCoro::Task<QJsonObject> Api::clientLogin(QString username, QString password, QString publicKey)
{
    ApiBody body{{u"username"_s, username}, {u"password"_s, password}};
    if (!publicKey.isEmpty())
        body.append({u"public_key"_s, publicKey});
    const QJsonObject reply = co_await _post(_v1(u"/auth/login"_s), body);
    _takeToken(reply);
    co_return reply;
}

QCoro::Task<> Api::smsSend(LoginPending pending)
{
    const ApiBody body{{u"pre_token"_s, pending.preToken}};
    co_await _post(_stepUri(pending.kind, u"sms/send"_s), body);
}

QCoro::Task<QJsonObject> Api::smsVerify(LoginPending pending, QString code)
{
    const ApiBody body{{u"pre_token"_s, pending.preToken},
                       {u"code"_s, code},
                       {u"device_id"_s, _deviceId},
                       {u"device_name"_s, _deviceName}};
    const QJsonObject reply = co_await _post(_stepUri(pending.kind, u"sms/verify"_s), body);
    _takeToken(reply);
    co_return reply;
}

QCoro::Task<> Api::phoneSend(LoginPending pending, QString phone)
{
    const ApiBody body{{u"pre_token"_s, pending.preToken}, {u"phone"_s, phone}};
    co_await _post(_stepUri(pending.kind, u"phone/send"_s), body);
}

QCoro::Task<QJsonObject> Api::phoneVerify(LoginPending pending, QString phone, QString code)
{
    const ApiBody body{{u"pre_token"_s, pending.preToken},
                       {u"phone"_s, phone},
                       {u"code"_s, code},
                       {u"device_id"_s, _deviceId},
                       {u"device_name"_s, _deviceName}};
    const QJsonObject reply = co_await _post(_stepUri(pending.kind, u"phone/verify"_s), body);
    _takeToken(reply);
    co_return reply;
}

QCoro::Task<QJsonObject> Api::phoneLoginSend(QString phone, QString captchaToken)
{
    const ApiBody body{
        {u"phone"_s, phone}, {u"account"_s, u""_s}, {u"captcha_token"_s, captchaToken}, {u"supports_choose"_s, true}};
    const QJsonObject reply = co_await _post(_v1(u"/auth/phone-login/send"_s), body);
    co_return _unwrap(reply);
}

QCoro::Task<QJsonObject> Api::phoneLoginVerify(QString challenge, QString code, QString totp)
{
    const ApiBody body{{u"challenge"_s, challenge},
                       {u"code"_s, code},
                       {u"totp"_s, totp},
                       {u"device_name"_s, _deviceName},
                       {u"supports_choose"_s, true}};
    const QJsonObject reply = co_await _post(_v1(u"/auth/phone-login/verify"_s), body);
    _takeToken(reply);
    co_return _unwrap(reply);
}

QCoro::Task<QJsonObject> Api::phoneLoginPick(QString challenge, QString account, QString totp)
{
    const ApiBody body{
        {u"challenge"_s, challenge}, {u"account"_s, account}, {u"totp"_s, totp}, {u"device_name"_s, _deviceName}};
    const QJsonObject reply = co_await _post(_v1(u"/auth/phone-login/pick"_s), body);
    _takeToken(reply);
    co_return _unwrap(reply);
}

QCoro::Task<QJsonObject> Api::wechatBindSend(LoginPending pending, QString phone, QString account)
{
    const ApiBody body{{u"state"_s, pending.preToken},
                       {u"poll_token"_s, pending.pollToken},
                       {u"phone"_s, phone},
                       {u"account"_s, account}};
    const QJsonObject reply = co_await _post(_v1(u"/auth/wechat/bind/send"_s), body);
    co_return _unwrap(reply);
}

QCoro::Task<QJsonObject> Api::wechatBindVerify(LoginPending pending, QString phone, QString code, QString account,
                                               QString totp)
{
    const ApiBody body{{u"state"_s, pending.preToken},
                       {u"poll_token"_s, pending.pollToken},
                       {u"account"_s, account},
                       {u"totp"_s, totp},
                       {u"phone"_s, phone},
                       {u"code"_s, code},
                       {u"device_id"_s, _deviceId},
                       {u"device_name"_s, _deviceName}};
    const QJsonObject reply = co_await _post(_v1(u"/auth/wechat/bind/verify"_s), body);
    _takeToken(reply);
    co_return _unwrap(reply);
}

QCoro::Task<> Api::signupCode(QString phone, QString captchaToken)
{
    const ApiBody body{{u"phone"_s, phone}, {u"captcha_token"_s, captchaToken}};
    co_await _post(_v1(u"/public/signup/code"_s), body);
}

QCoro::Task<QJsonObject> Api::signup(QString code, QString orgName, QString password, QString phone)
{
    const ApiBody body{{u"username"_s, phone},        {u"password"_s, password},   {u"code"_s, code},
                       {u"contact_name"_s, u""_s},    {u"contact_phone"_s, phone}, {u"contact_email"_s, u""_s},
                       {u"org_name"_s, orgName},      {u"est_devices"_s, 0},       {u"company_license"_s, u""_s},
                       {u"remark"_s, u"app-signup"_s}};
    co_return co_await _post(_v1(u"/public/signup"_s), body);
}

QCoro::Task<QJsonObject> Api::captcha()
{
    co_return co_await _post(_v1(u"/public/captcha"_s));
}

QCoro::Task<QString> Api::captchaVerify(QString id, double x, qint64 durationMs)
{
    const ApiBody body{{u"id"_s, id}, {u"x"_s, x}, {u"duration_ms"_s, durationMs}};
    const QJsonObject reply = co_await _post(_v1(u"/public/captcha/verify"_s), body);
    co_return reply.value(u"token"_s).toString();
}

QCoro::Task<QJsonObject> Api::clientCheck(QString platform, QString publicKey)
{
    QList<std::pair<QString, QString>> query;
    if (!platform.isEmpty())
        query.append({u"platform"_s, platform});
    if (!publicKey.isEmpty())
        query.append({u"public_key"_s, publicKey});
    const QJsonObject reply = co_await _get(withQuery(_v1(u"/auth/check"_s), query), kShortTimeout);
    co_return _unwrap(reply);
}

QCoro::Task<QJsonObject> Api::me()
{
    co_return co_await _get(_c(u"/me"_s), kShortTimeout);
}

QCoro::Task<> Api::adminChangePassword(QString oldPassword, QString newPassword)
{
    const ApiBody body{{u"old_password"_s, oldPassword}, {u"new_password"_s, newPassword}};
    co_await _post(_c(u"/me/password"_s), body);
}

QCoro::Task<> Api::employeeChangePassword(QString oldPassword, QString newPassword)
{
    const ApiBody body{{u"old_password"_s, oldPassword}, {u"new_password"_s, newPassword}};
    co_await _post(_v1(u"/users/me/password"_s), body);
}

QCoro::Task<> Api::mePhoneSend(bool employee, QString phone)
{
    const ApiBody body{{u"phone"_s, phone}};
    co_await _post(_mePhoneUri(employee, u"send"_s), body);
}

QCoro::Task<> Api::mePhoneVerify(bool employee, QString phone, QString code)
{
    const ApiBody body{{u"phone"_s, phone}, {u"code"_s, code}, {u"device_name"_s, _deviceName}};
    co_await _post(_mePhoneUri(employee, u"verify"_s), body);
}

QCoro::Task<> Api::clientHeartbeat(QString version)
{
    ApiBody body{{u"tunnel_up"_s, true}, {u"platform"_s, u"windows"_s}};
    if (!version.isEmpty())
        body.append({u"version"_s, version});
    co_await _post(_v1(u"/server-client/heartbeat"_s), body, kShortTimeout);
}
