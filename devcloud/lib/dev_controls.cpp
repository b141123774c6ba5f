/*
 * Serves the /_dev routes, through which a test reads codes, sets up server state and makes chosen
 * paths fail. The handlers check the request's fields, run SQL or call one of the stores in m_ctx,
 * and answer JSON; bad fields and missing records leave as a thrown HttpError. After an UPDATE,
 * the number of affected rows usually doubles as the existence check. injectedFault works apart
 * from the routes: it counts a request in m_asked, which requestLog reads back, and uses up the
 * faults that planFault put into m_faults. Both maps are keyed by the request path.
 */
#include "devcloud/lib/dev_controls.h"

#include "devcloud/lib/captcha_store.h"
#include "devcloud/lib/client_registry.h"
#include "devcloud/lib/cloud_context.h"
#include "devcloud/lib/cloud_crypto.h"
#include "devcloud/lib/cloud_database.h"
#include "devcloud/lib/cloud_router.h"
#include "devcloud/lib/session_auth.h"
#include "devcloud/lib/sms_outbox.h"

#include <QLoggingCategory>
#include <QSqlQuery>

Q_LOGGING_CATEGORY(lcDev, "velmora.devcloud.dev")

namespace {

QJsonObject ok()
{
    return QJsonObject{{QStringLiteral("ok"), true}};
}

// Builds the error without throwing it; callers write throw notFound(id), which keeps the end of
// the path visible where it happens.
HttpError notFound(const QString &what)
{
    return HttpError(404, what + QStringLiteral(" 不存在"), QStringLiteral("not_found"));
}

} // namespace

// Gives the response to send in place of the real one, or nullopt when the request should be
// handled normally. It has side effects: calling it twice for one request would count that request
// twice and use up two planned faults.
std::optional<CloudResponse> DevControls::injectedFault(const CloudRequest &request)
{
    // Control calls are neither counted nor made to fail. Without this, a fault planned on
    // /_dev/fault would block the very call that removes it.
    if (request.path.startsWith(QLatin1String("/_dev/")))
        return std::nullopt;
    // Paths are only those a caller chose to try; the log keeps a bounded number of them.
    if (m_asked.contains(request.path) || m_asked.size() < 4096) {
        // operator[] creates the entry the first time a path is seen, which is why the size is
        // tested before it. Once 4096 paths are held, a new path is not recorded, while those
        // already known go on being counted.
        Asked &asked = m_asked[request.path];
        ++asked.count;
        // The latest request overwrites the value of the one before. It is cut to 256 bytes
        // because its length is up to the caller, and one copy is kept per path.
        asked.acceptLanguage = request.header("accept-language").left(256);
    }
    if (m_faults.isEmpty())
        return std::nullopt;
    // The lookup is by exact path and ignores the method, so a fault planned for a path hits its
    // GET and POST requests alike.
    auto it = m_faults.find(request.path);
    if (it == m_faults.end())
        return std::nullopt;
    // Copied because the erase below may destroy the entry, while the kind and status are still
    // needed to build the response.
    const Fault f = *it;
    // With a count of 2, the first request lowers it to 1 and keeps the plan, the second lowers it
    // to 0 and removes it, and the third gets through.
    if (--it->remaining <= 0)
        m_faults.erase(it);
    qCInfo(lcDev) << "injected" << f.kind << "on" << request.path;
    // Nothing waits here; the response only carries the delay, 30000 ms or 30 seconds, for whoever
    // sends it. The planned status is not used, as the reply is a fixed 504.
    if (f.kind == QLatin1String("timeout")) {
        CloudResponse r = CloudResponse::error(504, QStringLiteral("网关超时"), QStringLiteral("timeout"));
        r.delayMs = 30000;
        return r;
    }
    // Success status with an HTML body: a client that looks at the status alone goes on to parse
    // this as JSON. The planned status is ignored here too.
    if (f.kind == QLatin1String("nonjson")) {
        CloudResponse r;
        r.status = 200;
        r.contentType = "text/html; charset=utf-8";
        r.body = "<html><body>502 Bad Gateway</body></html>";
        return r;
    }
    // What remains is kind 5xx, since planFault accepts just the three kinds. This is the one that
    // uses the planned status: 503 gives status 503 and the heading "503 Server Error".
    CloudResponse r;
    r.status = f.status;
    r.contentType = "text/html; charset=utf-8";
    r.body = "<html><body><h1>" + QByteArray::number(f.status) + " Server Error</h1></body></html>";
    return r;
}

