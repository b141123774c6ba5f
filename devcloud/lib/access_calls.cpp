/*
 * Answers the HTTP calls for an account's organizations, access clients, business resources and
 * heartbeats. registerRoutes ties each path to a handler; a handler resolves the caller to a
 * Principal, checks the request against the stored state, and refuses by throwing HttpError with a
 * status, a message and a short code. The Principal's organization or account scopes the queries,
 * and selectOrganization issues the token for acting as a membership. An employee must fetch a
 * configuration before sending heartbeats, because heartbeat updates a client row and does not
 * create one.
 */
#include "devcloud/lib/access_calls.h"

#include "devcloud/lib/access_node.h"
#include "devcloud/lib/client_registry.h"
#include "devcloud/lib/cloud_context.h"
#include "devcloud/lib/cloud_crypto.h"
#include "devcloud/lib/cloud_database.h"
#include "devcloud/lib/cloud_router.h"
#include "devcloud/lib/console_calls.h"
#include "devcloud/lib/session_auth.h"

#include <QLoggingCategory>
#include <QRegularExpression>

Q_LOGGING_CATEGORY(lcAccess, "velmora.devcloud.access")

namespace {

using Scope = SessionAuth::Scope;

QJsonObject ok()
{
    return QJsonObject{{QStringLiteral("ok"), true}};
}

// Lower-cases the value first, so "MacOS" becomes "macos", and takes an empty one as "windows".
// The result is compared with clients.platform in the queries below, so one spelling per platform
// is what keeps a computer matched to its row.
QString platformOf(const RequestBody &b)
{
    QString platform = b.text(QStringLiteral("platform"), 16).toLower();
    if (platform.isEmpty())
        platform = QStringLiteral("windows");
    static const QStringList known{QStringLiteral("windows"), QStringLiteral("macos"), QStringLiteral("linux"),
                                   QStringLiteral("android"), QStringLiteral("ios")};
    if (!known.contains(platform))
        throw HttpError(400, QStringLiteral("不支持的平台"), QStringLiteral("bad_platform"));
    return platform;
}

} // namespace

// Handlers that read params[0] depend on the {} in their path: the select, answer and conf routes.
// Changing one of these paths means changing the handler's use of params with it.
void AccessCalls::registerRoutes(CloudRouter &router)
{
    const QString v = QStringLiteral("/api/v1");
    const QString c = QStringLiteral("/api/v1/console");

    router.add(QStringLiteral("GET"), v + QStringLiteral("/account/organizations"), this,
               &AccessCalls::listOrganizations);
    router.add(QStringLiteral("POST"), v + QStringLiteral("/account/organizations/{}/select"), this,
               &AccessCalls::selectOrganization);
    router.add(QStringLiteral("POST"), v + QStringLiteral("/account/invitations/{}/answer"), this,
               &AccessCalls::answerInvitation);

    router.add(QStringLiteral("GET"), v + QStringLiteral("/users/me/wg-config"), this, &AccessCalls::employeeConfig,
               {true});

    router.add(QStringLiteral("POST"), c + QStringLiteral("/clients"), this, &AccessCalls::createAccessClient);
    router.add(QStringLiteral("GET"), c + QStringLiteral("/clients/{}/conf"), this, &AccessCalls::accessClientConfig);

    router.add(QStringLiteral("GET"), v + QStringLiteral("/account/resources"), this, &AccessCalls::listResources);
    router.add(QStringLiteral("GET"), v + QStringLiteral("/account/resource-checks"), this,
               &AccessCalls::listResourceChecks);
    router.add(QStringLiteral("POST"), v + QStringLiteral("/account/resource-checks"), this,
               &AccessCalls::recordResourceCheck);

    router.add(QStringLiteral("GET"), v + QStringLiteral("/users/me/serial-devices"), this,
               &AccessCalls::employeeSerialDevices);
    router.add(QStringLiteral("POST"), v + QStringLiteral("/server-client/heartbeat"), this, &AccessCalls::heartbeat);
}

