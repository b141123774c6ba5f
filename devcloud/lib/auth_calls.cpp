/*
 * Serves the HTTP calls for password, phone and WeChat sign-in, for sign-up, and for reading or
 * changing one's own account. A password sign-in checks the credentials, then either opens a
 * session at once or hands out a short-lived pre-token that an SMS or phone-binding step must
 * redeem. Phone and WeChat sign-ins prove the number by SMS first and keep their state in a stored
 * token, which is used up after the other checks have passed. These ways in meet at one function
 * that issues the session. Requests share no state in memory here: what lasts between steps sits
 * in the database, the token store, the captcha store and the SMS outbox.
 */
#include "devcloud/lib/auth_calls.h"

#include "devcloud/lib/captcha_store.h"
#include "devcloud/lib/client_registry.h"
#include "devcloud/lib/cloud_context.h"
#include "devcloud/lib/cloud_crypto.h"
#include "devcloud/lib/cloud_database.h"
#include "devcloud/lib/cloud_router.h"
#include "devcloud/lib/session_auth.h"
#include "devcloud/lib/sms_outbox.h"

#include <QJsonArray>
#include <QLoggingCategory>
#include <QRegularExpression>

Q_LOGGING_CATEGORY(lcAuth, "velmora.devcloud.auth")

namespace {

using Scope = SessionAuth::Scope;
// Lifetime given to both pre-tokens and phone sign-in challenges, in the same unit as
// SessionAuth::kSessionTtl. A whole second step, including waiting for the SMS and typing the
// code, has to fit in it.
constexpr qint64 kStepTtl = 600;
// How long an SMS-verified device may skip the SMS step of a password sign-in. It is turned into
// seconds where it is used: 30 * 24 * 3600 = 2592000.
constexpr qint64 kTrustDays = 30;

// Puts a reply into the code/data envelope. Some routes answer with the envelope and others with
// the bare object (the password sign-ins and sign-up are bare, the phone sign-in is wrapped), so
// adding or dropping this call changes the format a client has to parse.
QJsonObject wrap(const QJsonObject &data)
{
    return QJsonObject{{QStringLiteral("code"), 200}, {QStringLiteral("data"), data}};
}

QJsonObject ok()
{
    return QJsonObject{{QStringLiteral("ok"), true}};
}

// One shared answer for an unknown login, a wrong password and an account row that cannot be
// loaded, so the reply does not tell these cases apart.
HttpError badCredentials()
{
    return HttpError(401, QStringLiteral("账号或密码错误"), QStringLiteral("invalid_credentials"));
}

} // namespace

// Accepts exactly eleven digits, the first being 1 and the second 3 to 9. "12345678901" fails on
// its second digit, and a number written with a country prefix or with spaces fails as well, so
// callers must pass the bare number.
bool AuthCalls::isMainlandPhone(const QString &phone)
{
    // Static, so the pattern is built once and reused by later requests.
    static const QRegularExpression re(QStringLiteral("^1[3-9]\\d{9}$"));
    return re.match(phone).hasMatch();
}

// Collects the plan columns of an organization under their column names and adds the number of
// devices in use. Callers take the result as the base of their reply and insert their own fields
// into it.
QJsonObject AuthCalls::planOf(CloudContext &ctx, qint64 orgId, CloudLanguage language)
{
    QJsonObject out;
    const auto org =
        ctx.db->row(QStringLiteral("SELECT plan_code, plan_name, plan_status, plan_expires_at, licensed_soft,"
                                   " licensed_hw, licensed_devices FROM orgs WHERE id = ?"),
                    {orgId});
    // When the organization has no row the reply simply lacks the plan fields; device_count is
    // still added below.
    if (org)
        out = *org;
    // The plans' own names are the service's texts; a name given to one organization stays as it is.
    const QString planName = out.value(QStringLiteral("plan_name")).toString();
    // Without this test an organization that has no plan name would gain a plan_name entry made
    // from an empty text.
    if (!planName.isEmpty())
        out.insert(QStringLiteral("plan_name"), CloudTexts::translateName(planName, language));
    // Suspended gateways still count, while a gateway in another status does not.
    const qint64 gateways =
        ctx.db
            ->scalar(
                QStringLiteral("SELECT COUNT(*) FROM devices WHERE org_id = ? AND status IN ('active', 'suspended')"),
                {orgId})
            .toLongLong();
    const qint64 clients =
        ctx.db->scalar(QStringLiteral("SELECT COUNT(*) FROM clients WHERE org_id = ? AND status <> 'revoked'"), {orgId})
            .toLongLong();
    // Gateways and clients are added into one figure: 2 gateways and 5 clients that are not
    // revoked give 7. The licensed_* columns beside it are passed on unchanged; nothing is
    // compared with them here.
    out.insert(QStringLiteral("device_count"), gateways + clients);
    return out;
}

// Returns quietly for an account without an authenticator secret, so callers can call it
// unconditionally. Otherwise a missing code and a wrong code throw different error codes, both
// with mfa_required set in the details so that a client can ask for the code and repeat the
// request. Call it after the first proof (password or SMS code) and before anything is granted.
void AuthCalls::requireTotp(qint64 accountId, const QString &code)
{
    const QString secret =
        m_ctx.db->scalar(QStringLiteral("SELECT totp_secret FROM accounts WHERE id = ?"), {accountId}).toString();
    if (secret.isEmpty())
        return;
    if (code.trimmed().isEmpty())
        throw HttpError(401, QStringLiteral("请输入验证器上的 6 位动态码"), QStringLiteral("mfa_required"),
                        {{QStringLiteral("mfa_required"), true}});
    if (!CloudCrypto::verifyTotp(secret, code, m_ctx.now()))
        throw HttpError(401, QStringLiteral("动态码错误或已过期"), QStringLiteral("mfa_invalid"),
                        {{QStringLiteral("mfa_required"), true}});
}

// Records that this account has passed an SMS check on this device. continueSignIn reads the
// record to decide whether the SMS step can be skipped.
void AuthCalls::trustDevice(qint64 accountId, const QString &deviceId, const QString &deviceName)
{
    // A request without a device id leaves no record. continueSignIn likewise never treats an
    // empty id as trusted, so such a device goes through the SMS step at each password sign-in.
    if (deviceId.isEmpty())
        return;
    // A repeated verification updates the existing row and restarts the trust period instead of
    // failing on a duplicate. The conflict clause needs a unique key over account_id and
    // device_id.
    m_ctx.db->run(
        QStringLiteral("INSERT INTO trusted_devices(account_id, device_id, device_name, verified_at) VALUES(?, ?, ?, ?)"
                       " ON CONFLICT(account_id, device_id) DO UPDATE SET verified_at = excluded.verified_at,"
                       " device_name = excluded.device_name"),
        {accountId, deviceId, deviceName.left(128), m_ctx.now().toSecsSinceEpoch()});
}