// Binds the routes to this object, which therefore has to live as long as the router may dispatch
// to it. GET handlers read their arguments through RequestBody just as the POST ones do.
void DevControls::registerRoutes(CloudRouter &router)
{
    const QString d = QStringLiteral("/_dev");

    // These stand in for what a phone, an authenticator app or a person would supply during
    // sign-in.
    router.add(QStringLiteral("GET"), d + QStringLiteral("/sms"), this, &DevControls::smsOfPhone);
    router.add(QStringLiteral("GET"), d + QStringLiteral("/sms/last"), this, &DevControls::lastSms);
    router.add(QStringLiteral("POST"), d + QStringLiteral("/sms/reset"), this, &DevControls::resetSms);
    router.add(QStringLiteral("GET"), d + QStringLiteral("/totp"), this, &DevControls::currentTotp);
    router.add(QStringLiteral("POST"), d + QStringLiteral("/captcha/solve"), this, &DevControls::solveCaptcha);
    router.add(QStringLiteral("GET"), d + QStringLiteral("/captcha"), this, &DevControls::captchaGap);

    router.add(QStringLiteral("POST"), d + QStringLiteral("/status"), this, &DevControls::setStatus);
    router.add(QStringLiteral("POST"), d + QStringLiteral("/quota"), this, &DevControls::setQuota);
    router.add(QStringLiteral("POST"), d + QStringLiteral("/preparation"), this, &DevControls::setPreparation);
    router.add(QStringLiteral("POST"), d + QStringLiteral("/fault"), this, &DevControls::planFault);
    router.add(QStringLiteral("POST"), d + QStringLiteral("/trust-device"), this, &DevControls::trustDevice);
    router.add(QStringLiteral("POST"), d + QStringLiteral("/expire-tokens"), this, &DevControls::expireTokens);
    router.add(QStringLiteral("POST"), d + QStringLiteral("/online"), this, &DevControls::setOnline);
    router.add(QStringLiteral("GET"), d + QStringLiteral("/device"), this, &DevControls::deviceRecord);
    router.add(QStringLiteral("POST"), d + QStringLiteral("/alert"), this, &DevControls::addAlert);
    router.add(QStringLiteral("POST"), d + QStringLiteral("/wechat"), this, &DevControls::pendingWechat);
    router.add(QStringLiteral("POST"), d + QStringLiteral("/resource"), this, &DevControls::addResource);
    router.add(QStringLiteral("GET"), d + QStringLiteral("/requests"), this, &DevControls::requestLog);
    router.add(QStringLiteral("POST"), d + QStringLiteral("/name"), this, &DevControls::setName);
}

// An empty code means that none is held for the phone and becomes a 404, so a test can tell "not
// sent yet" from a real code.
CloudResponse DevControls::smsOfPhone(const CloudRequest &, const QStringList &, const RequestBody &b)
{
    const QString code = m_ctx.sms->lastCode(b.text(QStringLiteral("phone"), 32, true));
    if (code.isEmpty())
        throw HttpError(404, QStringLiteral("该手机号还没有收到验证码"), QStringLiteral("not_found"));
    return CloudResponse::json({{QStringLiteral("code"), code}});
}

// For tests that don't know which number was used: the reply names the phone along with the code.
// An empty phone in the pair means nothing was sent so far.
CloudResponse DevControls::lastSms(const CloudRequest &, const QStringList &, const RequestBody &)
{
    const auto last = m_ctx.sms->lastSent();
    if (last.first.isEmpty())
        throw HttpError(404, QStringLiteral("还没有发送过验证码"), QStringLiteral("not_found"));
    return CloudResponse::json({{QStringLiteral("phone"), last.first}, {QStringLiteral("code"), last.second}});
}

CloudResponse DevControls::resetSms(const CloudRequest &, const QStringList &, const RequestBody &b)
{
    m_ctx.sms->clearResendWindow(b.text(QStringLiteral("phone"), 32, true));
    return CloudResponse::json(ok());
}

