/*
 * Fills a database with a connected demonstration data set and can add a large batch of generated
 * gateways to it. The seed inserts parents before children, because the ids returned for
 * organizations, sites, accounts and gateways are written into the later rows. The batch finds its
 * organization through the seeded admin login, so it adds nothing until that account exists. Both
 * writers run in one transaction, and on an exception they roll back and pass it on. The account
 * listing only reads logins back.
 */
#include "devcloud/lib/demo_seed.h"

#include "devcloud/lib/cloud_crypto.h"
#include "devcloud/lib/cloud_database.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>

namespace {

// Writes whole seconds, so 08:05:09.750 becomes 08:05:09. The callers pass times derived from a
// UTC clock, so the text ends in Z and later times sort after earlier ones as plain strings.
QString iso(const QDateTime &t)
{
    return t.toString(Qt::ISODate);
}

// Builds the JSON text for the serial column of a gateway. enabled and attachable are separate: a
// link can be running and still not be one a client can attach to, in which case reason carries
// the explanation. Framing is fixed at 8 data bits and 1 stop bit. A gateway without a link gets
// an invalid QVariant instead of this text.
QString serial(const QString &mode, const QString &proto, int port, int baud, const QString &parity, bool enabled,
               bool attachable, const QString &reason)
{
    // QJsonObject keeps its keys sorted, so the stored text does not follow the order written
    // here.
    QJsonObject o{{QStringLiteral("enabled"), enabled}, {QStringLiteral("attachable"), attachable},
                  {QStringLiteral("mode"), mode},       {QStringLiteral("proto"), proto},
                  {QStringLiteral("port"), port},       {QStringLiteral("baud"), baud},
                  {QStringLiteral("data_bits"), 8},     {QStringLiteral("stop_bits"), 1},
                  {QStringLiteral("parity"), parity},   {QStringLiteral("reason"), reason}};
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

} // namespace

// Lists the logins from the database itself, so it also works in a later run, when the list
// returned by seed is gone. Suspended accounts are included, as the query has no status filter.
QStringList DemoSeed::accountNames(CloudDatabase &db)
{
    QStringList out;
    // Sorting by kind puts admin before employee; within a kind the id decides.
    const QJsonArray rows = db.rows(QStringLiteral("SELECT login, role, kind FROM accounts ORDER BY kind, id"));
    for (const auto &r : rows)
        out << r.toObject().value(QStringLiteral("login")).toString();
    return out;
}

// Creates the whole data set and returns the logins in the order they were inserted. Every account
// gets the given password. It does not look for existing rows first, so the caller decides when
// the database is ready for it.
QStringList DemoSeed::seed(CloudDatabase &db, const QString &password)
{
    // One clock reading serves the whole seed, so expiry dates, alert times and last-seen times
    // keep exact distances from each other.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString created = iso(now);
    QStringList names;
    // Opened before the try block: if this call throws, there is nothing to roll back yet.
    db.transaction();
    try {
        // The random token is dropped right after hashing, so no known password belongs to this
        // hash.
        db.setSetting(QStringLiteral("dummy_hash"), CloudCrypto::hashPassword(CloudCrypto::randomToken()));

        // Returns the new row id, which the sites, accounts and gateways below need. The QVariant
        // parameters let a caller leave a column null by passing an empty QVariant().
        auto org = [&](const QString &name, const QVariant &code, const QVariant &planName, const QVariant &status,
                       const QVariant &expires, const QVariant &soft, const QVariant &hw, const QVariant &devices) {
            return db.insert(
                QStringLiteral(
                    "INSERT INTO orgs(name, plan_code, plan_name, plan_status, plan_expires_at,"
                    " licensed_soft, licensed_hw, licensed_devices, created_at) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {name, code, planName, status, expires, soft, hw, devices, created});
        };
        // The running plan, 400 days from expiry. The soft and hardware counts add up to the
        // device count, 20 + 10 = 30, as they do for the lapsed organization with 2 + 1 = 3.
        const qint64 demo = org(QStringLiteral("沃岚演示科技"), QStringLiteral("standard"), QStringLiteral("标准版"),
                                QStringLiteral("active"), iso(now.addDays(400)), 20, 10, 30);
        // Expired three days ago and marked as in grace. Status and date are written independently
        // here, so a change to one needs a matching change to the other. The soft and hardware
        // counts stay null; only the device count is set.
        const qint64 partner = org(QStringLiteral("星河制造"), QStringLiteral("pro"), QStringLiteral("旗舰版"),
                                   QStringLiteral("grace"), iso(now.addDays(-3)), QVariant(), QVariant(), 50);
        // The free plan has no expiry date at all, which covers the null case for code that reads
        // plan_expires_at.
        const qint64 fleet = org(QStringLiteral("远航物流"), QStringLiteral("free"), QStringLiteral("免费体验版"),
                                 QStringLiteral("active"), QVariant(), QVariant(), QVariant(), 3);
        // Expired 40 days ago and suspended, the stage after the partner's grace period.
        const qint64 lapsed =
            org(QStringLiteral("晨光设计工作室"), QStringLiteral("personal"), QStringLiteral("个人版"),
                QStringLiteral("suspended"), iso(now.addDays(-40)), 2, 1, 3);

        // The subnet given here is repeated as text in the gateway rows and in one route; nothing
        // links them, so they must be edited together.
        auto site = [&](qint64 o, const QString &name, const QString &subnet) {
            return db.insert(QStringLiteral("INSERT INTO sites(org_id, name, local_subnet) VALUES(?, ?, ?)"),
                             {o, name, subnet});
        };
        const qint64 hq = site(demo, QStringLiteral("上海总部"), QStringLiteral("192.168.10.0/24"));
        const qint64 factory = site(demo, QStringLiteral("苏州工厂"), QStringLiteral("192.168.20.0/24"));
        const qint64 warehouse = site(demo, QStringLiteral("杭州仓库"), QStringLiteral("192.168.30.0/24"));
        const qint64 partnerSite = site(partner, QStringLiteral("星河一厂"), QStringLiteral("172.16.1.0/24"));
        // The ids of this site and the next are not kept, because no later row refers to them.
        site(fleet, QStringLiteral("远航调度中心"), QStringLiteral("172.20.0.0/24"));
        site(lapsed, QStringLiteral("工作室"), QStringLiteral("192.168.50.0/24"));

        // Adds the login to the returned list and inserts the account. The password is hashed anew
        // on each call, so seeding time grows with the number of accounts. Status and TOTP secret
        // come last because most accounts use their defaults.
        auto account = [&](const QString &kind, const QString &login, const QString &display, const QString &phone,
                           const QString &role, qint64 o, const QVariant &siteId,
                           const QString &status = QStringLiteral("active"), const QString &totp = {}) {
            names << login;
            return db.insert(
                QStringLiteral(
                    "INSERT INTO accounts(kind, login, display_name, phone, pw_hash, totp_secret, status, role,"
                    " org_id, site_id, created_at) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {kind, login, display, phone, CloudCrypto::hashPassword(password), totp, status, role, o, siteId,
                 created});
        };
        const QString admin = QStringLiteral("admin");
        // This id is kept because the memberships and the access clients below belong to this
        // account.
        const qint64 adminId = account(admin, QStringLiteral("admin@velmora.demo"), QStringLiteral("演示管理员"),
                                       QStringLiteral("13800000001"), QStringLiteral("admin"), demo, QVariant());
        // The buffer starts uninitialized, so the loop has to write each byte before it is
        // encoded. 20 bytes are 160 bits, which base32 turns into exactly 32 characters without
        // padding.
        QByteArray secret(20, Qt::Uninitialized);
        for (char &c : secret)
            c = char(CloudCrypto::randomInt(0, 255));
        // The one account with a TOTP secret. It is random, so it differs for each seeded database
        // and has to be read from there. The status is spelled out only because it comes before
        // the secret in the parameter list.
        account(admin, QStringLiteral("mfa@velmora.demo"), QStringLiteral("安全管理员"), QStringLiteral("13800000002"),
                QStringLiteral("admin"), demo, QVariant(), QStringLiteral("active"), CloudCrypto::base32Encode(secret));
        // Kind and role are separate columns: this account and the viewer below are of kind admin
        // but carry other roles.
        account(admin, QStringLiteral("super@velmora.demo"), QStringLiteral("平台超管"), QStringLiteral("13800000003"),
                QStringLiteral("superadmin"), demo, QVariant());
        account(admin, QStringLiteral("viewer@velmora.demo"), QStringLiteral("审计员"), QString(),
                QStringLiteral("org_viewer"), demo, QVariant());
        account(admin, QStringLiteral("partner@velmora.demo"), QStringLiteral("星河管理员"),
                QStringLiteral("13800000005"), QStringLiteral("admin"), partner, QVariant());
        account(admin, QStringLiteral("fleet@velmora.demo"), QStringLiteral("远航管理员"),
                QStringLiteral("13800000006"), QStringLiteral("admin"), fleet, QVariant());
        account(admin, QStringLiteral("lapsed@velmora.demo"), QStringLiteral("晨光管理员"),
                QStringLiteral("13800000007"), QStringLiteral("admin"), lapsed, QVariant());
        // For employees the same word serves as kind and as role. Unlike the administrators, each
        // of them is tied to a site.
        const QString emp = QStringLiteral("employee");
        account(emp, QStringLiteral("demo-employee"), QStringLiteral("演示员工"), QStringLiteral("13900000001"), emp,
                demo, hq);
        // Same phone as admin@: a phone sign-in with it offers the choice of accounts.
        account(emp, QStringLiteral("zhang.wei"), QStringLiteral("张伟"), QStringLiteral("13800000001"), emp, demo,
                factory);
        // A suspended employee, for trying out a sign-in with an account that exists but is not
        // active.
        account(emp, QStringLiteral("li.na"), QStringLiteral("李娜"), QStringLiteral("13900000003"), emp, demo,
                warehouse, QStringLiteral("suspended"));
        account(emp, QStringLiteral("wang.fang"), QStringLiteral("王芳"), QString(), emp, demo, factory);
        account(emp, QStringLiteral("xinghe-ops"), QStringLiteral("星河运维"), QStringLiteral("13900000005"), emp,
                partner, partnerSite);

        // Gives the admin account a second organization beside its own demo one: an active
        // membership without an expiry date.
        db.run(QStringLiteral(
                   "INSERT INTO memberships(account_id, org_id, display_name, site_id, status, expires_at, created_at)"
                   " VALUES(?, ?, ?, ?, 'active', NULL, ?)"),
               {adminId, partner, QStringLiteral("演示管理员（外协）"), partnerSite, created});
        // A third organization for the same account, still an invitation. It runs out in seven
        // days and names no site, so the pending case can be tried next to the active one.
        db.run(QStringLiteral(
                   "INSERT INTO memberships(account_id, org_id, display_name, site_id, status, expires_at, created_at)"
                   " VALUES(?, ?, ?, NULL, 'invited', ?, ?)"),
               {adminId, fleet, QStringLiteral("演示管理员"), iso(now.addDays(7)), created});

        // Inserts a gateway and returns its id. The check code is stored only as a hash of serial
        // number, a bar and code, so equal codes on two gateways give different hashes, and
        // whoever verifies a code must join the parts in the same way.
        auto device = [&](const QVariant &o, const QString &sn, const QString &name, const QString &code, bool online,
                          const QString &state, const QString &status, const QVariant &siteId, const QVariant &prebind,
                          const QVariant &overlay, const QVariant &lan, const QVariant &nat, const QVariant &lastSeen,
                          const QVariant &serialLink) {
            // prebind_at is derived from prebind_site_id: 1800 seconds, or half an hour, before
            // now when a site is given, otherwise null. The two columns are therefore set or empty
            // together.
            return db.insert(
                QStringLiteral(
                    "INSERT INTO devices(org_id, sn, display_name, code_hash, online, state, status, site_id,"
                    " prebind_site_id, prebind_at, overlay_ip, lan_subnet, nat_type, last_seen_at, serial)"
                    " VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {o, sn, name, CloudCrypto::tokenHash(sn + QLatin1Char('|') + code), online ? 1 : 0, state, status,
                 siteId, prebind, prebind.isValid() ? QVariant(iso(now.addSecs(-1800))) : QVariant(), overlay, lan, nat,
                 lastSeen, serialLink});
        };
        const QString none;
        // The overlay address and serial port 4001 of this gateway appear again in the resources
        // below, so a change here must be made there too.
        const qint64 gw1 =
            device(demo, QStringLiteral("VL-GW-1001"), QStringLiteral("总部网关"), QStringLiteral("10011001"), true,
                   none, QStringLiteral("active"), hq, QVariant(), QStringLiteral("10.77.0.10"),
                   QStringLiteral("192.168.10.0/24"), QStringLiteral("full_cone"), iso(now),
                   serial(QStringLiteral("transparent"), QStringLiteral("tcp_server"), 4001, 9600, QStringLiteral("n"),
                          true, true, none));
        const qint64 gw2 =
            device(demo, QStringLiteral("VL-GW-1002"), QStringLiteral("工厂 Modbus 网关"), QStringLiteral("10021002"),
                   true, none, QStringLiteral("active"), factory, QVariant(), QStringLiteral("10.77.0.11"),
                   QStringLiteral("192.168.20.0/24"), QStringLiteral("symmetric"), iso(now),
                   serial(QStringLiteral("modbus_tcp"), QStringLiteral("tcp_server"), 502, 19200, QStringLiteral("e"),
                          true, true, none));
        // Its serial link is enabled but not attachable: in tcp_client mode the gateway itself
        // connects to a remote server, so there is nothing for a client to open. The reason text
        // says so.
        const qint64 gw3 = device(
            demo, QStringLiteral("VL-GW-1003"), QStringLiteral("仓库网关"), QStringLiteral("10031003"), false,
            QStringLiteral("offline"), QStringLiteral("active"), warehouse, QVariant(), QStringLiteral("10.77.0.12"),
            QStringLiteral("192.168.30.0/24"), QStringLiteral("port_restricted"), iso(now.addSecs(-7200)),
            serial(QStringLiteral("transparent"), QStringLiteral("tcp_client"), 9000, 9600, QStringLiteral("n"), true,
                   false, QStringLiteral("网关主动连接远端服务器，上位机无需添加 COM 口")));
        // Not seen yet, so it has no site, overlay address, subnet, NAT type or last-seen time.
        // The factory is only its prebound site.
        device(demo, QStringLiteral("VL-GW-1004"), QStringLiteral("新到网关"), QStringLiteral("10041004"), false,
               QStringLiteral("awaiting_first_online"), QStringLiteral("active"), QVariant(), factory, QVariant(),
               QVariant(), QVariant(), QVariant(),
               serial(QStringLiteral("mqtt"), QStringLiteral("mqtt"), 1883, 9600, QStringLiteral("n"), true, false,
                      QStringLiteral("MQTT 上报，上位机不直连")));
        // Suspended but still assigned: it keeps its site and overlay address, while its serial
        // link is switched off.
        device(demo, QStringLiteral("VL-GW-1005"), QStringLiteral("备用网关"), QStringLiteral("10051005"), false, none,
               QStringLiteral("suspended"), hq, QVariant(), QStringLiteral("10.77.0.13"),
               QStringLiteral("192.168.11.0/24"), QStringLiteral("full_cone"), iso(now.addDays(-3)),
               serial(QStringLiteral("transparent"), QStringLiteral("tcp_server"), 4001, 9600, QStringLiteral("n"),
                      false, false, none));
        // A retired gateway still belongs to the organization but has lost its site and addresses.
        // Its last-seen time, 90 days back, remains.
        device(demo, QStringLiteral("VL-GW-1006"), QStringLiteral("旧网关"), QStringLiteral("10061006"), false, none,
               QStringLiteral("retired"), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
               iso(now.addDays(-90)), QVariant());
        // In stock yet already owned by the demo organization, unlike the stock gateways further
        // down, which have no owner.
        device(demo, QStringLiteral("VL-GW-1007"), QStringLiteral("库存网关"), QStringLiteral("10071007"), false, none,
               QStringLiteral("stock"), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
               QVariant());
        // Its overlay address comes from the same 10.77.0 range as the demo gateways, which use
        // .10 to .13, so .20 stays distinct across organizations.
        device(partner, QStringLiteral("VL-GW-3001"), QStringLiteral("星河网关"), QStringLiteral("30013001"), true,
               none, QStringLiteral("active"), partnerSite, QVariant(), QStringLiteral("10.77.0.20"),
               QStringLiteral("172.16.1.0/24"), QStringLiteral("full_cone"), iso(now),
               serial(QStringLiteral("modbus_tcp"), QStringLiteral("tcp_server"), 502, 9600, QStringLiteral("n"), true,
                      true, none));
        // In stock, claimable with their check codes (printed on the label in real life).
        device(QVariant(), QStringLiteral("VL-GW-2001"), QString(), QStringLiteral("40817263"), false, none,
               QStringLiteral("stock"), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
               QVariant());
        // The unowned gateway that is already online, so claiming can be tried on a connected
        // device as well as on the two offline ones.
        device(QVariant(), QStringLiteral("VL-GW-2002"), QString(), QStringLiteral("51928374"), true, none,
               QStringLiteral("stock"), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), iso(now),
               QVariant());
        device(QVariant(), QStringLiteral("VL-GW-2003"), QString(), QStringLiteral("62039485"), false, none,
               QStringLiteral("stock"), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
               QVariant());

        // Needs both a site id and a gateway id, so it can only run after those rows exist.
        auto route = [&](qint64 o, const QString &cidr, qint64 s, qint64 d, const QString &status) {
            db.run(QStringLiteral("INSERT INTO routes(org_id, cidr, site_id, device_id, status) VALUES(?, ?, ?, ?, ?)"),
                   {o, cidr, s, d, status});
        };
        route(demo, QStringLiteral("192.168.10.0/24"), hq, gw1, QStringLiteral("approved"));
        route(demo, QStringLiteral("10.20.0.0/16"), factory, gw2, QStringLiteral("approved"));
        // Left pending on purpose of the data set: the route_pending alert below points to the
        // same gateway.
        route(demo, QStringLiteral("10.30.0.0/24"), warehouse, gw3, QStringLiteral("pending"));

        // Takes no organization, because each rule goes to the demo one. Rules for any protocol
        // are given port 0 here, while the tcp rule names a real port.
        auto rule = [&](const QString &name, const QString &dst, const QString &proto, int port, bool enabled,
                        const QString &note) {
            db.run(QStringLiteral(
                       "INSERT INTO acl_rules(org_id, name, src_device_id, dst_cidr, proto, port, enabled, note)"
                       " VALUES(?, ?, '', ?, ?, ?, ?, ?)"),
                   {demo, name, dst, proto, port, enabled ? 1 : 0, note});
        };
        rule(QStringLiteral("禁止访问 192.168.30.0/24"), QStringLiteral("192.168.30.0/24"), QStringLiteral("any"), 0,
             true, QStringLiteral("仓库网段暂不开放"));
        // The /32 limits the rule to one address, that of the factory gateway, and the port to its
        // Modbus service.
        rule(QStringLiteral("禁止访问 Modbus 502"), QStringLiteral("10.77.0.11/32"), QStringLiteral("tcp"), 502, true,
             QStringLiteral("员工不直连工厂网关的 Modbus TCP"));
        // A disabled rule, so that lists and toggles have both states to show.
        rule(QStringLiteral("禁止访问 10.99.0.0/16"), QStringLiteral("10.99.0.0/16"), QStringLiteral("any"), 0, false,
             QString());

        // Takes an age in minutes and turns it into a time: 95 minutes become -5700 seconds from
        // now. The LL suffix makes the product 64 bits wide, as addSecs expects.
        auto alert = [&](qint64 o, const QString &severity, const QString &kind, const QVariant &message,
                         const QVariant &dev, int minutesAgo) {
            db.run(QStringLiteral("INSERT INTO alerts(org_id, severity, kind, message, device_id, opened_at) VALUES(?, "
                                  "?, ?, ?, ?, ?)"),
                   {o, severity, kind, message, dev, iso(now.addSecs(-60LL * minutesAgo))});
        };
        alert(demo, QStringLiteral("critical"), QStringLiteral("device_offline"),
              QStringLiteral("仓库网关离线超过 30 分钟"), gw3, 95);
        alert(demo, QStringLiteral("warning"), QStringLiteral("cpu_high"),
              QStringLiteral("工厂 Modbus 网关 CPU 占用超过 85%"), gw2, 40);
        alert(demo, QStringLiteral("info"), QStringLiteral("firmware_available"),
              QStringLiteral("总部网关有新固件 2.4.1 可升级"), gw1, 600);
        // Has no message, so a reader of alerts must cope with a null there and work from the kind
        // alone.
        alert(demo, QStringLiteral("warning"), QStringLiteral("route_pending"), QVariant(), gw3, 20);
        // Concerns the plan and not a gateway, so its device id is null.
        alert(partner, QStringLiteral("warning"), QStringLiteral("plan_grace"),
              QStringLiteral("套餐已到期，处于宽限期"), QVariant(), 300);

        // Registers an access client of the admin account. The account is fixed to adminId, so
        // that account must have been inserted before.
        auto client = [&](qint64 o, const QString &name, const QString &platform, const QString &owner,
                          const QString &ip, bool online) {
            // Only the public half is stored. The private key is gone when this call ends, so no
            // real machine can connect as one of these clients.
            const auto kp = CloudCrypto::generateWireGuardKeyPair();
            db.run(QStringLiteral(
                       "INSERT INTO clients(org_id, kind, account_id, name, platform, owner, wg_public_key, "
                       "overlay_ip, site_id,"
                       " status, online, created_at) VALUES(?, 'admin', ?, ?, ?, ?, ?, ?, NULL, 'active', ?, ?)"),
                   {o, adminId, name, platform, owner, kp.publicKey, ip, online ? 1 : 0, created});
        };
        client(demo, QStringLiteral("运维笔记本"), QStringLiteral("macos"), QStringLiteral("运维"),
               QStringLiteral("10.77.1.2"), true);
        client(demo, QStringLiteral("仓库平板"), QStringLiteral("android"), QStringLiteral("仓库"),
               QStringLiteral("10.77.1.3"), false);
        // The two clients above hold host numbers 2 and 3 in 10.77.1, so the counter moves on to
        // 4. Raise it when adding another client there.
        db.run(QStringLiteral("UPDATE orgs SET next_host = 4 WHERE id = ?"), {demo});

        // The site may be null, but the calls below each name one that belongs to the same
        // organization.
        auto resource = [&](qint64 o, const QString &name, const QString &proto, const QString &host, int port,
                            const QString &path, const QVariant &siteId, const QString &note) {
            db.run(QStringLiteral("INSERT INTO resources(org_id, name, protocol, host, port, path, site_id, note) "
                                  "VALUES(?, ?, ?, ?, ?, ?, ?, ?)"),
                   {o, name, proto, host, port, path, siteId, note});
        };
        resource(demo, QStringLiteral("网关 Web 管理页"), QStringLiteral("http"), QStringLiteral("10.77.0.10"), 80,
                 QStringLiteral("/"), hq, QStringLiteral("总部网关自带的页面"));
        resource(demo, QStringLiteral("产线串口服务"), QStringLiteral("tcp"), QStringLiteral("10.77.0.10"), 4001,
                 QStringLiteral("/"), hq, QStringLiteral("透传到 RS485"));
        resource(demo, QStringLiteral("财务共享盘"), QStringLiteral("smb"), QStringLiteral("192.168.10.20"), 445,
                 QStringLiteral("/finance"), hq, QString());
        resource(demo, QStringLiteral("运维跳板机"), QStringLiteral("ssh"), QStringLiteral("192.168.10.30"), 22,
                 QStringLiteral("/"), hq, QString());
        resource(demo, QStringLiteral("工厂远程桌面"), QStringLiteral("rdp"), QStringLiteral("192.168.20.15"), 3389,
                 QStringLiteral("/"), factory, QString());
        resource(partner, QStringLiteral("星河 MES"), QStringLiteral("https"), QStringLiteral("172.16.1.10"), 443,
                 QStringLiteral("/mes"), partnerSite, QString());
        // The commit stays inside the try block, so an exception from it also ends in the
        // rollback.
        db.commit();
    } catch (...) {
        db.rollback();
        // A bare throw passes on the original exception with its type intact, so the caller learns
        // why seeding failed.
        throw;
    }
    return names;
}

// Adds up to count generated gateways to the demo organization and returns how many rows were
// really inserted, which is less than count when some were skipped.
int DemoSeed::addDemoDevices(CloudDatabase &db, int count)
{
    if (count <= 0)
        return 0;
    // The admin login is the anchor that seed leaves behind. Without that account, or with no
    // organization on it, the function returns 0 before it opens a transaction.
    const QVariant org = db.scalar(QStringLiteral("SELECT org_id FROM accounts WHERE login = 'admin@velmora.demo'"));
    if (!org.isValid() || org.isNull())
        return 0;
    // Ordered by id, so the same gateway number lands on the same site in each run as long as the
    // sites do not change.
    QList<qint64> sites;
    for (const auto &r : db.rows(QStringLiteral("SELECT id FROM sites WHERE org_id = ? ORDER BY id"), {org}))
        sites << r.toObject().value(QStringLiteral("id")).toInteger();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Claimed already: the check code is random and never shown, so nobody claims these again.
    const QString secret = CloudCrypto::randomToken();
    static const QString nats[] = {QStringLiteral("full_cone"), QStringLiteral("port_restricted"),
                                   QStringLiteral("symmetric")};
    int added = 0;
    db.transaction();
    try {
        for (int i = 1; i <= count; ++i) {
            // Pads the number to six digits: 42 gives VL-DEMO-000042. The serial number depends on
            // i alone, so a second run produces the same ones again.
            const QString sn = QStringLiteral("VL-DEMO-%1").arg(i, 6, 10, QLatin1Char('0'));
            // Deals the gateways out in turn: with three sites, 1, 2 and 3 go to indexes 1, 2 and
            // 0. The empty check also prevents a modulo by zero.
            const QVariant site = sites.isEmpty() ? QVariant() : QVariant(sites[i % sites.size()]);
            // One in ten awaits its first online, two are offline, one is suspended, the rest online;
            // ages spread over the last 30 days.
            const int kind = i % 10;
            const bool awaiting = kind == 0;
            // Kinds 4 to 9 are online. Kind 3, the suspended one, is not, so it also gets the
            // offline state, just like kinds 1 and 2.
            const bool online = kind >= 4;
            // Multiplying by 7919 scatters the ages and the modulo keeps them under 30 days, or
            // 2592000 seconds: gateway 1 is 7919 seconds old, and gateway 328 wraps around to
            // 5432. The LL keeps large products from overflowing an int.
            const QString lastSeen = online ? now.toString(Qt::ISODate)
                                            : now.addSecs(-qint64((i * 7919LL) % (30 * 86400))).toString(Qt::ISODate);
            const QString overlay = QStringLiteral("10.%1.%2.%3").arg(80 + i / 65536).arg((i / 256) % 256).arg(i % 256);
            // OR IGNORE skips a row that would break a uniqueness constraint instead of failing
            // the batch. All rows share one secret, yet their code hashes differ because the
            // serial number is hashed with it. Awaiting rows store the computed time as prebind_at
            // and leave last_seen_at, the addresses and the site null.
            const QSqlQuery q = db.run(
                QStringLiteral(
                    "INSERT OR IGNORE INTO devices(org_id, sn, display_name, code_hash, online, state, status,"
                    " site_id, prebind_site_id, prebind_at, overlay_ip, lan_subnet, nat_type, last_seen_at)"
                    " VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {org, sn, QStringLiteral("演示网关 %1").arg(i), CloudCrypto::tokenHash(sn + QLatin1Char('|') + secret),
                 online ? 1 : 0,
                 awaiting ? QStringLiteral("awaiting_first_online") : (online ? QString() : QStringLiteral("offline")),
                 kind == 3 ? QStringLiteral("suspended") : QStringLiteral("active"), awaiting ? QVariant() : site,
                 awaiting ? site : QVariant(), awaiting ? QVariant(lastSeen) : QVariant(),
                 awaiting ? QVariant() : QVariant(overlay),
                 awaiting ? QVariant() : QVariant(QStringLiteral("192.168.%1.0/24").arg(100 + i % 150)),
                 awaiting ? QVariant() : QVariant(nats[i % 3]), awaiting ? QVariant() : QVariant(lastSeen)});
            // An ignored insert affects no rows, so only new gateways are counted.
            added += q.numRowsAffected() > 0 ? 1 : 0;
        }
        // One commit for the whole batch makes it all or nothing, and spares SQLite a separate
        // commit for each row.
        db.commit();
    } catch (...) {
        db.rollback();
        throw;
    }
    return added;
}