// The common end of the sign-in paths: it issues the session token and builds the reply. It checks
// no credential itself, so callers must already have checked the password or SMS code, the
// account's state and any authenticator code. carry is the data collected at the first step; here
// its public_key is read.
QJsonObject AuthCalls::sessionReply(qint64 accountId, const QString &deviceId, const QJsonObject &carry)
{
    // The inner join means that an account whose organization row is missing yields nothing and is
    // refused like a bad login.
    const auto a = m_ctx.db->row(
        QStringLiteral("SELECT a.kind AS kind, a.login AS login, a.display_name AS display_name, a.role AS role,"
                       " a.org_id AS org_id, o.name AS org_name FROM accounts a JOIN orgs o ON o.id = a.org_id"
                       " WHERE a.id = ?"),
        {accountId});
    if (!a)
        throw badCredentials();
    const QString kind = a->value(QStringLiteral("kind")).toString();
    const qint64 orgId = a->value(QStringLiteral("org_id")).toInteger();
    if (kind == QLatin1String("employee")) {
        // The employee's tunnel key travels with the sign-in; its client (and overlay address)
        // exists from then on.
        const QString pub = carry.value(QStringLiteral("public_key")).toString();
        // The key is optional. Without one the employee is still signed in, but no client is made
        // or updated here.
        if (!pub.isEmpty())
            m_clients.ensureClient(orgId, accountId, QStringLiteral("employee"), QStringLiteral("windows"),
                                   a->value(QStringLiteral("display_name")).toString(),
                                   a->value(QStringLiteral("login")).toString(), pub);
    }
    // The token is tied to the device id that the caller settled on, which may come from the body,
    // the pre-token or the request.
    const QString token =
        m_ctx.auth->issue(QStringLiteral("session"), accountId, 0, SessionAuth::kSessionTtl, {}, deviceId);
    qCInfo(lcAuth) << "signed in account" << accountId;
    // The organization's name goes out twice, as org and as org_name; both read the same column
    // and must stay equal.
    QJsonObject reply{
        {QStringLiteral("token"), token},
        {QStringLiteral("kind"), kind},
        {QStringLiteral("display_name"), a->value(QStringLiteral("display_name"))},
        {QStringLiteral("role"), a->value(QStringLiteral("role"))},
        {QStringLiteral("org"), a->value(QStringLiteral("org_name"))},
        {QStringLiteral("org_name"), a->value(QStringLiteral("org_name"))},
        {QStringLiteral("org_id"), CloudIds::make("org-", orgId)},
        {QStringLiteral("expires_in"), SessionAuth::kSessionTtl},
    };
    // The login has a different field name for each kind: an admin gets it as email, an employee
    // as username.
    reply.insert(kind == QLatin1String("admin") ? QStringLiteral("email") : QStringLiteral("username"),
                 a->value(QStringLiteral("login")));
    return reply;
}

// Decides what follows a correct password, with three outcomes: no phone on file asks for one to
// be bound, an untrusted device asks for an SMS code, and a trusted device gets its session
// straight away. The first two return a pre-token instead of a session.
QJsonObject AuthCalls::continueSignIn(qint64 accountId, const QString &deviceId, const QJsonObject &carry)
{
    const auto a = m_ctx.db->row(QStringLiteral("SELECT kind, phone FROM accounts WHERE id = ?"), {accountId});
    if (!a)
        throw badCredentials();
    const QString kind = a->value(QStringLiteral("kind")).toString();
    const QString phone = a->value(QStringLiteral("phone")).toString();
    // The pre-token's data starts as a copy of carry, so an employee's public key survives until
    // sessionReply reads it after the second step. kind and step are added for takePre, which
    // refuses the token on another family's path or at another step.
    QJsonObject data = carry;
    data.insert(QStringLiteral("kind"), kind);
    // This comes before the trust check because an SMS code needs a number to go to. A device
    // trusted earlier does not excuse an account that has no phone.
    if (phone.isEmpty()) {
        data.insert(QStringLiteral("step"), QStringLiteral("phone"));
        const QString pre = m_ctx.auth->issue(QStringLiteral("pre"), accountId, 0, kStepTtl, data, deviceId);
        return QJsonObject{{QStringLiteral("pre_token"), pre},
                           {QStringLiteral("phone_required"), true},
                           {QStringLiteral("kind"), kind}};
    }
    // Oldest verification that still counts, in seconds since the epoch. A device verified 29 days
    // ago lies after this moment and is trusted; one verified 31 days ago is not.
    const qint64 since = m_ctx.now().toSecsSinceEpoch() - kTrustDays * 24 * 3600;
    const bool trusted =
        !deviceId.isEmpty() && m_ctx.db->scalar(QStringLiteral("SELECT COUNT(*) FROM trusted_devices WHERE account_id "
                                                               "= ? AND device_id = ? AND verified_at >= ?"),
                                                {accountId, deviceId, since})
                                       .toLongLong() > 0;
    if (!trusted) {
        // The step name must match the one verifyStepSms and sendStepSms pass to takePre. The
        // client is shown the phone only in masked form.
        data.insert(QStringLiteral("step"), QStringLiteral("sms"));
        const QString pre = m_ctx.auth->issue(QStringLiteral("pre"), accountId, 0, kStepTtl, data, deviceId);
        return QJsonObject{{QStringLiteral("pre_token"), pre},
                           {QStringLiteral("sms_required"), true},
                           {QStringLiteral("phone_masked"), SmsOutbox::mask(phone)},
                           {QStringLiteral("kind"), kind}};
    }
    return sessionReply(accountId, deviceId, carry);
}