// Computes the code from the stored secret at the time given by m_ctx.now(), so it follows the
// context's clock. The login is lowercased first and looked up among administrators only; an
// employee's login ends in the 404.
CloudResponse DevControls::currentTotp(const CloudRequest &, const QStringList &, const RequestBody &b)
{
    const QString secret =
        m_ctx.db
            ->scalar(QStringLiteral("SELECT totp_secret FROM accounts WHERE kind = 'admin' AND login = ?"),
                     {b.text(QStringLiteral("account"), 254, true).toLower()})
            .toString();
    if (secret.isEmpty())
        throw HttpError(404, QStringLiteral("该账号没有验证器"), QStringLiteral("not_found"));
    return CloudResponse::json({{QStringLiteral("code"), CloudCrypto::totpCode(secret, m_ctx.now())}});
}

// Creates a puzzle of its own, reads the answer and passes it through the ordinary verify(), so
// the token comes from the same call that checks a submitted answer. It has nothing to do with a
// puzzle already on screen; for that one, captchaGap gives the position to enter.
CloudResponse DevControls::solveCaptcha(const CloudRequest &, const QStringList &, const RequestBody &)
{
    const QJsonObject puzzle = m_ctx.captcha->create();
    const QString id = puzzle.value(QStringLiteral("id")).toString();
    const QString token = m_ctx.captcha->verify(id, m_ctx.captcha->gapX(id), 1200);
    return CloudResponse::json({{QStringLiteral("token"), token}});
}

CloudResponse DevControls::captchaGap(const CloudRequest &, const QStringList &, const RequestBody &b)
{
    const QString id = b.text(QStringLiteral("id"), 128, true);
    const int x = m_ctx.captcha->gapX(id);
    // Zero and negative positions are read as "no such puzzle", so a live puzzle must have its gap
    // at a positive x.
    if (x <= 0)
        throw HttpError(404, QStringLiteral("验证不存在或已用过"), QStringLiteral("not_found"));
    return CloudResponse::json({{QStringLiteral("x"), x}});
}