// Puts two sources together: the identity comes from the session's Principal, with only the
// organization's name looked up, and the memberships come from the database by account.
CloudResponse AccessCalls::listOrganizations(const CloudRequest &req, const QStringList &, const RequestBody &)
{
    const Principal p = m_ctx.auth->require(req, Scope::Personal);
    const QJsonObject identity{
        {QStringLiteral("org_id"), CloudIds::make("org-", p.accountOrgId)},
        {QStringLiteral("org_name"),
         m_ctx.db->scalar(QStringLiteral("SELECT name FROM orgs WHERE id = ?"), {p.accountOrgId}).toString()},
        {QStringLiteral("kind"), p.kind},
        {QStringLiteral("account"), p.login},
        {QStringLiteral("display_name"), p.displayName},
        {QStringLiteral("role"), p.role},
    };
    // Invited memberships are listed too, with their expiry, so that a pending invitation can be
    // shown and answered. The LEFT JOIN keeps a membership that has no site; its site_name is then
    // null. The ids are built as "mem-7" for row 7, the form that selectOrganization and
    // answerInvitation parse.
    const QJsonArray memberships = m_ctx.db->rows(
        QStringLiteral(
            "SELECT 'mem-' || m.id AS id, a.login AS account, m.display_name AS display_name, 'org-' || m.org_id AS "
            "org_id,"
            " o.name AS org_name, s.name AS site_name,"
            " m.status AS status, m.expires_at AS expires_at FROM memberships m JOIN accounts a ON a.id = m.account_id"
            " JOIN orgs o ON o.id = m.org_id LEFT JOIN sites s ON s.id = m.site_id"
            " WHERE m.account_id = ? AND m.status <> 'removed' ORDER BY m.id"),
        {p.accountId});
    return CloudResponse::json({{QStringLiteral("identity"), identity}, {QStringLiteral("memberships"), memberships}});
}

// Exchanges a personal session for a token of one membership. The lookup asks for the caller's
// account as well as the id, so another account's membership gives the same 404 as one that does
// not exist.
CloudResponse AccessCalls::selectOrganization(const CloudRequest &req, const QStringList &params, const RequestBody &b)
{
    const Principal p = m_ctx.auth->require(req, Scope::Personal);
    b.text(QStringLiteral("platform"), 16);
    const qint64 id = CloudIds::parse("mem-", params[0]);
    const auto m =
        m_ctx.db->row(QStringLiteral("SELECT 'mem-' || m.id AS id, m.status AS status, m.display_name AS display_name,"
                                     " o.name AS org_name, 'org-' || o.id AS org_id, o.status AS org_status"
                                     " FROM memberships m JOIN orgs o ON o.id = m.org_id"
                                     " WHERE m.id = ? AND m.account_id = ? AND m.status <> 'removed'"),
                      {id, p.accountId});
    if (!m)
        throw HttpError(404, QStringLiteral("企业身份不存在"), QStringLiteral("membership_not_found"));
    const QString status = m->value(QStringLiteral("status")).toString();
    // Tested before the general check below; otherwise someone with an unanswered invitation would
    // be told that the membership was revoked.
    if (status == QLatin1String("invited"))
        throw HttpError(409, QStringLiteral("请先接受该企业的邀请"), QStringLiteral("invitation_pending"));
    if (status != QLatin1String("active"))
        throw HttpError(403, QStringLiteral("您在该企业的成员身份已被停用或移除"),
                        QStringLiteral("membership_revoked"));
    // An active membership is not enough: the organization itself must be active, or no token is
    // issued.
    if (m->value(QStringLiteral("org_status")).toString() != QLatin1String("active"))
        throw HttpError(403, QStringLiteral("企业已停用，请联系管理员"), QStringLiteral("org_suspended"));
    // org_status was selected only for the check above and is taken out of the reply.
    QJsonObject membership = *m;
    membership.remove(QStringLiteral("org_status"));
    // Comes after all the checks, since the token is what lets the caller act in the organization.
    // It is issued for the account together with the membership's row id, and with the device id
    // of this request.
    const QString token =
        m_ctx.auth->issue(QStringLiteral("membership"), p.accountId, id, SessionAuth::kSessionTtl, {}, req.deviceId());
    return CloudResponse::json({{QStringLiteral("membership"), membership}, {QStringLiteral("token"), token}});
}