// Checks run from the cheapest to the most specific: empty input, password, account state,
// authenticator code, and then the second step. Errors about the account's state or its
// authenticator are reached only with the right password, so they reveal nothing to someone who
// merely guesses logins.
QJsonObject AuthCalls::passwordSignIn(const QString &kind, const QString &login, const QString &password,
                                      const QString &totp, const QString &deviceId, const QString &publicKey)
{
    if (login.isEmpty() || password.isEmpty())
        throw HttpError(400, QStringLiteral("请输入账号和密码"), QStringLiteral("missing_credentials"));
    // Admin logins are looked up in lower case, which works only if they are stored that way;
    // employee logins are matched as typed. The kind is part of the lookup, so the same login text
    // may exist once as admin and once as employee.
    const auto a = m_ctx.db->row(QStringLiteral("SELECT id, pw_hash FROM accounts WHERE kind = ? AND login = ?"),
                                 {kind, kind == QLatin1String("admin") ? login.toLower() : login});
    if (!a) {
        // Same cost as a real check, so the answer time does not tell which accounts exist.
        CloudCrypto::verifyPassword(password, m_ctx.db->setting(QStringLiteral("dummy_hash")));
        throw badCredentials();
    }
    if (!CloudCrypto::verifyPassword(password, a->value(QStringLiteral("pw_hash")).toString()))
        throw badCredentials();
    const qint64 id = a->value(QStringLiteral("id")).toInteger();
    m_ctx.auth->checkAccountActive(id);
    requireTotp(id, totp);
    // Left empty when no key was sent, so the pre-token holds a public_key entry only for a
    // sign-in that supplied one.
    QJsonObject carry;
    if (!publicKey.isEmpty())
        carry.insert(QStringLiteral("public_key"), publicKey);
    return continueSignIn(id, deviceId, carry);
}

// Maps paths to handlers. Handlers are bound to this object, so it must outlive the router's use
// of them.
void AuthCalls::registerRoutes(CloudRouter &router)
{
    const QString c = QStringLiteral("/api/v1/console");
    const QString v = QStringLiteral("/api/v1");

    router.add(QStringLiteral("POST"), c + QStringLiteral("/login"), this, &AuthCalls::consoleSignIn);
    router.add(QStringLiteral("POST"), v + QStringLiteral("/auth/login"), this, &AuthCalls::employeeSignIn);

    // Second steps, under both families; a pre-token only works on its own family's paths.
    for (const QString &kind : {QStringLiteral("admin"), QStringLiteral("employee")}) {
        // The same step names hang under two bases. For example "sms/send" becomes
        // /api/v1/console/login/sms/send for admins and /api/v1/auth/sms/send for employees.
        const QString base =
            kind == QLatin1String("admin") ? c + QStringLiteral("/login/") : v + QStringLiteral("/auth/");
        // Capturing by reference is fine for this helper because it is called only within the loop
        // pass that creates it.
        const auto step = [&](const QString &path, Step handler) {
            // The stored handler runs long after the loop has ended, so it has to copy kind and
            // handler. A reference here would dangle.
            router.add(QStringLiteral("POST"), base + path,
                       [this, kind, handler](const CloudRequest &req, const QStringList &params, const RequestBody &b) {
                           return (this->*handler)(kind, req, params, b);
                       });
        };
        step(QStringLiteral("sms/send"), &AuthCalls::sendStepSms);
        step(QStringLiteral("sms/verify"), &AuthCalls::verifyStepSms);
        step(QStringLiteral("phone/send"), &AuthCalls::sendStepPhoneCode);
        step(QStringLiteral("phone/verify"), &AuthCalls::verifyStepPhone);
    }

    router.add(QStringLiteral("POST"), v + QStringLiteral("/auth/phone-login/send"), this,
               &AuthCalls::sendPhoneSignInCode);
    router.add(QStringLiteral("POST"), v + QStringLiteral("/auth/phone-login/verify"), this,
               &AuthCalls::verifyPhoneSignIn);
    router.add(QStringLiteral("POST"), v + QStringLiteral("/auth/phone-login/pick"), this,
               &AuthCalls::pickPhoneAccount);

    router.add(QStringLiteral("POST"), v + QStringLiteral("/auth/wechat/bind/send"), this,
               &AuthCalls::sendWechatBindCode);
    router.add(QStringLiteral("POST"), v + QStringLiteral("/auth/wechat/bind/verify"), this,
               &AuthCalls::verifyWechatBind);

    router.add(QStringLiteral("POST"), v + QStringLiteral("/public/captcha"), this, &AuthCalls::newCaptcha);
    router.add(QStringLiteral("POST"), v + QStringLiteral("/public/captcha/verify"), this, &AuthCalls::verifyCaptcha);
    router.add(QStringLiteral("POST"), v + QStringLiteral("/public/signup/code"), this, &AuthCalls::sendSignUpCode);
    router.add(QStringLiteral("POST"), v + QStringLiteral("/public/signup"), this, &AuthCalls::signUp);

    router.add(QStringLiteral("GET"), c + QStringLiteral("/me"), this, &AuthCalls::consoleMe);
    router.add(QStringLiteral("GET"), v + QStringLiteral("/auth/check"), this, &AuthCalls::employeeCheck, {true});

    router.add(QStringLiteral("POST"), c + QStringLiteral("/me/password"), this, &AuthCalls::changeConsolePassword);
    router.add(QStringLiteral("POST"), v + QStringLiteral("/users/me/password"), this,
               &AuthCalls::changeEmployeePassword);

    // Changing one's phone, under both families.
    for (const bool employee : {false, true}) {
        // The base path fixes the employee flag that the handlers compare with the signed-in
        // account, so the wrong family is refused rather than served.
        const QString base = employee ? v + QStringLiteral("/users/me/phone/") : c + QStringLiteral("/me/phone/");
        const auto change = [&](const QString &path, PhoneChange handler) {
            // As with the sign-in steps, employee and handler are copied because the router keeps
            // this lambda beyond the loop.
            router.add(
                QStringLiteral("POST"), base + path,
                [this, employee, handler](const CloudRequest &req, const QStringList &params, const RequestBody &b) {
                    return (this->*handler)(employee, req, params, b);
                });
        };
        change(QStringLiteral("send"), &AuthCalls::sendPhoneChangeCode);
        change(QStringLiteral("verify"), &AuthCalls::verifyPhoneChange);
    }
}

// Has no tunnel key to pass on, hence the empty last argument: only employee sign-ins create a
// client.
CloudResponse AuthCalls::consoleSignIn(const CloudRequest &req, const QStringList &, const RequestBody &b)
{
    return CloudResponse::json(passwordSignIn(QStringLiteral("admin"), b.text(QStringLiteral("email"), 254),
                                              b.rawText(QStringLiteral("password"), 256),
                                              b.text(QStringLiteral("code"), 16), req.deviceId(), {}));
}