// {"target": "account"|"org"|"membership"|"device"|"client", "id" or "account", "status"}
CloudResponse DevControls::setStatus(const CloudRequest &, const QStringList &, const RequestBody &b)
{
    const QString target = b.text(QStringLiteral("target"), 32, true);
    const QString status = b.text(QStringLiteral("status"), 32, true);
    // Optional at this point because the account target names its record by "account"; the other
    // targets look theirs up by this id.
    const QString id = b.text(QStringLiteral("id"), 64);
    if (target == QLatin1String("account")) {
        if (status != QLatin1String("active") && status != QLatin1String("suspended"))
            throw HttpError(400, QStringLiteral("status 只能是 active 或 suspended"), QStringLiteral("bad_field"));
        const QString login = b.text(QStringLiteral("account"), 254, true);
        // The login is compared as given with every account and in lower case with administrators.
        // "Anna" thus finds an account stored as "Anna" and also an administrator stored as
        // "anna"; if both exist, both rows change.
        auto q = m_ctx.db->run(
            QStringLiteral("UPDATE accounts SET status = ? WHERE login = ? OR (kind = 'admin' AND login = ?)"),
            {status, login, login.toLower()});
        // SQLite counts the rows an UPDATE matched, even if the value stays the same. Suspending
        // an account that is already suspended is therefore a success, and 0 really means there is
        // no such login.
        if (q.numRowsAffected() == 0)
            throw notFound(login);
    } else if (target == QLatin1String("org")) {
        if (status != QLatin1String("active") && status != QLatin1String("suspended"))
            throw HttpError(400, QStringLiteral("status 只能是 active 或 suspended"), QStringLiteral("bad_field"));
        auto q = m_ctx.db->run(QStringLiteral("UPDATE orgs SET status = ? WHERE id = ?"),
                               {status, CloudIds::parse("org-", id)});
        if (q.numRowsAffected() == 0)
            throw notFound(id);
    } else if (target == QLatin1String("membership")) {
        static const QStringList allowed{QStringLiteral("invited"), QStringLiteral("active"),
                                         QStringLiteral("suspended"), QStringLiteral("removed")};
        if (!allowed.contains(status))
            throw HttpError(400, QStringLiteral("status 只能是 invited、active、suspended 或 removed"),
                            QStringLiteral("bad_field"));
        auto q = m_ctx.db->run(QStringLiteral("UPDATE memberships SET status = ? WHERE id = ?"),
                               {status, CloudIds::parse("mem-", id)});
        if (q.numRowsAffected() == 0)
            throw notFound(id);
        // An invitation may be given an end, e.g. one in the past.
        const QString expires = b.text(QStringLiteral("expires_at"), 32);
        // Without the field the stored expiry stays as it was; there is no value here that clears
        // it.
        if (!expires.isEmpty()) {
            // The time is converted to UTC before it is stored: 2030-01-01T08:00:00+08:00 becomes
            // 2030-01-01T00:00:00Z. A time given without an offset is taken as the server's local
            // time.
            const QDateTime at = QDateTime::fromString(expires, Qt::ISODate);
            if (!at.isValid())
                throw HttpError(400, QStringLiteral("expires_at 必须是 ISO-8601 时间"), QStringLiteral("bad_field"));
            m_ctx.db->run(QStringLiteral("UPDATE memberships SET expires_at = ? WHERE id = ?"),
                          {at.toUTC().toString(Qt::ISODate), CloudIds::parse("mem-", id)});
        }
    } else if (target == QLatin1String("device") || target == QLatin1String("client")) {
        if (status != QLatin1String("active") && status != QLatin1String("suspended"))
            throw HttpError(400, QStringLiteral("status 只能是 active 或 suspended"), QStringLiteral("bad_field"));
        // From here on the prefix of the id decides which table is meant, not the target: "device"
        // and "client" share this branch, and cl-7 reaches client 7 under either name.
        const qint64 clientId = CloudIds::parse("cl-", id);
        const qint64 gatewayId = CloudIds::parse("gw-", id);
        if (clientId > 0) {
            // setStatus() is called without looking at a result, so existence has to be checked
            // first. Revoked clients count as gone, which keeps this route from making one active
            // again.
            if (!m_ctx.db->row(QStringLiteral("SELECT id FROM clients WHERE id = ? AND status <> 'revoked'"),
                               {clientId}))
                throw notFound(id);
            m_clients.setStatus(clientId, status);
        } else if (gatewayId > 0) {
            // A gateway that no organization holds is treated as not found, as it is in setOnline.
            auto q = m_ctx.db->run(QStringLiteral("UPDATE devices SET status = ? WHERE id = ? AND org_id IS NOT NULL"),
                                   {status, gatewayId});
            if (q.numRowsAffected() == 0)
                throw notFound(id);
        } else {
            throw notFound(id);
        }
    } else {
        throw HttpError(400, QStringLiteral("target 只能是 account、org、membership、device 或 client"),
                        QStringLiteral("bad_field"));
    }
    qCInfo(lcDev) << "status of" << target << "set to" << status;
    return CloudResponse::json(ok());
}

// {"org_id", "quota": "account"|"device"|""}
CloudResponse DevControls::setQuota(const CloudRequest &, const QStringList &, const RequestBody &b)
{
    const QString quota = b.text(QStringLiteral("quota"), 16);
    if (!quota.isEmpty() && quota != QLatin1String("account") && quota != QLatin1String("device"))
        throw HttpError(400, QStringLiteral("quota 只能是 account、device 或空"), QStringLiteral("bad_field"));
    const QString org = b.text(QStringLiteral("org_id"), 32, true);
    // No accounts or devices are counted here; the choice is just written to the organization's
    // row, replacing an earlier one.
    auto q = m_ctx.db->run(QStringLiteral("UPDATE orgs SET quota_error = ? WHERE id = ?"),
                           {quota, CloudIds::parse("org-", org)});
    if (q.numRowsAffected() == 0)
        throw notFound(org);
    return CloudResponse::json(ok());
}

// {"org_id", "state": "none"|"preparing"|"ready"}: "none" makes the next configuration request start a preparation.
CloudResponse DevControls::setPreparation(const CloudRequest &, const QStringList &, const RequestBody &b)
{
    const QString state = b.text(QStringLiteral("state"), 16, true);
    if (state != QLatin1String("none") && state != QLatin1String("preparing") && state != QLatin1String("ready"))
        throw HttpError(400, QStringLiteral("state 只能是 none、preparing 或 ready"), QStringLiteral("bad_field"));
    const QString org = b.text(QStringLiteral("org_id"), 32, true);
    // The start time is rewritten for every state, so setting "preparing" again starts its clock
    // afresh. It is in milliseconds, unlike the token and trusted-device times in this class,
    // which are in seconds.
    auto q = m_ctx.db->run(QStringLiteral("UPDATE orgs SET prep_state = ?, prep_started_at = ? WHERE id = ?"),
                           {state, m_ctx.now().toMSecsSinceEpoch(), CloudIds::parse("org-", org)});
    if (q.numRowsAffected() == 0)
        throw notFound(org);
    return CloudResponse::json(ok());
}