// Moves a membership from invited to active or removed. Only the invited state can be answered, so
// a second answer finds nothing to change and gets a 404.
CloudResponse AccessCalls::answerInvitation(const CloudRequest &req, const QStringList &params, const RequestBody &b)
{
    const Principal p = m_ctx.auth->require(req, Scope::Personal);
    // A missing field must not be read as false, which would decline the invitation for good.
    if (!b.has(QStringLiteral("accept")))
        throw HttpError(400, QStringLiteral("缺少字段 accept"), QStringLiteral("missing_field"));
    const bool accept = b.boolean(QStringLiteral("accept"));
    const qint64 id = CloudIds::parse("mem-", params[0]);
    const auto m =
        m_ctx.db->row(QStringLiteral("SELECT status, expires_at FROM memberships WHERE id = ? AND account_id = ?"),
                      {id, p.accountId});
    // An unknown id, another account's invitation and one already answered all get the same reply.
    if (!m || m->value(QStringLiteral("status")).toString() != QLatin1String("invited"))
        throw HttpError(404, QStringLiteral("邀请不存在或已处理"), QStringLiteral("invitation_not_found"));
    // Expiry stops accepting only; an expired invitation can still be declined. The two times are
    // compared as text, so expires_at has to be stored in the format that nowIso gives, where text
    // order is time order.
    if (accept && m->value(QStringLiteral("expires_at")).toString() < m_ctx.nowIso())
        throw HttpError(410, QStringLiteral("邀请已过期，请联系对方重新邀请"), QStringLiteral("invitation_expired"));
    // Accepting makes the membership selectable in selectOrganization; declining hides it from
    // listOrganizations, which leaves out removed rows. The expiry is cleared in both cases, as it
    // applies to the open invitation only.
    m_ctx.db->run(QStringLiteral("UPDATE memberships SET status = ?, expires_at = NULL WHERE id = ?"),
                  {accept ? QStringLiteral("active") : QStringLiteral("removed"), id});
    return CloudResponse::json(ok());
}

// The employee's (or a membership's) configuration for this computer.
CloudResponse AccessCalls::employeeConfig(const CloudRequest &req, const QStringList &, const RequestBody &b)
{
    const Principal p = m_ctx.auth->require(req, Scope::Account);
    // Console sessions are turned away here because administrators' clients have kind 'admin' and
    // are made by createAccessClient, while this handler works on kind 'employee'.
    if (p.isConsole())
        throw HttpError(403, QStringLiteral("管理员请在「接入」页生成本机接入配置"), QStringLiteral("forbidden"));
    const QString platform = platformOf(b);
    const QString pub = b.text(QStringLiteral("public_key"), 64);
    // An empty key is let through at this point: the client's row may already hold one, which is
    // checked after ensureClient.
    if (!pub.isEmpty() && !CloudCrypto::isWireGuardKey(pub))
        throw HttpError(400, QStringLiteral("公钥格式不正确"), QStringLiteral("bad_public_key"));
    m_clients.requireQuota(p.orgId, {});
    const auto existing = m_ctx.db->row(
        QStringLiteral("SELECT status FROM clients WHERE org_id = ? AND account_id = ? AND kind = 'employee'"
                       " AND platform = ? AND status <> 'revoked'"),
        {p.orgId, p.accountId, platform});
    // A client that exists but is not active is refused before ensureClient is reached, so asking
    // again cannot give it a new key. Revoked rows are left out of the query and do not block a
    // new request.
    if (existing)
        ClientRegistry::requireClientActive(*existing);
    m_clients.requirePrepared(p.orgId);
    // A membership can carry its own display name for the person; without one, the account's name
    // is used.
    const QString name = (p.isMembership() && !p.membershipName.isEmpty() ? p.membershipName : p.displayName);
    const QJsonObject client =
        m_clients.ensureClient(p.orgId, p.accountId, QStringLiteral("employee"), platform, name, p.login, pub);
    // Looks at the client's row and not at the request, so a call without a key succeeds when a
    // key is already stored.
    if (client.value(QStringLiteral("wg_public_key")).toString().isEmpty())
        throw HttpError(400, QStringLiteral("请提供本机公钥"), QStringLiteral("public_key_required"));
    QJsonObject record = m_clients.configRecord(client);
    record.insert(QStringLiteral("client_id"), client.value(QStringLiteral("id")));
    return CloudResponse::json({{QStringLiteral("code"), 200}, {QStringLiteral("data"), record}});
}