CloudResponse AuthCalls::employeeSignIn(const CloudRequest &req, const QStringList &, const RequestBody &b)
{
    const QString pub = b.text(QStringLiteral("public_key"), 64);
    // A malformed key is refused before the password is looked at, so nothing invalid enters the
    // pre-token or the client registry. An empty key is allowed.
    if (!pub.isEmpty() && !CloudCrypto::isWireGuardKey(pub))
        throw HttpError(400, QStringLiteral("公钥格式不正确"), QStringLiteral("bad_public_key"));
    return CloudResponse::json(passwordSignIn(QStringLiteral("employee"), b.text(QStringLiteral("username"), 64),
                                              b.rawText(QStringLiteral("password"), 256), {}, req.deviceId(), pub));
}

// Phone sign-in: captcha, SMS code, and the choice when one phone has several accounts.
QJsonArray AuthCalls::accountsOfPhone(const QString &phone) const
{
    // The order matters to verifyPhoneSignIn, which takes the first row when the client cannot
    // offer a choice: "admin" sorts before "employee", and within a kind the lowest id comes
    // first.
    return m_ctx.db->rows(
        QStringLiteral("SELECT a.id AS id, a.kind AS kind, a.login AS account, a.display_name AS display_name,"
                       " a.role AS role, o.name AS org_name FROM accounts a JOIN orgs o ON o.id = a.org_id"
                       " WHERE a.phone = ? ORDER BY a.kind, a.id"),
        {phone});
}

// Starts a phone sign-in: it sends the code and returns a challenge that ties the later steps to
// this number. Nothing is known about the user yet beyond the number typed in.
CloudResponse AuthCalls::sendPhoneSignInCode(const CloudRequest &req, const QStringList &, const RequestBody &b)
{
    const QString phone = b.text(QStringLiteral("phone"), 32, true);
    if (!isMainlandPhone(phone))
        throw HttpError(400, QStringLiteral("请输入 11 位大陆手机号"), QStringLiteral("bad_phone"));
    // The captcha token is spent before the number is looked up, so each question about whether a
    // number is registered costs a solved captcha. After a "not registered" answer the client
    // needs a new one.
    if (!m_ctx.captcha->consume(b.text(QStringLiteral("captcha_token"), 128)))
        throw HttpError(400, QStringLiteral("请先完成滑块验证"), QStringLiteral("captcha_required"));
    if (accountsOfPhone(phone).isEmpty())
        throw HttpError(404, QStringLiteral("该手机号尚未注册"), QStringLiteral("phone_not_registered"));
    m_ctx.sms->send(phone, QStringLiteral("phone-login"), req.language());
    // Issued with account id 0 because one phone may belong to several accounts and none has been
    // chosen. verified starts as false and is what verifyPhoneSignIn flips once the SMS code has
    // been accepted.
    const QString challenge =
        m_ctx.auth->issue(QStringLiteral("challenge"), 0, 0, kStepTtl,
                          {{QStringLiteral("phone"), phone}, {QStringLiteral("verified"), false}});
    return CloudResponse::json(wrap({{QStringLiteral("challenge"), challenge}, {QStringLiteral("expires_in"), 300}}));
}

// Grants the session for an account whose phone has been proven. Any refusal throws before the
// device is trusted and before the caller uses up the challenge, so a request that only lacked the
// authenticator code can be repeated with it.
QJsonObject AuthCalls::finishPhone(const CloudRequest &req, qint64 accountId, const QString &totp,
                                   const QString &deviceName)
{
    m_ctx.auth->checkAccountActive(accountId);
    requireTotp(accountId, totp);
    trustDevice(accountId, req.deviceId(), deviceName);
    return sessionReply(accountId, req.deviceId(), {});
}

// Checks the SMS code, then either lists the accounts to choose from or signs in. The same
// challenge may pass through here more than once: first with the SMS code, then again with an
// authenticator code.
CloudResponse AuthCalls::verifyPhoneSignIn(const CloudRequest &req, const QStringList &, const RequestBody &b)
{
    const QString challenge = b.text(QStringLiteral("challenge"), 128, true);
    const QString code = b.text(QStringLiteral("code"), 16, true);
    // Looked up without being used up, since a wrong code, a choice of account or a missing
    // authenticator code must all leave it usable.
    auto row = m_ctx.auth->find(QStringLiteral("challenge"), challenge, false);
    if (!row)
        throw HttpError(400, QStringLiteral("验证码已过期，请重新获取"), QStringLiteral("challenge_invalid"));
    const QString phone = row->data.value(QStringLiteral("phone")).toString();
    // A challenge already marked as verified skips the SMS check. Without this a retry with the
    // authenticator code would fail, because the SMS code was spent the first time.
    if (!row->data.value(QStringLiteral("verified")).toBool()) {
        if (!m_ctx.sms->verify(phone, QStringLiteral("phone-login"), code))
            throw HttpError(400, QStringLiteral("验证码错误或已过期"), QStringLiteral("sms_invalid"));
        // The code is used up; the challenge stays good for the pick or an authenticator retry.
        QJsonObject data = row->data;
        data.insert(QStringLiteral("verified"), true);
        m_ctx.auth->updateData(challenge, data);
    }
    const QJsonArray accounts = accountsOfPhone(phone);
    if (accounts.isEmpty())
        throw HttpError(404, QStringLiteral("该手机号尚未注册"), QStringLiteral("phone_not_registered"));
    // The list is sent only to clients that say they can show it. Others are signed in to the
    // first account in the order accountsOfPhone gives.
    if (accounts.size() > 1 && b.boolean(QStringLiteral("supports_choose"), false)) {
        QJsonArray choose;
        for (const auto &a : accounts) {
            QJsonObject o = a.toObject();
            // Internal ids stay on the server; the client names its choice by the account field,
            // which pickPhoneAccount compares.
            o.remove(QStringLiteral("id"));
            choose.append(o);
        }
        return CloudResponse::json(wrap({{QStringLiteral("choose"), choose}}));
    }
    const qint64 id = accounts.first().toObject().value(QStringLiteral("id")).toInteger();
    QJsonObject reply =
        finishPhone(req, id, b.text(QStringLiteral("totp"), 16), b.text(QStringLiteral("device_name"), 128));
    // Used up only now that a session exists. Doing this before finishPhone would force a new SMS
    // whenever the authenticator code was missing or wrong.
    m_ctx.auth->find(QStringLiteral("challenge"), challenge, true);
    return CloudResponse::json(wrap(reply));
}