// {"path": "/api/v1/...", "count": N, "kind": "5xx"|"timeout"|"nonjson", "status": 500..599}
CloudResponse DevControls::planFault(const CloudRequest &, const QStringList &, const RequestBody &b)
{
    const QString path = b.text(QStringLiteral("path"), 512, true);
    const QString kind = b.text(QStringLiteral("kind"), 16, true);
    if (kind != QLatin1String("5xx") && kind != QLatin1String("timeout") && kind != QLatin1String("nonjson"))
        throw HttpError(400, QStringLiteral("kind 只能是 5xx、timeout 或 nonjson"), QStringLiteral("bad_field"));
    // injectedFault compares whole request paths, which start with a slash, so a plan without one
    // would sit there and never match.
    if (!path.startsWith(QLatin1Char('/')))
        throw HttpError(400, QStringLiteral("path 必须以 / 开头"), QStringLiteral("bad_field"));
    const int count = int(b.integer(QStringLiteral("count"), 0, 1000, 1));
    const int status = int(b.integer(QStringLiteral("status"), 500, 599, 500));
    // A path has one plan at a time: a new one replaces the old and its remaining count, so 3 left
    // followed by a count of 2 leaves 2, not 5. Count 0 withdraws the plan, and a missing count
    // means 1. The status is stored for every kind, though only 5xx uses it.
    if (count == 0)
        m_faults.remove(path);
    else
        m_faults.insert(path, Fault{kind, status, count});
    return CloudResponse::json(ok());
}

// {"account", "device_id", "days_ago"?}: marks a device as verified (that many days ago) so
// sign-in skips the SMS step until the verification is 30 days old.
CloudResponse DevControls::trustDevice(const CloudRequest &, const QStringList &, const RequestBody &b)
{
    const QString login = b.text(QStringLiteral("account"), 254, true);
    const QString device = b.text(QStringLiteral("device_id"), 128, true);
    const qint64 daysAgo = b.integer(QStringLiteral("days_ago"), 0, 3650, 0);
    // Uses the same two-way login match as setStatus, so more than one account can come back; the
    // device is then marked for each of them.
    const QJsonArray ids =
        m_ctx.db->rows(QStringLiteral("SELECT id FROM accounts WHERE login = ? OR (kind = 'admin' AND login = ?)"),
                       {login, login.toLower()});
    if (ids.isEmpty())
        throw notFound(login);
    // REPLACE lets a repeated call move the date of an existing mark instead of failing on it. For
    // example, days_ago 31 stores now minus 2,678,400 seconds, which is past the 30 days, so
    // sign-in asks for the SMS code again.
    for (const auto &r : ids)
        m_ctx.db->run(QStringLiteral(
                          "INSERT OR REPLACE INTO trusted_devices(account_id, device_id, verified_at) VALUES(?, ?, ?)"),
                      {r.toObject().value(QStringLiteral("id")).toInteger(), device,
                       m_ctx.now().toSecsSinceEpoch() - daysAgo * 24 * 3600});
    return CloudResponse::json(ok());
}