// An administrator's access client: the service makes the key pair and hands out the text once.
CloudResponse AccessCalls::createAccessClient(const CloudRequest &req, const QStringList &, const RequestBody &b)
{
    // Making or re-keying a client hands out a working configuration: managers only.
    const Principal p = m_ctx.auth->requireManager(req);
    const QString platform = platformOf(b);
    QString name = b.text(QStringLiteral("name"), 64);
    QString owner = b.text(QStringLiteral("owner"), 64);
    if (name.isEmpty())
        name = QStringLiteral("本机");
    // With the login as the default, an administrator who gives no owner comes back to the same
    // client on each platform instead of adding another one.
    if (owner.isEmpty())
        owner = p.login;
    // An owner names only the caller's own clients: another administrator's client is never
    // re-keyed (and its configuration never handed out) because its owner text was given.
    const QVariant foreign = m_ctx.db->scalar(
        QStringLiteral("SELECT id FROM clients WHERE org_id = ? AND kind = 'admin' AND owner = ? AND platform = ?"
                       " AND status <> 'revoked' AND account_id IS NOT ? LIMIT 1"),
        {p.orgId, owner, platform, p.accountId});
    // IS NOT treats null as an ordinary value, so a client with no account also counts as foreign.
    // With <> the comparison would give null and such a client would be missed.
    if (foreign.isValid())
        throw HttpError(403, QStringLiteral("该名称的接入终端属于其他管理员"), QStringLiteral("client_not_yours"));
    m_clients.requireQuota(p.orgId, QStringLiteral("device"));
    m_clients.requirePrepared(p.orgId);
    // One client per owner and platform: generating again replaces the key of the old one.
    const QVariant existing = m_ctx.db->scalar(
        QStringLiteral("SELECT id FROM clients WHERE org_id = ? AND kind = 'admin' AND owner = ?"
                       " AND platform = ? AND account_id = ? AND status <> 'revoked' ORDER BY id LIMIT 1"),
        {p.orgId, owner, platform, p.accountId});
    // The query above leaves out revoked clients only, so the row found may still be inactive. Its
    // status is checked before a key is made, and a client that is not active is not re-keyed.
    if (existing.isValid()) {
        const auto row = m_ctx.db->row(QStringLiteral("SELECT status FROM clients WHERE id = ?"), {existing});
        if (row)
            ClientRegistry::requireClientActive(*row);
    }
    const auto kp = CloudCrypto::generateWireGuardKeyPair();
    QJsonObject client;
    // Re-keying keeps the row, and with it the client's id, and allocates no new address; a first
    // request takes a free overlay address and inserts a row.
    if (existing.isValid()) {
        m_ctx.db->run(QStringLiteral("UPDATE clients SET name = ? WHERE id = ?"), {name, existing});
        m_clients.setKey(existing.toLongLong(), kp.publicKey);
        client = m_clients.clientRow(p.orgId, existing.toLongLong());
    } else {
        const QString ip = m_clients.allocateOverlay(p.orgId);
        // The row starts with an empty key and setKey fills it in, so both branches set the key
        // the same way. Until then AccessNode leaves the row out of its peers and rules, because
        // its queries ask for a non-empty key.
        const qint64 id = m_ctx.db->insert(
            QStringLiteral("INSERT INTO clients(org_id, kind, account_id, name, platform, owner, wg_public_key,"
                           " overlay_ip, status, created_at) VALUES(?, 'admin', ?, ?, ?, ?, '', ?, 'active', ?)"),
            {p.orgId, p.accountId, name, platform, owner, ip, m_ctx.nowIso()});
        m_clients.setKey(id, kp.publicKey);
        client = m_clients.clientRow(p.orgId, id);
    }
    // client was read back after setKey, so the record is built from the row as it now stands.
    const QJsonObject record = m_clients.configRecord(client);
    // Fields are picked by name, so other columns of the client's row do not reach the reply.
    QJsonObject shown{{QStringLiteral("id"), client.value(QStringLiteral("id"))},
                      {QStringLiteral("name"), client.value(QStringLiteral("name"))},
                      {QStringLiteral("wg_public_key"), client.value(QStringLiteral("wg_public_key"))},
                      {QStringLiteral("platform"), client.value(QStringLiteral("platform"))},
                      {QStringLiteral("owner"), client.value(QStringLiteral("owner"))},
                      {QStringLiteral("overlay_ip"), client.value(QStringLiteral("overlay_ip"))}};
    // The private key exists only in this reply; the service keeps the public half.
    return CloudResponse::json({{QStringLiteral("conf"), ClientRegistry::confText(kp.privateKey, record)},
                                {QStringLiteral("client"), shown},
                                {QStringLiteral("restricted"), record.value(QStringLiteral("restricted"))}});
}

