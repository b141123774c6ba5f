#include "devcloud/lib/console_calls.h"

#include "devcloud/lib/access_node.h"
#include "devcloud/lib/auth_calls.h"
#include "devcloud/lib/client_registry.h"
#include "devcloud/lib/cloud_context.h"
#include "devcloud/lib/cloud_crypto.h"
#include "devcloud/lib/cloud_database.h"
#include "devcloud/lib/cloud_router.h"
#include "devcloud/lib/session_auth.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QRegularExpression>

Q_LOGGING_CATEGORY(lcConsole, "velmora.devcloud.console")

namespace {

using Scope = SessionAuth::Scope;

QJsonObject ok()
{
    return QJsonObject{{QStringLiteral("ok"), true}};
}

HttpError notFound()
{
    return HttpError(404, QStringLiteral("记录不存在"), QStringLiteral("not_found"));
}

bool isIpv4Cidr(const QString &text)
{
    static const QRegularExpression re(
        QStringLiteral("^(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})(/(\\d{1,2}))?$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return false;
    for (int i = 1; i <= 4; ++i) {
        if (m.captured(i).toInt() > 255)
            return false;
    }
    return m.captured(6).isEmpty() || m.captured(6).toInt() <= 32;
}

QString deviceColumns()
{
    return QStringLiteral("'gw-' || d.id AS id, d.sn AS sn, 'cpe' AS kind, d.display_name AS display_name, d.online AS "
                          "online, d.state AS state,"
                          " d.status AS status, s.name AS site_name, o.name AS org_name, d.overlay_ip AS overlay_ip, "
                          "d.lan_subnet AS lan_subnet,"
                          " d.nat_type AS nat_type, d.last_seen_at AS last_seen_at, d.prebind_at AS prebind_at, "
                          "ps.name AS prebind_site_name,"
                          " d.serial AS serial");
}

QString deviceJoins()
{
    return QStringLiteral(" FROM devices d JOIN orgs o ON o.id = d.org_id LEFT JOIN sites s ON s.id = d.site_id"
                          " LEFT JOIN sites ps ON ps.id = d.prebind_site_id");
}

// The serial settings as objects, their reasons (the service's texts) in language.
QJsonArray withSerialObjects(QJsonArray rows, CloudLanguage language)
{
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QJsonObject o = rows[i].toObject();
        if (o.contains(QStringLiteral("serial"))) {
            QJsonObject serial =
                QJsonDocument::fromJson(o.value(QStringLiteral("serial")).toString().toUtf8()).object();
            const QString reason = serial.value(QStringLiteral("reason")).toString();
            if (!reason.isEmpty())
                serial.insert(QStringLiteral("reason"), CloudTexts::translateName(reason, language));
            o.insert(QStringLiteral("serial"), serial);
        }
        if (o.value(QStringLiteral("state")).toString().isEmpty())
            o.remove(QStringLiteral("state"));
        rows[i] = o;
    }
    return rows;
}

} // namespace

QJsonArray ConsoleCalls::deviceList(CloudContext &ctx, qint64 orgId, bool withClients, CloudLanguage language)
{
    QJsonArray out = withSerialObjects(ctx.db->rows(QStringLiteral("SELECT ") + deviceColumns() + deviceJoins() +
                                                        QStringLiteral(" WHERE d.org_id = ? ORDER BY d.id"),
                                                    {orgId}),
                                       language);
    if (withClients) {
        const QJsonArray clients =
            ctx.db->rows(QStringLiteral("SELECT 'cl-' || c.id AS id, 'SC-' || printf('%06d', c.id) AS sn, 'client' AS "
                                        "kind, c.name AS display_name,"
                                        " c.online AS online, c.status AS status, s.name AS site_name, o.name AS "
                                        "org_name, c.overlay_ip AS overlay_ip,"
                                        " c.last_seen_at AS last_seen_at FROM clients c JOIN orgs o ON o.id = c.org_id "
                                        "LEFT JOIN sites s ON s.id = c.site_id"
                                        " WHERE c.org_id = ? AND c.status <> 'revoked' ORDER BY c.id"),
                         {orgId});
        for (const auto &c : clients)
            out.append(c);
    }
    return out;
}

QJsonArray ConsoleCalls::serialDevices(CloudContext &ctx, qint64 orgId, CloudLanguage language)
{
    return withSerialObjects(
        ctx.db->rows(QStringLiteral("SELECT ") + deviceColumns() + deviceJoins() +
                         QStringLiteral(" WHERE d.org_id = ? AND d.serial IS NOT NULL AND d.status = 'active'"
                                        " ORDER BY d.id"),
                     {orgId}),
        language);
}

void ConsoleCalls::registerRoutes(CloudRouter &router)
{
    const QString c = QStringLiteral("/api/v1/console");
    const auto get = [&](const QString &path, CloudRouter::Member<ConsoleCalls> handler) {
        router.add(QStringLiteral("GET"), c + path, this, handler);
    };
    const auto post = [&](const QString &path, CloudRouter::Member<ConsoleCalls> handler) {
        router.add(QStringLiteral("POST"), c + path, this, handler);
    };

    get(QStringLiteral("/memberships"), &ConsoleCalls::listMemberships);
    post(QStringLiteral("/memberships"), &ConsoleCalls::inviteMember);
    post(QStringLiteral("/memberships/{}/status"), &ConsoleCalls::setMembershipStatus);

    get(QStringLiteral("/dashboard"), &ConsoleCalls::dashboard);
    get(QStringLiteral("/sites"), &ConsoleCalls::listSites);

    get(QStringLiteral("/devices"), &ConsoleCalls::listDevices);
    post(QStringLiteral("/devices/claim"), &ConsoleCalls::claimDevice);
    post(QStringLiteral("/devices/{}/site"), &ConsoleCalls::setDeviceSite);
    post(QStringLiteral("/devices/{}/unbind"), &ConsoleCalls::unbindDevice);
    post(QStringLiteral("/devices/{}/status"), &ConsoleCalls::setDeviceStatus);
    post(QStringLiteral("/devices/{}/wol"), &ConsoleCalls::wakeOnLan);

    get(QStringLiteral("/routes"), &ConsoleCalls::listRoutes);

    get(QStringLiteral("/acl"), &ConsoleCalls::listRules);
    post(QStringLiteral("/acl"), &ConsoleCalls::addRule);
    post(QStringLiteral("/acl/{}/toggle"), &ConsoleCalls::toggleRule);
    post(QStringLiteral("/acl/{}/delete"), &ConsoleCalls::deleteRule);

    get(QStringLiteral("/alerts"), &ConsoleCalls::listAlerts);

    get(QStringLiteral("/clients"), &ConsoleCalls::listClients);
    post(QStringLiteral("/clients/{}/revoke"), &ConsoleCalls::revokeClient);

    get(QStringLiteral("/clientusers"), &ConsoleCalls::listClientUsers);
    post(QStringLiteral("/clientusers"), &ConsoleCalls::addClientUser);
    post(QStringLiteral("/clientusers/{}/status"), &ConsoleCalls::setClientUserStatus);
    post(QStringLiteral("/clientusers/{}/phone"), &ConsoleCalls::setClientUserPhone);
    post(QStringLiteral("/clientusers/{}/password"), &ConsoleCalls::setClientUserPassword);
    post(QStringLiteral("/clientusers/{}/delete"), &ConsoleCalls::deleteClientUser);

    get(QStringLiteral("/serial-devices"), &ConsoleCalls::listSerialDevices);

    post(QStringLiteral("/web-bridge"), &ConsoleCalls::openWebBridge);
    post(QStringLiteral("/web-bridge/redeem"), &ConsoleCalls::redeemWebBridge);
}

QVariant ConsoleCalls::siteOf(qint64 orgId, const QString &siteId) const
{
    if (siteId.isEmpty())
        return {};
    const qint64 id = CloudIds::parse("site-", siteId);
    if (!m_ctx.db->row(QStringLiteral("SELECT id FROM sites WHERE id = ? AND org_id = ?"), {id, orgId}))
        throw HttpError(404, QStringLiteral("站点不存在"), QStringLiteral("site_not_found"));
    return id;
}

// Memberships of other accounts in this organization.
CloudResponse ConsoleCalls::listMemberships(const CloudRequest &req, const QStringList &, const RequestBody &)
{
    const Principal p = m_ctx.auth->require(req, Scope::Console);
    const QJsonArray rows = m_ctx.db->rows(
        QStringLiteral(
            "SELECT 'mem-' || m.id AS id, a.login AS account, m.display_name AS display_name, 'org-' || m.org_id AS "
            "org_id,"
            " o.name AS org_name, s.name AS site_name, m.status AS status, m.expires_at AS expires_at"
            " FROM memberships m JOIN accounts a ON a.id = m.account_id JOIN orgs o ON o.id = m.org_id"
            " LEFT JOIN sites s ON s.id = m.site_id WHERE m.org_id = ? AND m.status <> 'removed' ORDER BY m.id"),
        {p.orgId});
    return CloudResponse::json({{QStringLiteral("memberships"), rows}});
}

CloudResponse ConsoleCalls::inviteMember(const CloudRequest &req, const QStringList &, const RequestBody &b)
{
    const Principal p = m_ctx.auth->requireManager(req);
    const QString account = b.text(QStringLiteral("account"), 254, true);
    const QString orgText = b.text(QStringLiteral("org_id"), 32);
    if (!orgText.isEmpty() && CloudIds::parse("org-", orgText) != p.orgId)
        throw HttpError(404, QStringLiteral("企业不存在"), QStringLiteral("not_found"));
    const QVariant site = siteOf(p.orgId, b.text(QStringLiteral("site_id"), 32));
    const auto target = m_ctx.db->row(
        QStringLiteral("SELECT id, display_name, org_id FROM accounts WHERE kind = 'admin' AND login = ?"),
        {account.toLower()});
    if (!target)
        throw HttpError(404, QStringLiteral("没有找到该账号，请对方先注册沃岚通"), QStringLiteral("account_not_found"));
    const qint64 targetId = target->value(QStringLiteral("id")).toInteger();
    if (target->value(QStringLiteral("org_id")).toInteger() == p.orgId)
        throw HttpError(409, QStringLiteral("该账号已是本企业的管理员"), QStringLiteral("already_member"));
    const auto existing = m_ctx.db->row(
        QStringLiteral("SELECT id, status FROM memberships WHERE account_id = ? AND org_id = ?"), {targetId, p.orgId});
    const QString expires = m_ctx.now().addDays(7).toString(Qt::ISODate);
    if (existing) {
        const QString st = existing->value(QStringLiteral("status")).toString();
        if (st == QLatin1String("active") || st == QLatin1String("suspended"))
            throw HttpError(409, QStringLiteral("该账号已是本企业成员"), QStringLiteral("already_member"));
        m_ctx.db->run(
            QStringLiteral("UPDATE memberships SET status = 'invited', site_id = ?, expires_at = ? WHERE id = ?"),
            {site, expires, existing->value(QStringLiteral("id")).toInteger()});
    } else {
        m_ctx.db->run(
            QStringLiteral(
                "INSERT INTO memberships(account_id, org_id, display_name, site_id, status, expires_at, created_at)"
                " VALUES(?, ?, ?, ?, 'invited', ?, ?)"),
            {targetId, p.orgId, target->value(QStringLiteral("display_name")), site, expires, m_ctx.nowIso()});
    }
    return CloudResponse::json(ok());
}

CloudResponse ConsoleCalls::setMembershipStatus(const CloudRequest &req, const QStringList &params,
                                                const RequestBody &b)
{
    const Principal p = m_ctx.auth->requireManager(req);
    const QString status = b.text(QStringLiteral("status"), 16, true);
    if (status != QLatin1String("active") && status != QLatin1String("suspended") && status != QLatin1String("removed"))
        throw HttpError(400, QStringLiteral("状态只能是 active、suspended 或 removed"), QStringLiteral("bad_field"));
    const qint64 id = CloudIds::parse("mem-", params[0]);
    const auto m = m_ctx.db->row(
        QStringLiteral("SELECT status FROM memberships WHERE id = ? AND org_id = ? AND status <> 'removed'"),
        {id, p.orgId});
    if (!m)
        throw notFound();
    if (status == QLatin1String("active") && m->value(QStringLiteral("status")).toString() == QLatin1String("invited"))
        throw HttpError(409, QStringLiteral("邀请需由对方接受"), QStringLiteral("invitation_pending"));
    // Membership tokens stay, so their next call answers the revocation the client classifies.
    m_ctx.db->run(QStringLiteral("UPDATE memberships SET status = ? WHERE id = ?"), {status, id});
    return CloudResponse::json(ok());
}

CloudResponse ConsoleCalls::dashboard(const CloudRequest &req, const QStringList &, const RequestBody &)
{
    const Principal p = m_ctx.auth->require(req, Scope::Console);
    auto count = [&](const char *sql) { return m_ctx.db->scalar(QString::fromLatin1(sql), {p.orgId}).toLongLong(); };
    QJsonObject out{
        {QStringLiteral("devices"),
         count("SELECT COUNT(*) FROM devices WHERE org_id = ? AND status IN ('active', 'suspended')")},
        {QStringLiteral("devices_online"),
         count("SELECT COUNT(*) FROM devices WHERE org_id = ? AND status = 'active' AND online = 1")},
        {QStringLiteral("open_alerts"), count("SELECT COUNT(*) FROM alerts WHERE org_id = ? AND closed = 0")},
        {QStringLiteral("clients"), count("SELECT COUNT(*) FROM clients WHERE org_id = ? AND status <> 'revoked'")},
        {QStringLiteral("users"), count("SELECT COUNT(*) FROM accounts WHERE org_id = ? AND kind = 'employee'")},
        {QStringLiteral("sites"), count("SELECT COUNT(*) FROM sites WHERE org_id = ?")},
    };
    return CloudResponse::json(out);
}

CloudResponse ConsoleCalls::listSites(const CloudRequest &req, const QStringList &, const RequestBody &)
{
    const Principal p = m_ctx.auth->require(req, Scope::Console);
    return CloudResponse::json(
        {{QStringLiteral("sites"),
          m_ctx.db->rows(
              QStringLiteral("SELECT 'site-' || id AS id, name, local_subnet FROM sites WHERE org_id = ? ORDER BY id"),
              {p.orgId})}});
}

CloudResponse ConsoleCalls::listDevices(const CloudRequest &req, const QStringList &, const RequestBody &)
{
    const Principal p = m_ctx.auth->require(req, Scope::Console);
    return CloudResponse::json({{QStringLiteral("devices"), deviceList(m_ctx, p.orgId, true, req.language())}});
}

CloudResponse ConsoleCalls::claimDevice(const CloudRequest &req, const QStringList &, const RequestBody &b)
{
    const Principal p = m_ctx.auth->requireManager(req);
    const QString sn = b.text(QStringLiteral("sn"), 64, true).toUpper();
    const QString code = b.text(QStringLiteral("code"), 32, true);
    const auto d =
        m_ctx.db->row(QStringLiteral("SELECT id, org_id, code_hash, online FROM devices WHERE sn = ?"), {sn});
    if (!d || !CloudCrypto::constantTimeEquals(d->value(QStringLiteral("code_hash")).toString().toLatin1(),
                                               CloudCrypto::tokenHash(sn + QLatin1Char('|') + code).toLatin1()))
        throw HttpError(400, QStringLiteral("序列号或校验码不正确"), QStringLiteral("claim_invalid"));
    if (d->contains(QStringLiteral("org_id"))) {
        if (d->value(QStringLiteral("org_id")).toInteger() == p.orgId)
            throw HttpError(409, QStringLiteral("该设备已在本企业"), QStringLiteral("already_claimed"));
        throw HttpError(409, QStringLiteral("该设备已被其他企业绑定，需原企业解绑后才能加入"),
                        QStringLiteral("claimed_elsewhere"));
    }
    const auto site =
        m_ctx.db->row(QStringLiteral("SELECT id, name FROM sites WHERE org_id = ? ORDER BY id LIMIT 1"), {p.orgId});
    const QVariant siteId = site ? QVariant(site->value(QStringLiteral("id")).toInteger()) : QVariant();
    const qint64 id = d->value(QStringLiteral("id")).toInteger();
    const bool online = d->value(QStringLiteral("online")).toBool();
    // A gateway that is online right now joins at once; one that is not is reserved to the
    // first site until it first comes online.
    if (online)
        m_ctx.db->run(
            QStringLiteral(
                "UPDATE devices SET org_id = ?, status = 'active', state = '', site_id = ?, prebind_site_id = NULL,"
                " prebind_at = NULL WHERE id = ?"),
            {p.orgId, siteId, id});
    else
        m_ctx.db->run(
            QStringLiteral(
                "UPDATE devices SET org_id = ?, status = 'active', state = 'awaiting_first_online', site_id = NULL,"
                " prebind_site_id = ?, prebind_at = ? WHERE id = ?"),
            {p.orgId, siteId, m_ctx.nowIso(), id});
    return CloudResponse::json(
        {{QStringLiteral("awaiting_first_online"), !online},
         {QStringLiteral("site"), site ? site->value(QStringLiteral("name")).toString() : QString()},
         {QStringLiteral("device_id"), CloudIds::make("gw-", id)},
         {QStringLiteral("sn"), sn}});
}

QJsonObject ConsoleCalls::gatewayOf(qint64 orgId, const QString &text) const
{
    const qint64 id = CloudIds::parse("gw-", text);
    const auto d = m_ctx.db->row(
        QStringLiteral("SELECT id, status, state, online FROM devices WHERE id = ? AND org_id = ?"), {id, orgId});
    if (!d)
        throw HttpError(404, QStringLiteral("设备不存在"), QStringLiteral("device_not_found"));
    return *d;
}

CloudResponse ConsoleCalls::setDeviceSite(const CloudRequest &req, const QStringList &params, const RequestBody &b)
{
    const Principal p = m_ctx.auth->requireManager(req);
    const QJsonObject d = gatewayOf(p.orgId, params[0]);
    const QVariant site = siteOf(p.orgId, b.text(QStringLiteral("site_id"), 32, true));
    if (d.value(QStringLiteral("state")).toString() == QLatin1String("awaiting_first_online"))
        m_ctx.db->run(QStringLiteral("UPDATE devices SET prebind_site_id = ? WHERE id = ?"),
                      {site, d.value(QStringLiteral("id"))});
    else
        m_ctx.db->run(QStringLiteral("UPDATE devices SET site_id = ? WHERE id = ?"),
                      {site, d.value(QStringLiteral("id"))});
    return CloudResponse::json(ok());
}

CloudResponse ConsoleCalls::unbindDevice(const CloudRequest &req, const QStringList &params, const RequestBody &)
{
    const Principal p = m_ctx.auth->requireManager(req);
    const qint64 clientId = CloudIds::parse("cl-", params[0]);
    if (clientId > 0) {
        m_clients.clientRow(p.orgId, clientId);
        m_clients.setStatus(clientId, QStringLiteral("revoked"));
        return CloudResponse::json(ok());
    }
    const QJsonObject d = gatewayOf(p.orgId, params[0]);
    // Back to stock: the tunnel goes and the overlay address is given back.
    m_ctx.db->run(
        QStringLiteral(
            "UPDATE devices SET org_id = NULL, status = 'stock', state = '', site_id = NULL, prebind_site_id = NULL,"
            " prebind_at = NULL, overlay_ip = NULL WHERE id = ?"),
        {d.value(QStringLiteral("id"))});
    m_ctx.db->run(QStringLiteral("DELETE FROM routes WHERE device_id = ?"), {d.value(QStringLiteral("id"))});
    return CloudResponse::json(ok());
}

CloudResponse ConsoleCalls::setDeviceStatus(const CloudRequest &req, const QStringList &params, const RequestBody &b)
{
    const Principal p = m_ctx.auth->requireManager(req);
    const QString status = b.text(QStringLiteral("status"), 16, true);
    if (status != QLatin1String("active") && status != QLatin1String("suspended") && status != QLatin1String("retired"))
        throw HttpError(400, QStringLiteral("状态只能是 active、suspended 或 retired"), QStringLiteral("bad_field"));
    const qint64 clientId = CloudIds::parse("cl-", params[0]);
    if (clientId > 0) {
        m_clients.clientRow(p.orgId, clientId);
        m_clients.setStatus(clientId, status == QLatin1String("retired") ? QStringLiteral("revoked") : status);
        return CloudResponse::json(ok());
    }
    const QJsonObject d = gatewayOf(p.orgId, params[0]);
    if (d.value(QStringLiteral("status")).toString() == QLatin1String("retired") && status != QLatin1String("retired"))
        throw HttpError(409, QStringLiteral("已退役的设备不能恢复"), QStringLiteral("device_retired"));
    m_ctx.db->run(
        QStringLiteral(
            "UPDATE devices SET status = ?, online = CASE WHEN ? = 'retired' THEN 0 ELSE online END WHERE id = ?"),
        {status, status, d.value(QStringLiteral("id"))});
    return CloudResponse::json(ok());
}

CloudResponse ConsoleCalls::wakeOnLan(const CloudRequest &req, const QStringList &params, const RequestBody &b)
{
    const Principal p = m_ctx.auth->requireManager(req);
    const QJsonObject d = gatewayOf(p.orgId, params[0]);
    static const QRegularExpression mac(QStringLiteral("^([0-9A-Fa-f]{2}[:-]){5}[0-9A-Fa-f]{2}$"));
    if (!mac.match(b.text(QStringLiteral("mac"), 32, true)).hasMatch())
        throw HttpError(400, QStringLiteral("MAC 地址格式不正确，例如 AA:BB:CC:DD:EE:FF"), QStringLiteral("bad_mac"));
    if (!d.value(QStringLiteral("online")).toBool() ||
        d.value(QStringLiteral("status")).toString() != QLatin1String("active"))
        throw HttpError(409, QStringLiteral("设备不在线，无法下发唤醒指令"), QStringLiteral("device_offline"));
    m_ctx.db->run(QStringLiteral("UPDATE devices SET wol_count = wol_count + 1 WHERE id = ?"),
                  {d.value(QStringLiteral("id"))});
    return CloudResponse::json({{QStringLiteral("ok"), true}, {QStringLiteral("sent"), true}});
}

CloudResponse ConsoleCalls::listRoutes(const CloudRequest &req, const QStringList &, const RequestBody &)
{
    const Principal p = m_ctx.auth->require(req, Scope::Console);
    return CloudResponse::json(
        {{QStringLiteral("routes"),
          m_ctx.db->rows(
              QStringLiteral("SELECT 'rt-' || r.id AS id, r.cidr AS cidr, r.status AS status, s.name AS site_name,"
                             " d.sn AS device_sn FROM routes r LEFT JOIN sites s ON s.id = r.site_id"
                             " LEFT JOIN devices d ON d.id = r.device_id WHERE r.org_id = ? ORDER BY r.id"),
              {p.orgId})}});
}

CloudResponse ConsoleCalls::listRules(const CloudRequest &req, const QStringList &, const RequestBody &)
{
    const Principal p = m_ctx.auth->require(req, Scope::Console);
    return CloudResponse::json(
        {{QStringLiteral("rules"),
          m_ctx.db->rows(
              QStringLiteral("SELECT 'acl-' || id AS id, name, src_device_id, dst_cidr, proto, port, enabled, note"
                             " FROM acl_rules WHERE org_id = ? ORDER BY id"),
              {p.orgId})}});
}

CloudResponse ConsoleCalls::addRule(const CloudRequest &req, const QStringList &, const RequestBody &b)
{
    const Principal p = m_ctx.auth->requireManager(req);
    const QString dst = b.text(QStringLiteral("dst_cidr"), 64, true);
    if (!isIpv4Cidr(dst))
        throw HttpError(400, QStringLiteral("网段格式不正确，例如 10.0.5.0/24"), QStringLiteral("bad_cidr"));
    const QString src = b.text(QStringLiteral("src_device_id"), 32);
    if (!src.isEmpty()) {
        const qint64 cid = CloudIds::parse("cl-", src);
        const qint64 gid = CloudIds::parse("gw-", src);
        const bool known =
            (cid > 0 &&
             m_ctx.db->row(QStringLiteral("SELECT id FROM clients WHERE id = ? AND org_id = ?"), {cid, p.orgId})) ||
            (gid > 0 &&
             m_ctx.db->row(QStringLiteral("SELECT id FROM devices WHERE id = ? AND org_id = ?"), {gid, p.orgId}));
        if (!known)
            throw HttpError(404, QStringLiteral("终端不存在"), QStringLiteral("device_not_found"));
    }
    QString proto = b.text(QStringLiteral("proto"), 8).toLower();
    if (proto.isEmpty())
        proto = QStringLiteral("any");
    if (proto != QLatin1String("any") && proto != QLatin1String("tcp") && proto != QLatin1String("udp") &&
        proto != QLatin1String("icmp"))
        throw HttpError(400, QStringLiteral("协议只能是 any、tcp、udp 或 icmp"), QStringLiteral("bad_field"));
    const qint64 port = b.integer(QStringLiteral("port"), 0, 65535, 0);
    QString name = b.text(QStringLiteral("name"), 128);
    if (name.isEmpty())
        name = QStringLiteral("禁止访问 ") + dst;
    const qint64 id = m_ctx.db->insert(
        QStringLiteral("INSERT INTO acl_rules(org_id, name, src_device_id, dst_cidr, proto, port, enabled, note)"
                       " VALUES(?, ?, ?, ?, ?, ?, 1, ?)"),
        {p.orgId, name, src, dst, proto, port, b.text(QStringLiteral("note"), 256)});
    // What the configurations now list, the access node refuses from now on.
    m_ctx.node->syncRules();
    return CloudResponse::json({{QStringLiteral("ok"), true}, {QStringLiteral("id"), CloudIds::make("acl-", id)}});
}

CloudResponse ConsoleCalls::toggleRule(const CloudRequest &req, const QStringList &params, const RequestBody &b)
{
    const Principal p = m_ctx.auth->requireManager(req);
    auto q = m_ctx.db->run(
        QStringLiteral("UPDATE acl_rules SET enabled = ? WHERE id = ? AND org_id = ?"),
        {b.boolean(QStringLiteral("enabled"), true) ? 1 : 0, CloudIds::parse("acl-", params[0]), p.orgId});
    if (q.numRowsAffected() == 0)
        throw notFound();
    m_ctx.node->syncRules();
    return CloudResponse::json(ok());
}

CloudResponse ConsoleCalls::deleteRule(const CloudRequest &req, const QStringList &params, const RequestBody &)
{
    const Principal p = m_ctx.auth->requireManager(req);
    auto q = m_ctx.db->run(QStringLiteral("DELETE FROM acl_rules WHERE id = ? AND org_id = ?"),
                           {CloudIds::parse("acl-", params[0]), p.orgId});
    if (q.numRowsAffected() == 0)
        throw notFound();
    m_ctx.node->syncRules();
    return CloudResponse::json(ok());
}

CloudResponse ConsoleCalls::listAlerts(const CloudRequest &req, const QStringList &, const RequestBody &)
{
    const Principal p = m_ctx.auth->require(req, Scope::Console);
    QJsonArray alerts = m_ctx.db->rows(
        QStringLiteral("SELECT 'al-' || a.id AS id, a.severity AS severity, a.kind AS kind, a.message AS message,"
                       " d.sn AS device_sn, o.name AS org_name, a.opened_at AS opened_at FROM alerts a"
                       " JOIN orgs o ON o.id = a.org_id LEFT JOIN devices d ON d.id = a.device_id"
                       " WHERE a.org_id = ? AND a.closed = 0 ORDER BY a.opened_at DESC"),
        {p.orgId});
    // Alerts are written by the service, so their messages follow the caller's language.
    const CloudLanguage language = req.language();
    for (qsizetype i = 0; i < alerts.size(); ++i) {
        QJsonObject alert = alerts[i].toObject();
        const QString message = alert.value(QStringLiteral("message")).toString();
        if (!message.isEmpty())
            alert.insert(QStringLiteral("message"), CloudTexts::translateName(message, language));
        alerts[i] = alert;
    }
    return CloudResponse::json({{QStringLiteral("alerts"), alerts}});
}

CloudResponse ConsoleCalls::listClients(const CloudRequest &req, const QStringList &, const RequestBody &)
{
    const Principal p = m_ctx.auth->require(req, Scope::Console);
    return CloudResponse::json(
        {{QStringLiteral("clients"),
          m_ctx.db->rows(
              QStringLiteral("SELECT 'cl-' || c.id AS id, c.name AS name, c.platform AS platform, c.owner AS owner,"
                             " c.wg_public_key AS wg_public_key, c.overlay_ip AS overlay_ip, s.name AS site_name,"
                             " c.online AS online, c.status AS status, c.kind AS kind, c.created_at AS created_at"
                             " FROM clients c LEFT JOIN sites s ON s.id = c.site_id"
                             " WHERE c.org_id = ? AND c.status <> 'revoked' ORDER BY c.id"),
              {p.orgId})}});
}

CloudResponse ConsoleCalls::revokeClient(const CloudRequest &req, const QStringList &params, const RequestBody &)
{
    const Principal p = m_ctx.auth->requireManager(req);
    const qint64 id = CloudIds::parse("cl-", params[0]);
    m_clients.clientRow(p.orgId, id);
    m_clients.setStatus(id, QStringLiteral("revoked"));
    return CloudResponse::json(ok());
}

qint64 ConsoleCalls::userOf(qint64 orgId, const QString &text) const
{
    const qint64 id = CloudIds::parse("usr-", text);
    if (!m_ctx.db->row(QStringLiteral("SELECT id FROM accounts WHERE id = ? AND org_id = ? AND kind = 'employee'"),
                       {id, orgId}))
        throw HttpError(404, QStringLiteral("员工账号不存在"), QStringLiteral("user_not_found"));
    return id;
}

CloudResponse ConsoleCalls::listClientUsers(const CloudRequest &req, const QStringList &, const RequestBody &)
{
    const Principal p = m_ctx.auth->require(req, Scope::Console);
    return CloudResponse::json(
        {{QStringLiteral("users"),
          m_ctx.db->rows(
              QStringLiteral(
                  "SELECT 'usr-' || a.id AS id, a.login AS username, a.display_name AS display_name, a.phone AS phone,"
                  " s.name AS site_name, a.status AS status,"
                  " COALESCE((SELECT MAX(c.online) FROM clients c WHERE c.account_id = a.id AND c.org_id = a.org_id"
                  "  AND c.status = 'active'), 0) AS online,"
                  " (SELECT 'cl-' || c.id FROM clients c WHERE c.account_id = a.id AND c.org_id = a.org_id"
                  "  AND c.kind = 'employee' AND c.status <> 'revoked' ORDER BY c.id LIMIT 1) AS device_id"
                  " FROM accounts a LEFT JOIN sites s ON s.id = a.site_id"
                  " WHERE a.org_id = ? AND a.kind = 'employee' ORDER BY a.id"),
              {p.orgId})}});
}

CloudResponse ConsoleCalls::addClientUser(const CloudRequest &req, const QStringList &, const RequestBody &b)
{
    const Principal p = m_ctx.auth->requireManager(req);
    const QString username = b.text(QStringLiteral("username"), 64, true);
    const QString password = b.rawText(QStringLiteral("password"), 128, true);
    const QString phone = b.text(QStringLiteral("phone"), 32);
    QString display = b.text(QStringLiteral("display_name"), 64);
    b.text(QStringLiteral("platform"), 32);
    static const QRegularExpression nameShape(QStringLiteral("^[A-Za-z0-9._@-]{2,64}$"));
    if (!nameShape.match(username).hasMatch())
        throw HttpError(400, QStringLiteral("登录账号只能包含字母、数字和 . _ @ -，长度 2 到 64"),
                        QStringLiteral("bad_username"));
    if (password.size() < 8)
        throw HttpError(400, QStringLiteral("初始密码至少 8 位"), QStringLiteral("weak_password"));
    if (!phone.isEmpty() && !AuthCalls::isMainlandPhone(phone))
        throw HttpError(400, QStringLiteral("请填写 11 位手机号（短信验证用）"), QStringLiteral("bad_phone"));
    const QVariant site = siteOf(p.orgId, b.text(QStringLiteral("site_id"), 32));
    m_clients.requireQuota(p.orgId, QStringLiteral("account"));
    if (m_ctx.db->row(QStringLiteral("SELECT id FROM accounts WHERE kind = 'employee' AND login = ?"), {username}))
        throw HttpError(409, QStringLiteral("登录账号已被使用"), QStringLiteral("username_taken"));
    if (display.isEmpty())
        display = username;
    const qint64 id = m_ctx.db->insert(
        QStringLiteral(
            "INSERT INTO accounts(kind, login, display_name, phone, pw_hash, role, org_id, site_id, created_at)"
            " VALUES('employee', ?, ?, ?, ?, 'employee', ?, ?, ?)"),
        {username, display, phone, CloudCrypto::hashPassword(password), p.orgId, site, m_ctx.nowIso()});
    return CloudResponse::json({{QStringLiteral("ok"), true}, {QStringLiteral("id"), CloudIds::make("usr-", id)}});
}

CloudResponse ConsoleCalls::setClientUserStatus(const CloudRequest &req, const QStringList &params,
                                                const RequestBody &b)
{
    const Principal p = m_ctx.auth->requireManager(req);
    const qint64 id = userOf(p.orgId, params[0]);
    const QString status = b.text(QStringLiteral("status"), 16, true);
    if (status != QLatin1String("active") && status != QLatin1String("suspended"))
        throw HttpError(400, QStringLiteral("状态只能是 active 或 suspended"), QStringLiteral("bad_field"));
    m_ctx.db->run(QStringLiteral("UPDATE accounts SET status = ? WHERE id = ?"), {status, id});
    if (status == QLatin1String("suspended"))
        m_ctx.db->run(QStringLiteral("UPDATE clients SET online = 0 WHERE account_id = ? AND org_id = ?"),
                      {id, p.orgId});
    return CloudResponse::json(ok());
}

CloudResponse ConsoleCalls::setClientUserPhone(const CloudRequest &req, const QStringList &params, const RequestBody &b)
{
    const Principal p = m_ctx.auth->requireManager(req);
    const qint64 id = userOf(p.orgId, params[0]);
    const QString phone = b.text(QStringLiteral("phone"), 32, true);
    if (!AuthCalls::isMainlandPhone(phone))
        throw HttpError(400, QStringLiteral("请输入 11 位大陆手机号"), QStringLiteral("bad_phone"));
    m_ctx.db->run(QStringLiteral("UPDATE accounts SET phone = ? WHERE id = ?"), {phone, id});
    return CloudResponse::json(ok());
}

CloudResponse ConsoleCalls::setClientUserPassword(const CloudRequest &req, const QStringList &params,
                                                  const RequestBody &b)
{
    const Principal p = m_ctx.auth->requireManager(req);
    const qint64 id = userOf(p.orgId, params[0]);
    const QString password = b.rawText(QStringLiteral("password"), 128, true);
    if (password.size() < 8)
        throw HttpError(400, QStringLiteral("密码至少 8 位"), QStringLiteral("weak_password"));
    m_ctx.db->run(QStringLiteral("UPDATE accounts SET pw_hash = ? WHERE id = ?"),
                  {CloudCrypto::hashPassword(password), id});
    m_ctx.auth->revokeAll(id, QStringLiteral("session"));
    return CloudResponse::json(ok());
}

CloudResponse ConsoleCalls::deleteClientUser(const CloudRequest &req, const QStringList &params, const RequestBody &)
{
    const Principal p = m_ctx.auth->requireManager(req);
    const qint64 id = userOf(p.orgId, params[0]);
    const QJsonArray owned = m_ctx.db->rows(
        QStringLiteral("SELECT id FROM clients WHERE account_id = ? AND org_id = ? AND status <> 'revoked'"),
        {id, p.orgId});
    for (const auto &c : owned)
        m_clients.setStatus(c.toObject().value(QStringLiteral("id")).toInteger(), QStringLiteral("revoked"));
    m_ctx.db->run(QStringLiteral("DELETE FROM tokens WHERE account_id = ?"), {id});
    m_ctx.db->run(QStringLiteral("DELETE FROM trusted_devices WHERE account_id = ?"), {id});
    m_ctx.db->run(QStringLiteral("UPDATE clients SET account_id = NULL WHERE account_id = ?"), {id});
    m_ctx.db->run(QStringLiteral("DELETE FROM resource_checks WHERE account_id = ?"), {id});
    m_ctx.db->run(QStringLiteral("DELETE FROM accounts WHERE id = ?"), {id});
    return CloudResponse::json(ok());
}

CloudResponse ConsoleCalls::listSerialDevices(const CloudRequest &req, const QStringList &, const RequestBody &)
{
    const Principal p = m_ctx.auth->require(req, Scope::Console);
    return CloudResponse::json(
        {{QStringLiteral("code"), 200},
         {QStringLiteral("data"),
          QJsonObject{{QStringLiteral("devices"), serialDevices(m_ctx, p.orgId, req.language())}}}});
}

// One-time bridge from the client to the web console, redeemed by the console page.
CloudResponse ConsoleCalls::openWebBridge(const CloudRequest &req, const QStringList &, const RequestBody &)
{
    const Principal p = m_ctx.auth->require(req, Scope::Console);
    const QString token = m_ctx.auth->issue(QStringLiteral("bridge"), p.accountId, 0, 120);
    return CloudResponse::json({{QStringLiteral("token"), token}, {QStringLiteral("expires_in"), 120}});
}

CloudResponse ConsoleCalls::redeemWebBridge(const CloudRequest &, const QStringList &, const RequestBody &b)
{
    const auto row = m_ctx.auth->find(QStringLiteral("bridge"), b.text(QStringLiteral("token"), 128, true), true);
    if (!row)
        throw HttpError(401, QStringLiteral("登录链接已失效，请从客户端重新打开"), QStringLiteral("bridge_invalid"));
    m_ctx.auth->checkAccountActive(row->accountId);
    const auto a = m_ctx.db->row(
        QStringLiteral("SELECT a.login AS email, a.display_name AS display_name, a.role AS role, o.name AS org_name"
                       " FROM accounts a JOIN orgs o ON o.id = a.org_id WHERE a.id = ?"),
        {row->accountId});
    QJsonObject out = a.value_or(QJsonObject());
    out.insert(QStringLiteral("token"), m_ctx.auth->issue(QStringLiteral("session"), row->accountId, 0, 8 * 3600));
    return CloudResponse::json(out);
}
