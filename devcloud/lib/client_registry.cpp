/*
 * Keeps the records of VPN clients and works out the network settings they get. ensureClient finds
 * or creates a database row, with an address from allocateOverlay and the key stored by setKey; it
 * returns the row through clientRow, in the form that configRecord reads, and confText turns that
 * record into text. setKey and setStatus also pass the change on to the access node, so updating
 * either column directly would leave the node with the old peer. The require methods return when
 * the request may go on and throw HttpError otherwise.
 */
#include "devcloud/lib/client_registry.h"

#include "devcloud/lib/access_node.h"
#include "devcloud/lib/cloud_context.h"
#include "devcloud/lib/cloud_database.h"
#include "devcloud/lib/cloud_http.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcClients, "velmora.devcloud.clients")

namespace {

// Needs clients aliased as c and sites as s. Client 7 comes out with the text id cl-7 and the
// numeric rowid 7.
const QString kClientColumns = QStringLiteral(
    "'cl-' || c.id AS id, c.id AS rowid, c.org_id AS org_id, c.kind AS kind, c.account_id AS account_id, c.name AS "
    "name,"
    " c.platform AS platform, c.owner AS owner, c.wg_public_key AS wg_public_key, c.overlay_ip AS overlay_ip,"
    " s.name AS site_name, c.status AS status, c.online AS online, c.last_seen_at AS last_seen_at,"
    " c.created_at AS created_at");

} // namespace

QString ClientRegistry::allocateOverlay(qint64 orgId)
{
    // Organization k hands out 10.77.k.2, 10.77.k.3, ...; an address is never given twice.
    if (orgId < 1 || orgId > 255)
        throw HttpError(409, QStringLiteral("该企业的虚拟地址池不可用"), QStringLiteral("overlay_exhausted"));
    for (;;) {
        const qint64 next =
            m_ctx.db->scalar(QStringLiteral("SELECT next_host FROM orgs WHERE id = ?"), {orgId}).toLongLong();
        if (next > 254)
            throw HttpError(409, QStringLiteral("该企业的虚拟地址已用完"), QStringLiteral("overlay_exhausted"));
        m_ctx.db->run(QStringLiteral("UPDATE orgs SET next_host = ? WHERE id = ?"), {next + 1, orgId});
        const QString ip = QStringLiteral("10.77.%1.%2").arg(orgId).arg(next);
        const bool taken =
            m_ctx.db->scalar(QStringLiteral("SELECT COUNT(*) FROM clients WHERE overlay_ip = ?"), {ip}).toLongLong() >
            0;
        if (!taken)
            return ip;
    }
}

// An unknown id, a client of another organization and a revoked one all end in the same 404. The
// left join keeps clients that have no site.
QJsonObject ClientRegistry::clientRow(qint64 orgId, qint64 clientId)
{
    const auto row = m_ctx.db->row(QStringLiteral("SELECT ") + kClientColumns +
                                       QStringLiteral(" FROM clients c LEFT JOIN sites s ON s.id = c.site_id"
                                                      " WHERE c.id = ? AND c.org_id = ? AND c.status <> 'revoked'"),
                                   {clientId, orgId});
    if (!row)
        throw HttpError(404, QStringLiteral("终端不存在或已被吊销"), QStringLiteral("client_not_found"));
    return *row;
}

// Keeps to one live client per organization, account, kind and platform, so a repeated call gets
// the same row and address. Revoked rows are passed over, which means a new row and address after
// a revocation. A suspended client is returned as it is; requireClientActive checks for that.
QJsonObject ClientRegistry::ensureClient(qint64 orgId, qint64 accountId, const QString &kind, const QString &platform,
                                         const QString &name, const QString &owner, const QString &publicKey)
{
    const QVariant existing = m_ctx.db->scalar(
        QStringLiteral("SELECT id FROM clients WHERE org_id = ? AND account_id = ? AND kind = ? AND platform = ?"
                       " AND status <> 'revoked' ORDER BY id LIMIT 1"),
        {orgId, accountId, kind, platform});
    qint64 id = existing.isValid() ? existing.toLongLong() : 0;
    if (!id) {
        const QString ip = allocateOverlay(orgId);
        const QVariant site =
            m_ctx.db->scalar(QStringLiteral("SELECT site_id FROM accounts WHERE id = ?"), {accountId});
        // The key starts out empty and is filled by setKey below, which also tells the node. An
        // employee client takes over its account's site; other kinds get NULL.
        id = m_ctx.db->insert(
            QStringLiteral(
                "INSERT INTO clients(org_id, kind, account_id, name, platform, owner, wg_public_key, overlay_ip,"
                " site_id, status, created_at) VALUES(?, ?, ?, ?, ?, ?, '', ?, ?, 'active', ?)"),
            {orgId, kind, accountId, name, platform, owner, ip, kind == QLatin1String("employee") ? site : QVariant(),
             m_ctx.nowIso()});
        qCInfo(lcClients) << "client" << id << "created in org" << orgId << "at" << ip;
    } else if (!name.isEmpty()) {
        // Skipped for an empty name, and the owner then stays as it was too.
        m_ctx.db->run(QStringLiteral("UPDATE clients SET name = ?, owner = ? WHERE id = ?"), {name, owner, id});
    }
    if (!publicKey.isEmpty())
        setKey(id, publicKey);
    return clientRow(orgId, id);
}