// Completes a phone sign-in after the user has chosen from the list returned by verifyPhoneSignIn.
// No SMS code is asked for again; the challenge's verified flag stands for it.
CloudResponse AuthCalls::pickPhoneAccount(const CloudRequest &req, const QStringList &, const RequestBody &b)
{
    const QString challenge = b.text(QStringLiteral("challenge"), 128, true);
    const QString account = b.text(QStringLiteral("account"), 254, true);
    auto row = m_ctx.auth->find(QStringLiteral("challenge"), challenge, false);
    // Both conditions are needed: a challenge exists as soon as the SMS is sent, and only the flag
    // shows that the code was entered correctly.
    if (!row || !row->data.value(QStringLiteral("verified")).toBool())
        throw HttpError(400, QStringLiteral("验证已过期，请重新获取验证码"), QStringLiteral("challenge_invalid"));
    // The phone comes from the challenge and not from the request, so the choice is limited to
    // accounts of the number that was proven.
    const QJsonArray accounts = accountsOfPhone(row->data.value(QStringLiteral("phone")).toString());
    for (const auto &a : accounts) {
        const QJsonObject o = a.toObject();
        if (o.value(QStringLiteral("account")).toString() == account) {
            QJsonObject reply =
                finishPhone(req, o.value(QStringLiteral("id")).toInteger(), b.text(QStringLiteral("totp"), 16),
                            b.text(QStringLiteral("device_name"), 128));
            // As in verifyPhoneSignIn, the challenge survives a refusal by finishPhone and ends
            // once the sign-in has succeeded.
            m_ctx.auth->find(QStringLiteral("challenge"), challenge, true);
            return CloudResponse::json(wrap(reply));
        }
    }
    throw HttpError(404, QStringLiteral("该手机号下没有这个账号"), QStringLiteral("account_not_found"));
}

// WeChat binding: the state and poll token come from the WeChat sign-in callback.
SessionAuth::TokenRow AuthCalls::takeWechat(const RequestBody &b, bool consume) const
{
    // The state alone is not enough: the hash of the caller's poll token must also equal the
    // stored one, compared in constant time. A missing state and a wrong poll token give the same
    // error. consume is false for a look and true for the final use.
    auto row = m_ctx.auth->find(QStringLiteral("wechat"), b.text(QStringLiteral("state"), 128, true), consume);
    if (!row ||
        !CloudCrypto::constantTimeEquals(row->data.value(QStringLiteral("poll_hash")).toString().toLatin1(),
                                         CloudCrypto::tokenHash(b.text(QStringLiteral("poll_token"), 128)).toLatin1()))
        throw HttpError(400, QStringLiteral("微信授权已过期，请重新扫码"), QStringLiteral("wechat_state_invalid"));
    return *row;
}

CloudResponse AuthCalls::sendWechatBindCode(const CloudRequest &req, const QStringList &, const RequestBody &b)
{
    const QString phone = b.text(QStringLiteral("phone"), 32, true);
    if (!isMainlandPhone(phone))
        throw HttpError(400, QStringLiteral("请输入 11 位大陆手机号"), QStringLiteral("bad_phone"));
    // Checked before the SMS goes out, so that only someone holding a live WeChat authorization
    // can trigger a message here. The state is kept for verifyWechatBind.
    takeWechat(b, false);
    m_ctx.sms->send(phone, QStringLiteral("wechat-bind"), req.language());
    return CloudResponse::json(wrap(ok()));
}

// Links a WeChat identity to an existing account found by its phone, and signs that account in. It
// creates no account: a number without one ends in a 404.
CloudResponse AuthCalls::verifyWechatBind(const CloudRequest &req, const QStringList &, const RequestBody &b)
{
    const QString phone = b.text(QStringLiteral("phone"), 32, true);
    const QString code = b.text(QStringLiteral("code"), 16, true);
    const QString account = b.text(QStringLiteral("account"), 254);
    // A first look only, so an expired authorization is reported before the SMS code is spent.
    takeWechat(b, false);
    if (!m_ctx.sms->verify(phone, QStringLiteral("wechat-bind"), code))
        throw HttpError(400, QStringLiteral("验证码错误或已过期"), QStringLiteral("sms_invalid"));
    const QJsonArray rows =
        m_ctx.db->rows(QStringLiteral("SELECT id, login FROM accounts WHERE phone = ? ORDER BY kind, id"), {phone});
    // Zero stands for "nothing found" in the test after the loop.
    qint64 id = 0;
    for (const auto &r : rows) {
        const QJsonObject o = r.toObject();
        // Without an account name the first row wins, admins before employees. With a name, only a
        // row with exactly that login is accepted.
        if (account.isEmpty() || o.value(QStringLiteral("login")).toString() == account) {
            id = o.value(QStringLiteral("id")).toInteger();
            break;
        }
    }
    if (!id)
        throw HttpError(404, QStringLiteral("该手机号下没有这个账号"), QStringLiteral("account_not_found"));
    m_ctx.auth->checkAccountActive(id);
    requireTotp(id, b.text(QStringLiteral("totp"), 16));
    // Taken for good only after the SMS code, the account's state and the authenticator code have
    // passed. The returned row supplies the WeChat identity stored next.
    const auto state = takeWechat(b, true);
    // The link is kept as a setting named after the account, so account 42 has its openid under
    // "wechat_bound_42".
    m_ctx.db->setSetting(QStringLiteral("wechat_bound_") + QString::number(id),
                         state.data.value(QStringLiteral("openid")).toString());
    // A device id in the body takes precedence over the one attached to the request. The same
    // value is used for the trust record and the session, which keeps the two in agreement.
    QString deviceId = b.text(QStringLiteral("device_id"), 128);
    if (deviceId.isEmpty())
        deviceId = req.deviceId();
    trustDevice(id, deviceId, b.text(QStringLiteral("device_name"), 128));
    return CloudResponse::json(wrap(sessionReply(id, deviceId, {})));
}

// Captcha and sign-up.
CloudResponse AuthCalls::newCaptcha(const CloudRequest &, const QStringList &, const RequestBody &)
{
    return CloudResponse::json(m_ctx.captcha->create());
}