// Gives the settings again to a computer that already has its private key; the caller shows which
// key it holds by sending the public half. No key is made or changed here. The client is looked up
// within the caller's organization.
CloudResponse AccessCalls::accessClientConfig(const CloudRequest &req, const QStringList &params, const RequestBody &b)
{
    const Principal p = m_ctx.auth->require(req, Scope::Console);
    const QJsonObject client = m_clients.clientRow(p.orgId, CloudIds::parse("cl-", params[0]));
    ClientRegistry::requireClientActive(client);
    m_clients.requireQuota(p.orgId, QStringLiteral("device"));
    const QString pub = b.text(QStringLiteral("public_key"), 64);
    if (pub.isEmpty())
        throw HttpError(400, QStringLiteral("缺少本机公钥，请重新生成配置"), QStringLiteral("public_key_required"));
    // A client has one key at a time. If computer A holds key 1 and the configuration is generated
    // again on computer B, the row holds key 2, and A gets key_replaced here until it generates
    // anew.
    if (pub != client.value(QStringLiteral("wg_public_key")).toString())
        throw HttpError(400, QStringLiteral("本机配置已在其他设备重新生成，请重新生成配置"),
                        QStringLiteral("key_replaced"));
    // With check_only the node is not touched and the organization need not be prepared; the
    // caller gets the record if the client is active, within quota and the key is current. Without
    // it, the peer is also set on the node again.
    const bool checkOnly = b.boolean(QStringLiteral("check_only"), false);
    if (!checkOnly) {
        m_clients.requirePrepared(p.orgId);
        m_ctx.node->addPeer(pub, client.value(QStringLiteral("overlay_ip")).toString());
    }
    QJsonObject record = m_clients.configRecord(client);
    record.insert(QStringLiteral("client"), QJsonObject{{QStringLiteral("id"), client.value(QStringLiteral("id"))},
                                                        {QStringLiteral("name"), client.value(QStringLiteral("name"))},
                                                        {QStringLiteral("wg_public_key"), pub}});
    return CloudResponse::json(record);
}