// Swaps the key in the database, then on the node, where the new peer takes over the same address.
// An unknown id or an unchanged key does nothing, so a repeated key doesn't disturb the existing
// peer.
void ClientRegistry::setKey(qint64 clientId, const QString &publicKey)
{
    const auto row =
        m_ctx.db->row(QStringLiteral("SELECT wg_public_key, overlay_ip, status FROM clients WHERE id = ?"), {clientId});
    if (!row)
        return;
    const QString old = row->value(QStringLiteral("wg_public_key")).toString();
    if (old == publicKey)
        return;
    m_ctx.db->run(QStringLiteral("UPDATE clients SET wg_public_key = ? WHERE id = ?"), {publicKey, clientId});
    m_ctx.node->removePeer(old);
    // For a client that isn't active the key is just stored; setStatus adds the peer once it turns
    // active.
    if (row->value(QStringLiteral("status")).toString() == QLatin1String("active"))
        m_ctx.node->addPeer(publicKey, row->value(QStringLiteral("overlay_ip")).toString());
}

// The key stays in the row whatever the status, so going back to active restores the peer with the
// same key and address.
void ClientRegistry::setStatus(qint64 clientId, const QString &status)
{
    const auto row =
        m_ctx.db->row(QStringLiteral("SELECT wg_public_key, overlay_ip FROM clients WHERE id = ?"), {clientId});
    if (!row)
        return;
    // status is bound twice, for the column and for the CASE: any value but active also sets
    // online to 0.
    m_ctx.db->run(QStringLiteral("UPDATE clients SET status = ?, online = CASE WHEN ? = 'active' THEN online ELSE 0 END"
                                 " WHERE id = ?"),
                  {status, status, clientId});
    const QString key = row->value(QStringLiteral("wg_public_key")).toString();
    if (status == QLatin1String("active"))
        m_ctx.node->addPeer(key, row->value(QStringLiteral("overlay_ip")).toString());
    else
        m_ctx.node->removePeer(key);
}

// Takes the numeric id and converts it to the text form that src_device_id is compared with.
QJsonArray ClientRegistry::restrictedFor(qint64 orgId, qint64 clientId)
{
    // Enabled rules for the whole organization or for this client; a rule with a protocol (and
    // port) narrows the network to that service, "any" blocks it.
    const QJsonArray rules =
        m_ctx.db->rows(QStringLiteral("SELECT dst_cidr, proto, port FROM acl_rules WHERE org_id = ? AND enabled = 1"
                                      " AND (src_device_id = '' OR src_device_id = ?) ORDER BY id"),
                       {orgId, CloudIds::make("cl-", clientId)});
    QJsonArray out;
    for (const auto &v : rules) {
        const QJsonObject r = v.toObject();
        out.append(QJsonObject{{QStringLiteral("cidr"), r.value(QStringLiteral("dst_cidr"))},
                               {QStringLiteral("proto"), r.value(QStringLiteral("proto"))},
                               {QStringLiteral("port"), r.value(QStringLiteral("port"))}});
    }
    return out;
}

QJsonObject ClientRegistry::configRecord(const QJsonObject &client)
{
    const qint64 orgId = client.value(QStringLiteral("org_id")).toInteger();
    QJsonArray allowed{QStringLiteral("10.77.0.0/16")};
    const QJsonArray sites = m_ctx.db->rows(
        QStringLiteral("SELECT DISTINCT local_subnet FROM sites WHERE org_id = ? AND local_subnet <> '' ORDER BY id"),
        {orgId});
    for (const auto &s : sites)
        allowed.append(s.toObject().value(QStringLiteral("local_subnet")));
    return QJsonObject{
        {QStringLiteral("address"), client.value(QStringLiteral("overlay_ip")).toString() + QStringLiteral("/32")},
        {QStringLiteral("dns"), QStringLiteral("223.5.5.5")},
        {QStringLiteral("mtu"), 1420},
        {QStringLiteral("peer_public_key"), m_ctx.node->publicKey()},
        {QStringLiteral("endpoint"), m_ctx.node->endpoint()},
        {QStringLiteral("allowed_ips"), allowed},
        {QStringLiteral("persistent_keepalive"), 25},
        {QStringLiteral("restricted"), restrictedFor(orgId, client.value(QStringLiteral("rowid")).toInteger())},
    };
}