// Exchanges a slider result for a token. The client sends that token as captcha_token to
// sendPhoneSignInCode or sendSignUpCode, where it is consumed.
CloudResponse AuthCalls::verifyCaptcha(const CloudRequest &, const QStringList &, const RequestBody &b)
{
    qint64 x = 0;
    qint64 duration = 0;
    // The upper limit of 3600000 ms is one hour. Zero and negative positions are within the
    // accepted range, so judging the position is left to the captcha store.
    if (!b.integerRequired(QStringLiteral("x"), -10000, 10000, &x) ||
        !b.integerRequired(QStringLiteral("duration_ms"), 0, 3600000, &duration))
        throw HttpError(400, QStringLiteral("缺少滑块位置或用时"), QStringLiteral("missing_field"));
    const QString token = m_ctx.captcha->verify(b.text(QStringLiteral("id"), 128, true), x, duration);
    return CloudResponse::json(
        {{QStringLiteral("token"), token}, {QStringLiteral("expires_in"), CaptchaStore::kLifetimeS}});
}

CloudResponse AuthCalls::sendSignUpCode(const CloudRequest &req, const QStringList &, const RequestBody &b)
{
    const QString phone = b.text(QStringLiteral("phone"), 32, true);
    if (!isMainlandPhone(phone))
        throw HttpError(400, QStringLiteral("请输入 11 位大陆手机号"), QStringLiteral("bad_phone"));
    // Spent before the registration check below, so finding out whether a number is taken also
    // costs a captcha.
    if (!m_ctx.captcha->consume(b.text(QStringLiteral("captcha_token"), 128)))
        throw HttpError(400, QStringLiteral("请先完成滑块验证"), QStringLiteral("captcha_required"));
    // Only an admin account with this number as its login blocks a sign-up. A number that is
    // merely an employee's phone can still register.
    if (m_ctx.db->scalar(QStringLiteral("SELECT COUNT(*) FROM accounts WHERE kind = 'admin' AND login = ?"), {phone})
            .toLongLong() > 0)
        throw HttpError(409, QStringLiteral("该手机号已注册，请直接登录"), QStringLiteral("phone_registered"));
    m_ctx.sms->send(phone, QStringLiteral("signup"), req.language());
    return CloudResponse::json(ok());
}

// Creates an organization and its first admin account from a verified phone. The checks that need
// no SMS code run first, so a short password or a taken number does not use up the code. No
// session is issued; the new admin signs in afterwards.
CloudResponse AuthCalls::signUp(const CloudRequest &req, const QStringList &, const RequestBody &b)
{
    // The field is called username, but it must hold the phone number, which becomes the login.
    const QString phone = b.text(QStringLiteral("username"), 32, true);
    const QString password = b.rawText(QStringLiteral("password"), 128, true);
    const QString code = b.text(QStringLiteral("code"), 16, true);
    // The organization name is optional at sign-up; the account gets one named after it.
    QString orgName = b.text(QStringLiteral("org_name"), 64);
    b.text(QStringLiteral("contact_name"), 64);
    b.text(QStringLiteral("contact_email"), 254);
    b.text(QStringLiteral("remark"), 256);
    b.integer(QStringLiteral("est_devices"), 0, 100000, 0);
    if (!isMainlandPhone(phone))
        throw HttpError(400, QStringLiteral("请输入 11 位大陆手机号"), QStringLiteral("bad_phone"));
    // QString counts UTF-16 units, so the minimum is eight of those rather than eight bytes.
    if (password.size() < 8)
        throw HttpError(400, QStringLiteral("密码至少 8 位"), QStringLiteral("weak_password"));
    // Repeated from sendSignUpCode because the number may have been registered after the code was
    // sent, and because this route can be called directly.
    if (m_ctx.db->scalar(QStringLiteral("SELECT COUNT(*) FROM accounts WHERE kind = 'admin' AND login = ?"), {phone})
            .toLongLong() > 0)
        throw HttpError(409, QStringLiteral("该手机号已注册，请直接登录"), QStringLiteral("phone_registered"));
    if (!m_ctx.sms->verify(phone, QStringLiteral("signup"), code))
        throw HttpError(400, QStringLiteral("验证码错误或已过期"), QStringLiteral("sms_invalid"));
    if (orgName.isEmpty())
        orgName = req.text(QStringLiteral("%1的企业")).arg(phone);
    const QString now = m_ctx.nowIso();
    // The organization goes in first because the account row needs its id. A new organization
    // starts on the active free plan with three licensed devices.
    const qint64 org = m_ctx.db->insert(
        QStringLiteral("INSERT INTO orgs(name, plan_code, plan_name, plan_status, licensed_devices, created_at)"
                       " VALUES(?, 'free', '免费体验版', 'active', 3, ?)"),
        {orgName, now});
    // The phone fills three columns: login, display name and phone. Having it on file means the
    // first password sign-in does not ask for a phone to be bound.
    const qint64 id = m_ctx.db->insert(
        QStringLiteral("INSERT INTO accounts(kind, login, display_name, phone, pw_hash, role, org_id, created_at)"
                       " VALUES('admin', ?, ?, ?, ?, 'admin', ?, ?)"),
        {phone, phone, phone, CloudCrypto::hashPassword(password), org, now});
    // The SMS code has just proven the phone on this device, so a password sign-in from it can
    // skip the SMS step until the trust period ends.
    trustDevice(id, req.deviceId(), {});
    return CloudResponse::json({{QStringLiteral("ok"), true},
                                {QStringLiteral("account"), phone},
                                {QStringLiteral("org_id"), CloudIds::make("org-", org)},
                                {QStringLiteral("org_name"), orgName}});
}

// One's own account.
CloudResponse AuthCalls::consoleMe(const CloudRequest &req, const QStringList &, const RequestBody &)
{
    const Principal p = m_ctx.auth->require(req, Scope::Console);
    QJsonObject out = planOf(m_ctx, p.orgId, req.language());
    out.insert(QStringLiteral("email"), p.login);
    out.insert(QStringLiteral("display_name"), p.displayName);
    out.insert(QStringLiteral("role"), p.role);
    out.insert(QStringLiteral("org_id"), CloudIds::make("org-", p.orgId));
    out.insert(QStringLiteral("org_name"),
               m_ctx.db->scalar(QStringLiteral("SELECT name FROM orgs WHERE id = ?"), {p.orgId}).toString());
    out.insert(QStringLiteral("phone_masked"), SmsOutbox::mask(p.phone));
    // Only whether a secret exists is reported; the secret itself does not leave the server.
    out.insert(QStringLiteral("mfa_enabled"),
               !m_ctx.db->scalar(QStringLiteral("SELECT totp_secret FROM accounts WHERE id = ?"), {p.accountId})
                    .toString()
                    .isEmpty());
    return CloudResponse::json(out);
}