// Business resources of the organization the caller acts in (or of the membership named).
qint64 AccessCalls::resourceOrg(const CloudRequest &req, const RequestBody &b, Principal *out) const
{
    const Principal p = m_ctx.auth->require(req, Scope::Account);
    *out = p;
    // Without a membership in the body, the session's own organization applies.
    const QString membership = b.text(QStringLiteral("membership"), 32);
    if (membership.isEmpty())
        return p.orgId;
    const qint64 id = CloudIds::parse("mem-", membership);
    // A membership session is bound to one membership and may name only that one, even if the same
    // account has others. A personal or other account session may name any of the account's
    // memberships and goes on to the lookup below.
    if (p.isMembership()) {
        if (id != p.membershipId)
            throw HttpError(404, QStringLiteral("企业身份不存在"), QStringLiteral("membership_not_found"));
        return p.orgId;
    }
    const auto m = m_ctx.db->row(
        QStringLiteral("SELECT org_id, status FROM memberships WHERE id = ? AND account_id = ?"), {id, p.accountId});
    if (!m)
        throw HttpError(404, QStringLiteral("企业身份不存在"), QStringLiteral("membership_not_found"));
    // Covers invited and removed memberships as well: only an active one opens the organization's
    // resources.
    if (m->value(QStringLiteral("status")).toString() != QLatin1String("active"))
        throw HttpError(403, QStringLiteral("您在该企业的成员身份已被停用或移除"),
                        QStringLiteral("membership_revoked"));
    // Only membershipId is changed; out->orgId stays the caller's own. For a caller in
    // organization 3 naming a membership in organization 8, the method returns 8 while out->orgId
    // is still 3, so queries must use the returned value.
    out->membershipId = id;
    return m->value(QStringLiteral("org_id")).toInteger();
}

// Resources without a site are kept by the LEFT JOIN. Their site_id comes out null and not as a
// bare "site-", because joining text to NULL in SQL gives NULL.
CloudResponse AccessCalls::listResources(const CloudRequest &req, const QStringList &, const RequestBody &b)
{
    Principal p;
    const qint64 org = resourceOrg(req, b, &p);
    return CloudResponse::json(
        {{QStringLiteral("resources"),
          m_ctx.db->rows(
              QStringLiteral("SELECT 'res-' || r.id AS id, r.name AS name, r.protocol AS protocol, r.host AS host,"
                             " r.port AS port, r.path AS path, 'site-' || r.site_id AS site_id, s.name AS site_name,"
                             " r.note AS note FROM resources r LEFT JOIN sites s ON s.id = r.site_id"
                             " WHERE r.org_id = ? ORDER BY r.id"),
              {org})}});
}

// Returns the caller's own checks, newest first and at most 500. A check is inserted without an
// organization, so the filter goes through its resource; a check whose resource row is gone drops
// out of the list.
CloudResponse AccessCalls::listResourceChecks(const CloudRequest &req, const QStringList &, const RequestBody &b)
{
    Principal p;
    const qint64 org = resourceOrg(req, b, &p);
    return CloudResponse::json(
        {{QStringLiteral("checks"),
          m_ctx.db->rows(
              QStringLiteral(
                  "SELECT 'chk-' || k.id AS id, 'res-' || k.resource_id AS resource_id, k.device_label AS device_label,"
                  " k.probe_kind AS probe_kind, k.status AS status, k.http_status AS http_status,"
                  " k.elapsed_ms AS elapsed_ms, k.checked_at AS checked_at FROM resource_checks k"
                  " JOIN resources r ON r.id = k.resource_id"
                  " WHERE k.account_id = ? AND r.org_id = ? ORDER BY k.id DESC LIMIT 500"),
              {p.accountId, org})}});
}