// {"account", "purpose": "session"|"membership"|""}: the account's tokens of that kind (all
// when empty) expire now.
CloudResponse DevControls::expireTokens(const CloudRequest &, const QStringList &, const RequestBody &b)
{
    const QString login = b.text(QStringLiteral("account"), 254, true);
    const QString purpose = b.text(QStringLiteral("purpose"), 16);
    if (!purpose.isEmpty() && purpose != QLatin1String("session") && purpose != QLatin1String("membership"))
        throw HttpError(400, QStringLiteral("purpose 只能是 session、membership 或空"), QStringLiteral("bad_field"));
    // The purpose is bound twice, once to test for empty and once to compare. The outer
    // parentheses matter: AND binds tighter than OR, and without them the account condition would
    // apply to the last alternative only, expiring other accounts' tokens. Empty covers the two
    // named purposes, not tokens issued for anything else. The new expiry lies one second in the
    // past, so it counts as over even where the exact second would still be accepted.
    auto q = m_ctx.db->run(
        QStringLiteral(
            "UPDATE tokens SET expires_at = ? WHERE (? = '' AND purpose IN ('session', 'membership') OR purpose = ?)"
            " AND account_id IN (SELECT id FROM accounts WHERE login = ? OR (kind = 'admin' AND login = ?))"),
        {m_ctx.now().toSecsSinceEpoch() - 1, purpose, purpose, login, login.toLower()});
    // An unknown account is not an error here, it just gives 0. The number includes matching
    // tokens that had expired before.
    return CloudResponse::json({{QStringLiteral("ok"), true}, {QStringLiteral("expired"), q.numRowsAffected()}});
}

// {"online": bool, "id": "gw-N"|"cl-N"}: a gateway or client coming online or going away.
CloudResponse DevControls::setOnline(const CloudRequest &, const QStringList &, const RequestBody &b)
{
    const QString id = b.text(QStringLiteral("id"), 64, true);
    const bool online = b.boolean(QStringLiteral("online"), true);
    // A positive number means a gateway id; anything else is tried as a client. In the gateway
    // UPDATE, SQL evaluates every right-hand side against the old row, so each CASE still sees
    // awaiting_first_online although state is set in the same statement. A waiting gateway
    // reserved to site 3 that comes online gets state '', site 3 and no reservation; going offline
    // later makes it 'offline' and keeps the site. The flag is bound once for the column and once
    // per CASE WHEN, so a new CASE needs another value in the list, in order. last_seen_at also
    // moves when going offline.
    qint64 n = CloudIds::parse("gw-", id);
    // A claimed gateway's first time online puts it into the site it was reserved to; until then
    // it stays awaiting, whatever it reports.
    QSqlQuery q =
        n > 0
            ? m_ctx.db->run(
                  QStringLiteral(
                      "UPDATE devices SET online = ?,"
                      " state = CASE WHEN ? THEN '' WHEN state = 'awaiting_first_online' THEN state ELSE 'offline' END,"
                      " site_id = CASE WHEN ? AND state = 'awaiting_first_online' THEN prebind_site_id ELSE site_id "
                      "END,"
                      " prebind_site_id = CASE WHEN ? AND state = 'awaiting_first_online' THEN NULL ELSE "
                      "prebind_site_id END,"
                      " prebind_at = CASE WHEN ? AND state = 'awaiting_first_online' THEN NULL ELSE prebind_at END,"
                      " last_seen_at = ? WHERE id = ? AND org_id IS NOT NULL"),
                  {online ? 1 : 0, online, online, online, online, m_ctx.nowIso(), n})
            : m_ctx.db->run(QStringLiteral("UPDATE clients SET online = ?, last_seen_at = ? WHERE id = ?"),
                            {online ? 1 : 0, m_ctx.nowIso(), CloudIds::parse("cl-", id)});
    if (q.numRowsAffected() == 0)
        throw notFound(id);
    return CloudResponse::json(ok());
}

// ?sn=SN: a gateway as the service keeps it, whichever organization holds it (or none), with the
// number of Wake-on-LAN commands it was sent.
CloudResponse DevControls::deviceRecord(const CloudRequest &, const QStringList &, const RequestBody &b)
{
    const QString sn = b.text(QStringLiteral("sn"), 64, true);
    // sites is joined twice, for the current site and the reserved one. They have to be LEFT
    // joins: a gateway with neither, such as an unclaimed one, would otherwise drop out and be
    // reported as missing.
    const auto d = m_ctx.db->row(
        QStringLiteral("SELECT d.id, d.org_id, d.status, d.state, d.online, d.wol_count, s.name AS site_name,"
                       " p.name AS prebind_site_name FROM devices d LEFT JOIN sites s ON s.id = d.site_id"
                       " LEFT JOIN sites p ON p.id = d.prebind_site_id WHERE d.sn = ?"),
        {sn});
    if (!d)
        throw notFound(sn);
    // "claimed" tests whether the org_id key is present, not its value, and so depends on row()
    // leaving NULL columns out of the object. A missing site name comes out as an empty string.
    QJsonObject out{{QStringLiteral("id"), CloudIds::make("gw-", d->value(QStringLiteral("id")).toInteger())},
                    {QStringLiteral("sn"), sn},
                    {QStringLiteral("claimed"), d->contains(QStringLiteral("org_id"))},
                    {QStringLiteral("status"), d->value(QStringLiteral("status")).toString()},
                    {QStringLiteral("state"), d->value(QStringLiteral("state")).toString()},
                    {QStringLiteral("online"), d->value(QStringLiteral("online")).toBool()},
                    {QStringLiteral("wol_count"), d->value(QStringLiteral("wol_count")).toInteger()},
                    {QStringLiteral("site_name"), d->value(QStringLiteral("site_name")).toString()},
                    {QStringLiteral("prebind_site_name"), d->value(QStringLiteral("prebind_site_name")).toString()}};
    return CloudResponse::json(out);
}