// Tells a running client whether its access still holds and returns fresh account and plan data.
// Refusals come as errors: quota first, then the client's state, then a replaced key. The data is
// built only when all of them pass.
CloudResponse AuthCalls::employeeCheck(const CloudRequest &req, const QStringList &, const RequestBody &b)
{
    const Principal p = m_ctx.auth->require(req, Scope::Account);
    const QString platform = b.text(QStringLiteral("platform"), 32);
    const QString pub = b.text(QStringLiteral("public_key"), 64);
    if (!pub.isEmpty() && !CloudCrypto::isWireGuardKey(pub))
        throw HttpError(400, QStringLiteral("公钥格式不正确"), QStringLiteral("bad_public_key"));
    m_clients.requireQuota(p.orgId, QStringLiteral("account"));
    // Without a platform the client checks are skipped, since an employee may have a separate
    // client per platform and none could be picked.
    if (!platform.isEmpty()) {
        const auto client =
            m_ctx.db->row(QStringLiteral("SELECT status, wg_public_key FROM clients WHERE org_id = ? AND account_id = ?"
                                         " AND platform = ? AND kind = 'employee' AND status <> 'revoked'"),
                          {p.orgId, p.accountId, platform});
        // No matching client is not an error; it may simply not have been created yet, and the
        // account data is still returned.
        if (client) {
            ClientRegistry::requireClientActive(*client);
            // The key a computer asks about is no longer the client's: the same employee signed in
            // (or fetched a configuration) on another computer, whose key replaced this one.
            const QString current = client->value(QStringLiteral("wg_public_key")).toString();
            // A conflict needs two known keys that differ. A caller that sends no key, or a client
            // that has none yet, passes.
            if (!pub.isEmpty() && !current.isEmpty() && current != pub)
                throw HttpError(409, QStringLiteral("您的账号已在另一台电脑上登录，接入已转移到那台电脑"),
                                QStringLiteral("key_replaced"));
        }
    }
    QJsonObject data = planOf(m_ctx, p.orgId, req.language());
    data.insert(QStringLiteral("username"), p.login);
    // For a membership the name given within that organization wins over the account's own,
    // provided it is not empty.
    data.insert(QStringLiteral("display_name"),
                p.isMembership() && !p.membershipName.isEmpty() ? p.membershipName : p.displayName);
    data.insert(QStringLiteral("role"), p.role);
    // Someone acting through a membership is reported as an employee, whatever kind the underlying
    // account has.
    data.insert(QStringLiteral("kind"), p.isMembership() ? QStringLiteral("employee") : p.kind);
    data.insert(QStringLiteral("org_id"), CloudIds::make("org-", p.orgId));
    data.insert(QStringLiteral("org_name"),
                m_ctx.db->scalar(QStringLiteral("SELECT name FROM orgs WHERE id = ?"), {p.orgId}).toString());
    data.insert(QStringLiteral("phone_masked"), SmsOutbox::mask(p.phone));
    if (p.isMembership())
        data.insert(QStringLiteral("membership_id"), CloudIds::make("mem-", p.membershipId));
    return CloudResponse::json(wrap(data));
}

// Shared by the console and employee routes, which differ only in the flag. The old password is
// required even though the caller is signed in, so a session alone is not enough to set a new one.
CloudResponse AuthCalls::changePassword(const CloudRequest &req, const RequestBody &b, bool employee)
{
    const Principal p = m_ctx.auth->require(req, Scope::Personal);
    // Compares the account's family with that of the path: an admin on the employee path gives
    // false != true and is refused with 403.
    if ((p.kind == QLatin1String("employee")) != employee)
        throw HttpError(403, QStringLiteral("请使用对应的账号类型修改密码"), QStringLiteral("forbidden"));
    const QString oldPw = b.rawText(QStringLiteral("old_password"), 128, true);
    const QString newPw = b.rawText(QStringLiteral("new_password"), 128, true);
    const QString hash =
        m_ctx.db->scalar(QStringLiteral("SELECT pw_hash FROM accounts WHERE id = ?"), {p.accountId}).toString();
    if (!CloudCrypto::verifyPassword(oldPw, hash))
        throw HttpError(400, QStringLiteral("当前密码不正确"), QStringLiteral("wrong_password"));
    // Same minimum as at sign-up. Change both together, or one route will accept what the other
    // refuses.
    if (newPw.size() < 8)
        throw HttpError(400, QStringLiteral("密码至少 8 位"), QStringLiteral("weak_password"));
    m_ctx.db->run(QStringLiteral("UPDATE accounts SET pw_hash = ? WHERE id = ?"),
                  {CloudCrypto::hashPassword(newPw), p.accountId});
    return CloudResponse::json(ok());
}

CloudResponse AuthCalls::changeConsolePassword(const CloudRequest &req, const QStringList &, const RequestBody &b)
{
    return changePassword(req, b, false);
}

CloudResponse AuthCalls::changeEmployeePassword(const CloudRequest &req, const QStringList &, const RequestBody &b)
{
    return changePassword(req, b, true);
}

// The pending sign-in of kind at step, by the body's pre-token (used up with consume); 401 when
// it is not one, or of another family or step.
SessionAuth::TokenRow AuthCalls::takePre(const QString &kind, const RequestBody &b, const QString &step,
                                         bool consume) const
{
    // kind and step were written into the token by continueSignIn. Matching both keeps a token
    // issued for binding a phone from being used at the SMS step, and an admin's token from
    // working on employee paths.
    auto row = m_ctx.auth->find(QStringLiteral("pre"), b.text(QStringLiteral("pre_token"), 128, true), consume);
    if (!row || row->data.value(QStringLiteral("kind")).toString() != kind ||
        row->data.value(QStringLiteral("step")).toString() != step)
        throw HttpError(401, QStringLiteral("登录步骤已过期，请重新登录"), QStringLiteral("pre_token_invalid"));
    // Time has passed since the password was checked, so an account disabled in between is stopped
    // here, before a code is sent or a session issued.
    m_ctx.auth->checkAccountActive(row->accountId);
    return *row;
}

// Can be called again for a new code, because the pre-token is only looked at.
CloudResponse AuthCalls::sendStepSms(const QString &kind, const CloudRequest &req, const QStringList &,
                                     const RequestBody &b)
{
    const auto pre = takePre(kind, b, QStringLiteral("sms"), false);
    // The number is read from the account and not taken from the request, so the code reaches only
    // the phone on file.
    const QString phone =
        m_ctx.db->scalar(QStringLiteral("SELECT phone FROM accounts WHERE id = ?"), {pre.accountId}).toString();
    m_ctx.sms->send(phone, QStringLiteral("login-step"), req.language());
    return CloudResponse::json(
        QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("phone_masked"), SmsOutbox::mask(phone)}});
}