CloudResponse AccessCalls::recordResourceCheck(const CloudRequest &req, const QStringList &, const RequestBody &b)
{
    // The body of this call names the field membership_id, while resourceOrg reads membership.
    // Wrapping the value under the expected name lets the same access rules apply to both.
    const RequestBody scope(QJsonObject{{QStringLiteral("membership"), b.text(QStringLiteral("membership_id"), 32)}});
    Principal p;
    const qint64 org = resourceOrg(req, scope, &p);
    const qint64 resource = CloudIds::parse("res-", b.text(QStringLiteral("resource_id"), 32, true));
    // The id comes from the request, so it is matched with the organization too; otherwise a check
    // could be recorded on another organization's resource.
    if (!m_ctx.db->row(QStringLiteral("SELECT id FROM resources WHERE id = ? AND org_id = ?"), {resource, org}))
        throw HttpError(404, QStringLiteral("业务不存在"), QStringLiteral("resource_not_found"));
    const QString kind = b.text(QStringLiteral("probe_kind"), 8, true);
    if (kind != QLatin1String("http") && kind != QLatin1String("tcp"))
        throw HttpError(400, QStringLiteral("probe_kind 只能是 http 或 tcp"), QStringLiteral("bad_field"));
    // The status is not a fixed list, only a shape: "timed_out" passes, while "HTTP 200" fails for
    // its capitals, space and digits.
    static const QRegularExpression statusShape(QStringLiteral("^[a-z_]{1,32}$"));
    const QString status = b.text(QStringLiteral("status"), 32, true);
    if (!statusShape.match(status).hasMatch())
        throw HttpError(400, QStringLiteral("status 格式不正确"), QStringLiteral("bad_field"));
    // resourceOrg has put the membership, if one was named, into p. An id of 0 means there is none
    // and is stored as NULL, so no check points to a membership that does not exist.
    const qint64 id = m_ctx.db->insert(
        QStringLiteral("INSERT INTO resource_checks(account_id, membership_id, resource_id, device_label, probe_kind,"
                       " status, http_status, elapsed_ms, checked_at) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {p.accountId, p.membershipId ? QVariant(p.membershipId) : QVariant(), resource,
         b.text(QStringLiteral("device_label"), 128), kind, status, b.integer(QStringLiteral("http_status"), 0, 999, 0),
         b.integer(QStringLiteral("elapsed_ms"), 0, 120000, 0), m_ctx.nowIso()});
    return CloudResponse::json({{QStringLiteral("ok"), true}, {QStringLiteral("id"), CloudIds::make("chk-", id)}});
}

// Uses the same device listing as the console calls, for the caller's organization and in the
// request's language, wrapped in the code and data envelope that employeeConfig also uses.
CloudResponse AccessCalls::employeeSerialDevices(const CloudRequest &req, const QStringList &, const RequestBody &)
{
    const Principal p = m_ctx.auth->require(req, Scope::Account);
    return CloudResponse::json(
        {{QStringLiteral("code"), 200},
         {QStringLiteral("data"),
          QJsonObject{{QStringLiteral("devices"), ConsoleCalls::serialDevices(m_ctx, p.orgId, req.language())}}}});
}

// Records that an employee's computer is alive and whether its tunnel is up.
CloudResponse AccessCalls::heartbeat(const CloudRequest &req, const QStringList &, const RequestBody &b)
{
    const Principal p = m_ctx.auth->require(req, Scope::Account);
    const QString platform = platformOf(b);
    const bool up = b.boolean(QStringLiteral("tunnel_up"), false);
    const QString version = b.text(QStringLiteral("version"), 32);
    // The same organization, account, kind and platform as in employeeConfig, so a heartbeat
    // reaches the row that call works on. The platform sent must therefore be the same in both
    // calls.
    const auto client = m_ctx.db->row(
        QStringLiteral("SELECT id, status FROM clients WHERE org_id = ? AND account_id = ? AND kind = 'employee'"
                       " AND platform = ? AND status <> 'revoked'"),
        {p.orgId, p.accountId, platform});
    if (!client)
        throw HttpError(404, QStringLiteral("本机终端不存在，请重新获取接入配置"), QStringLiteral("client_not_found"));
    // Comes before the update, so a client that is no longer active cannot mark itself online or
    // move its last-seen time.
    ClientRegistry::requireClientActive(*client);
    // A heartbeat with the tunnel down still counts as contact: last_seen_at moves on while online
    // becomes 0.
    m_ctx.db->run(QStringLiteral("UPDATE clients SET online = ?, last_seen_at = ?, version = ? WHERE id = ?"),
                  {up ? 1 : 0, m_ctx.nowIso(), version, client->value(QStringLiteral("id")).toInteger()});
    return CloudResponse::json(ok());
}