// A WeChat sign-in that found no bound account: the state and poll token of the binding.
CloudResponse DevControls::pendingWechat(const CloudRequest &, const QStringList &, const RequestBody &)
{
    // The state is stored with only the hash of the poll token; the token itself appears in this
    // reply and can't be read back later. The openid is random on each call, so it acts as a
    // WeChat user whom no account is bound to.
    const QString poll = CloudCrypto::randomToken();
    const QString state = m_ctx.auth->issue(QStringLiteral("wechat"), 0, 0, 600,
                                            {{QStringLiteral("poll_hash"), CloudCrypto::tokenHash(poll)},
                                             {QStringLiteral("openid"), CloudCrypto::randomToken().left(16)}});
    return CloudResponse::json({{QStringLiteral("state"), state}, {QStringLiteral("poll_token"), poll}});
}

// {"org_id", "name", "protocol", "host", "port", "path"?, "site_id"?, "note"?}: a business resource
// of that organization; its id in the reply.
CloudResponse DevControls::addResource(const CloudRequest &, const QStringList &, const RequestBody &b)
{
    const qint64 org = CloudIds::parse("org-", b.text(QStringLiteral("org_id"), 32, true));
    // An INSERT has no affected-rows check to lean on as the updates do, so the organization is
    // looked up first to give a clear 404.
    if (!m_ctx.db->row(QStringLiteral("SELECT id FROM orgs WHERE id = ?"), {org}))
        throw notFound(b.text(QStringLiteral("org_id"), 32));
    const QString site = b.text(QStringLiteral("site_id"), 32);
    // A null QVariant is bound as NULL, which means a resource without a site; parsing the empty
    // id would store a number instead.
    const QVariant siteId = site.isEmpty() ? QVariant() : QVariant(CloudIds::parse("site-", site));
    const QString path = b.text(QStringLiteral("path"), 512);
    // A missing path is stored as "/" and a missing port as 80.
    const qint64 id = m_ctx.db->insert(
        QStringLiteral("INSERT INTO resources(org_id, name, protocol, host, port, path, site_id, note) "
                       "VALUES(?, ?, ?, ?, ?, ?, ?, ?)"),
        {org, b.text(QStringLiteral("name"), 128, true), b.text(QStringLiteral("protocol"), 16, true),
         b.text(QStringLiteral("host"), 254, true), b.integer(QStringLiteral("port"), 1, 65535, 80),
         path.isEmpty() ? QStringLiteral("/") : path, siteId, b.text(QStringLiteral("note"), 256)});
    return CloudResponse::json({{QStringLiteral("ok"), true}, {QStringLiteral("id"), CloudIds::make("res-", id)}});
}