// Writes a configRecord result in the WireGuard configuration file format. The private key comes
// from the caller because the record holds none, and the record's restricted list isn't written.
QString ClientRegistry::confText(const QString &privateKey, const QJsonObject &record)
{
    QStringList allowed;
    for (const auto &v : record.value(QStringLiteral("allowed_ips")).toArray())
        allowed << v.toString();
    QString out;
    out += QStringLiteral("[Interface]\n");
    out += QStringLiteral("PrivateKey = ") + privateKey + QLatin1Char('\n');
    out += QStringLiteral("Address = ") + record.value(QStringLiteral("address")).toString() + QLatin1Char('\n');
    out += QStringLiteral("DNS = ") + record.value(QStringLiteral("dns")).toString() + QLatin1Char('\n');
    out += QStringLiteral("MTU = %1\n").arg(record.value(QStringLiteral("mtu")).toInt());
    out += QLatin1Char('\n');
    out += QStringLiteral("[Peer]\n");
    out +=
        QStringLiteral("PublicKey = ") + record.value(QStringLiteral("peer_public_key")).toString() + QLatin1Char('\n');
    out += QStringLiteral("Endpoint = ") + record.value(QStringLiteral("endpoint")).toString() + QLatin1Char('\n');
    out += QStringLiteral("AllowedIPs = ") + allowed.join(QStringLiteral(", ")) + QLatin1Char('\n');
    out +=
        QStringLiteral("PersistentKeepalive = %1\n").arg(record.value(QStringLiteral("persistent_keepalive")).toInt());
    return out;
}

// prep_state moves on just when this is called. A state other than preparing or ready starts the
// clock, calls throw 503 until prepSeconds have passed, and the next one stores ready and returns.
// With prepSeconds at 0 the first call already gets through, and an unknown organization is let
// pass.
void ClientRegistry::requirePrepared(qint64 orgId)
{
    const auto org =
        m_ctx.db->row(QStringLiteral("SELECT prep_state, prep_started_at FROM orgs WHERE id = ?"), {orgId});
    if (!org)
        return;
    const QString state = org->value(QStringLiteral("prep_state")).toString();
    if (state == QLatin1String("ready"))
        return;
    const qint64 now = m_ctx.now().toMSecsSinceEpoch();
    qint64 started = org->value(QStringLiteral("prep_started_at")).toInteger();
    if (state != QLatin1String("preparing")) {
        started = now;
        m_ctx.db->run(QStringLiteral("UPDATE orgs SET prep_state = 'preparing', prep_started_at = ? WHERE id = ?"),
                      {now, orgId});
    }
    const qint64 totalMs = qint64(m_ctx.options.prepSeconds) * 1000;
    const qint64 elapsed = now - started;
    if (elapsed >= totalMs) {
        m_ctx.db->run(QStringLiteral("UPDATE orgs SET prep_state = 'ready' WHERE id = ?"), {orgId});
        return;
    }
    const int total = 2;
    // Capped at total - 1, so the error never reports 2 of 2. With 10 seconds of preparation, 4000
    // ms gives 4000 * 2 / 10000 = 0 and 6000 ms gives 1.
    const int ready = int(qBound<qint64>(0, elapsed * total / qMax<qint64>(totalMs, 1), qint64(total - 1)));
    // Rounds up, so 500 ms left counts as 1 second. The reply keeps the wait between 1 and 3
    // seconds: with 6 left it says 3.
    const int remainingS = int((totalMs - elapsed + 999) / 1000);
    throw HttpError(503, QStringLiteral("正在为企业开通专属安全通道，请稍候"), QStringLiteral("tunnel_preparing"),
                    QJsonObject{{QStringLiteral("reason"), QStringLiteral("tunnel_preparing")},
                                {QStringLiteral("ready"), ready},
                                {QStringLiteral("total"), total},
                                {QStringLiteral("expected_s"), qMax(1, m_ctx.options.prepSeconds)},
                                {QStringLiteral("retry_after_s"), qBound(1, remainingS, 3)}});
}

// An empty quota_error means no limit was hit. An empty which reacts to any stored value,
// otherwise just an equal one throws. Any value other than "account" is answered with the device
// error.
void ClientRegistry::requireQuota(qint64 orgId, const QString &which)
{
    const QString quota =
        m_ctx.db->scalar(QStringLiteral("SELECT quota_error FROM orgs WHERE id = ?"), {orgId}).toString();
    if (quota.isEmpty() || (!which.isEmpty() && quota != which))
        return;
    if (quota == QLatin1String("account"))
        throw HttpError(403, QStringLiteral("企业账号名额已超额，请联系管理员升级套餐"),
                        QStringLiteral("account_quota_exceeded"));
    throw HttpError(403, QStringLiteral("企业终端名额已用完，请联系管理员升级套餐"),
                    QStringLiteral("device_quota_exceeded"));
}

// Stops suspended clients; revoked ones are already turned away by clientRow.
void ClientRegistry::requireClientActive(const QJsonObject &client)
{
    if (client.value(QStringLiteral("status")).toString() == QLatin1String("suspended"))
        throw HttpError(403, QStringLiteral("当前终端已被管理员停用，请联系企业管理员恢复"),
                        QStringLiteral("device_suspended"));
}