// Second step for an untrusted device: the right code trusts the device and opens the session.
CloudResponse AuthCalls::verifyStepSms(const QString &kind, const CloudRequest &req, const QStringList &,
                                       const RequestBody &b)
{
    const QString code = b.text(QStringLiteral("code"), 16, true);
    // Looked at first and used up below, so a mistyped code leaves the pre-token valid for another
    // try.
    const auto pre = takePre(kind, b, QStringLiteral("sms"), false);
    const QString phone =
        m_ctx.db->scalar(QStringLiteral("SELECT phone FROM accounts WHERE id = ?"), {pre.accountId}).toString();
    if (!m_ctx.sms->verify(phone, QStringLiteral("login-step"), code))
        throw HttpError(400, QStringLiteral("验证码错误或已过期"), QStringLiteral("sms_invalid"));
    // Takes the token out of use before anything is granted. If it has expired or been used since
    // the first look, this throws and no session is issued.
    takePre(kind, b, QStringLiteral("sms"), true);
    QString deviceId = b.text(QStringLiteral("device_id"), 128);
    // The order is the body's device id, then the one remembered from the password step, then this
    // request's own.
    if (deviceId.isEmpty())
        deviceId = pre.deviceId.isEmpty() ? req.deviceId() : pre.deviceId;
    trustDevice(pre.accountId, deviceId, b.text(QStringLiteral("device_name"), 128));
    // Passing the pre-token's data on is what brings an employee's public key from the first
    // request to client creation.
    return CloudResponse::json(sessionReply(pre.accountId, deviceId, pre.data));
}

// Sends a code to a number the user wants to bind, for accounts that have none. Unlike in
// sendStepSms the number has to come from the request, and nothing is stored until
// verifyStepPhone.
CloudResponse AuthCalls::sendStepPhoneCode(const QString &kind, const CloudRequest &req, const QStringList &,
                                           const RequestBody &b)
{
    const QString phone = b.text(QStringLiteral("phone"), 32, true);
    if (!isMainlandPhone(phone))
        throw HttpError(400, QStringLiteral("请输入 11 位大陆手机号"), QStringLiteral("bad_phone"));
    const auto pre = takePre(kind, b, QStringLiteral("phone"), false);
    // The purpose contains the account id, for example "bind-42", which ties the code to this
    // account's sign-in. verifyStepPhone must build the same text or no code will match.
    m_ctx.sms->send(phone, QStringLiteral("bind-") + QString::number(pre.accountId), req.language());
    return CloudResponse::json(ok());
}

// Binds the phone and finishes the sign-in in one request, so no separate SMS step follows: the
// code already proved the number.
CloudResponse AuthCalls::verifyStepPhone(const QString &kind, const CloudRequest &req, const QStringList &,
                                         const RequestBody &b)
{
    const QString phone = b.text(QStringLiteral("phone"), 32, true);
    const QString code = b.text(QStringLiteral("code"), 16, true);
    const auto pre = takePre(kind, b, QStringLiteral("phone"), false);
    // The phone is sent again with the code and both are checked together, so the number stored
    // below is the one that received the SMS.
    if (!m_ctx.sms->verify(phone, QStringLiteral("bind-") + QString::number(pre.accountId), code))
        throw HttpError(400, QStringLiteral("验证码错误或已过期"), QStringLiteral("sms_invalid"));
    takePre(kind, b, QStringLiteral("phone"), true);
    // Written only after the pre-token has been used up, so a token that can no longer be redeemed
    // changes nothing. From now on continueSignIn finds a phone and uses the SMS step instead.
    m_ctx.db->run(QStringLiteral("UPDATE accounts SET phone = ? WHERE id = ?"), {phone, pre.accountId});
    QString deviceId = b.text(QStringLiteral("device_id"), 128);
    if (deviceId.isEmpty())
        deviceId = pre.deviceId.isEmpty() ? req.deviceId() : pre.deviceId;
    trustDevice(pre.accountId, deviceId, b.text(QStringLiteral("device_name"), 128));
    return CloudResponse::json(sessionReply(pre.accountId, deviceId, pre.data));
}

// The code goes to the new number, to prove that the user can receive messages there; the old
// number stays in force until verifyPhoneChange succeeds.
CloudResponse AuthCalls::sendPhoneChangeCode(bool employee, const CloudRequest &req, const QStringList &,
                                             const RequestBody &b)
{
    const Principal p = m_ctx.auth->require(req, Scope::Personal);
    if ((p.kind == QLatin1String("employee")) != employee)
        throw HttpError(403, QStringLiteral("请使用对应的账号类型修改手机号"), QStringLiteral("forbidden"));
    const QString phone = b.text(QStringLiteral("phone"), 32, true);
    if (!isMainlandPhone(phone))
        throw HttpError(400, QStringLiteral("请输入 11 位大陆手机号"), QStringLiteral("bad_phone"));
    // The "change-" prefix keeps these codes apart from the "bind-" codes of a sign-in, even for
    // the same account and phone.
    m_ctx.sms->send(phone, QStringLiteral("change-") + QString::number(p.accountId), req.language());
    return CloudResponse::json(ok());
}

// Repeats the session and family checks of the sending step, because the two requests are
// independent and nothing but the SMS code links them.
CloudResponse AuthCalls::verifyPhoneChange(bool employee, const CloudRequest &req, const QStringList &,
                                           const RequestBody &b)
{
    const Principal p = m_ctx.auth->require(req, Scope::Personal);
    if ((p.kind == QLatin1String("employee")) != employee)
        throw HttpError(403, QStringLiteral("请使用对应的账号类型修改手机号"), QStringLiteral("forbidden"));
    const QString phone = b.text(QStringLiteral("phone"), 32, true);
    const QString code = b.text(QStringLiteral("code"), 16, true);
    if (!m_ctx.sms->verify(phone, QStringLiteral("change-") + QString::number(p.accountId), code))
        throw HttpError(400, QStringLiteral("验证码错误或已过期"), QStringLiteral("sms_invalid"));
    // Future SMS steps read the phone from this column, so the new number takes effect with the
    // next code sent.
    m_ctx.db->run(QStringLiteral("UPDATE accounts SET phone = ? WHERE id = ?"), {phone, p.accountId});
    return CloudResponse::json(
        {{QStringLiteral("ok"), true}, {QStringLiteral("phone_masked"), SmsOutbox::mask(phone)}});
}