// {"org_id", "severity", "kind", "message"?, "minutes_ago"?}: an open alert of that organization,
// opened that many minutes ago (default 0; negative: in the future).
CloudResponse DevControls::addAlert(const CloudRequest &, const QStringList &, const RequestBody &b)
{
    const qint64 org = CloudIds::parse("org-", b.text(QStringLiteral("org_id"), 32, true));
    if (!m_ctx.db->row(QStringLiteral("SELECT id FROM orgs WHERE id = ?"), {org}))
        throw notFound(b.text(QStringLiteral("org_id"), 32));
    // The range runs from one day ahead (-1440 minutes) to 365 days back (525600 minutes).
    const qint64 minutesAgo = b.integer(QStringLiteral("minutes_ago"), -1440, 525600, 0);
    const QString message = b.text(QStringLiteral("message"), 256);
    // The sign is turned around for addSecs: minutes_ago 90 adds -5400 seconds, and -5 adds 300,
    // five minutes ahead. An empty message is stored as NULL, not as empty text.
    const qint64 id = m_ctx.db->insert(
        QStringLiteral("INSERT INTO alerts(org_id, severity, kind, message, opened_at) VALUES(?, ?, ?, ?, ?)"),
        {org, b.text(QStringLiteral("severity"), 16, true), b.text(QStringLiteral("kind"), 64, true),
         message.isEmpty() ? QVariant() : QVariant(message),
         m_ctx.now().addSecs(-60 * minutesAgo).toString(Qt::ISODate)});
    // Alert ids go out as bare numbers without a prefix, the form in which setName takes them.
    return CloudResponse::json({{QStringLiteral("ok"), true}, {QStringLiteral("id"), id}});
}

// ?path=P: {"count": requests received on P, "accept_language": what the last one asked for}.
CloudResponse DevControls::requestLog(const CloudRequest &, const QStringList &, const RequestBody &b)
{
    // value() returns a default entry for a path not seen and, unlike operator[], doesn't insert
    // one, so asking uses up none of the 4096 places. Requests answered with a planned fault are
    // included, since injectedFault counts before it looks for a fault.
    const Asked asked = m_asked.value(b.text(QStringLiteral("path"), 512, true));
    return CloudResponse::json({{QStringLiteral("count"), asked.count},
                                {QStringLiteral("accept_language"), QString::fromLatin1(asked.acceptLanguage)}});
}

// {"target": "member"|"client"|"site"|"device"|"alert"|"resource"|"rule", "id", "name"}: gives that
// record any name of up to 1000 characters, past the lengths the console's forms accept (names made by
// other tools or older versions of the service), for tests of what screens do with such names.
CloudResponse DevControls::setName(const CloudRequest &, const QStringList &, const RequestBody &b)
{
    // One row per kind of record. Each statement must take the name as its first parameter and the
    // numeric id as its second, because they are all run by the same call below.
    struct Target {
        const char *name;
        const char *prefix;
        const char *sql;
    };
    // An empty prefix marks records whose ids are plain numbers. For alerts it is the message that
    // gets replaced, and "member" reaches employees only, so an administrator's usr- id ends in a
    // 404.
    static const Target targets[] = {
        {"member", "usr-", "UPDATE accounts SET display_name = ? WHERE id = ? AND kind = 'employee'"},
        {"client", "cl-", "UPDATE clients SET name = ? WHERE id = ?"},
        {"site", "site-", "UPDATE sites SET name = ? WHERE id = ?"},
        {"device", "gw-", "UPDATE devices SET display_name = ? WHERE id = ?"},
        {"alert", "", "UPDATE alerts SET message = ? WHERE id = ?"},
        {"resource", "res-", "UPDATE resources SET name = ? WHERE id = ?"},
        {"rule", "acl-", "UPDATE acl_rules SET name = ? WHERE id = ?"},
    };
    const QString target = b.text(QStringLiteral("target"), 16, true);
    const QString id = b.text(QStringLiteral("id"), 32, true);
    const QString name = b.text(QStringLiteral("name"), 1000, true);
    for (const Target &t : targets) {
        if (target != QLatin1String(t.name))
            continue;
        bool numeric = false;
        // For an alert, "17" gives 17, while "cl-17" fails to convert and is a 404. With a prefix,
        // numeric stays false because toLongLong isn't called, which is why the next test looks at
        // the prefix again.
        const qint64 key = *t.prefix ? CloudIds::parse(t.prefix, id) : id.toLongLong(&numeric);
        if (!*t.prefix && !numeric)
            throw notFound(id);
        QSqlQuery q = m_ctx.db->run(QString::fromLatin1(t.sql), {name, key});
        if (q.numRowsAffected() == 0)
            throw notFound(id);
        return CloudResponse::json(ok());
    }
    // Reached only when no row of the table has this target, since a matching one either returns
    // or throws inside the loop.
    throw HttpError(400, QStringLiteral("target 不支持"), QStringLiteral("bad_field"));
}
