// The records read from the cloud's replies: which key feeds which field, and what a missing or
// odd value gives.

#include "app/api/account_records.h"
#include "app/api/console_records.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

QJsonObject object(const char *jsonText)
{
    return QJsonDocument::fromJson(jsonText).object();
}

} // namespace

class CloudRecordsTest : public QObject {
    Q_OBJECT

private slots:
    void device_data();
    void device();
    void consoleRecords();
    void defaultsOfAbsentKeys();
    void organizations_data();
    void organizations();
    void memberLabel_data();
    void memberLabel();
    void accountChoices();
    void sessionReplies();
};

void CloudRecordsTest::device_data()
{
    QTest::addColumn<QJsonObject>("json");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("online");
    QTest::addColumn<bool>("awaiting");
    QTest::newRow("absent kind is a gateway") << object(R"({"id": 3})") << u"cpe"_s << false << false;
    QTest::newRow("access client") << object(R"({"kind": "client", "online": true})") << u"client"_s << true << false;
    QTest::newRow("only true is online") << object(R"({"online": "true"})") << u"cpe"_s << false << false;
    QTest::newRow("online 1 is not online") << object(R"({"online": 1})") << u"cpe"_s << false << false;
    QTest::newRow("awaiting first online")
        << object(R"({"state": "awaiting_first_online"})") << u"cpe"_s << false << true;
    QTest::newRow("offline state") << object(R"({"state": "offline"})") << u"cpe"_s << false << false;
}

void CloudRecordsTest::device()
{
    QFETCH(QJsonObject, json);
    QFETCH(QString, kind);
    QFETCH(bool, online);
    QFETCH(bool, awaiting);
    const Device d = Device::fromJson(json);
    QCOMPARE(d.kind, kind);
    QCOMPARE(d.isClient(), kind == u"client"_s);
    QCOMPARE(d.online, online);
    QCOMPARE(d.awaitsFirstOnline(), awaiting);
}

void CloudRecordsTest::consoleRecords()
{
    const Device d = Device::fromJson(object(R"({"id": 12, "sn": "VL-GW-1001", "status": "suspended",
        "site_name": "上海总部", "org_name": "星河制造", "overlay_ip": "10.88.0.2", "lan_subnet": "192.168.10.0/24",
        "nat_type": "full_cone", "last_seen_at": "2026-01-02T03:04:05Z", "prebind_at": "2026-01-01T00:00:00Z",
        "prebind_site_name": "仓库"})"));
    QCOMPARE(d.id, u"12"_s);
    QCOMPARE(d.sn, u"VL-GW-1001"_s);
    QCOMPARE(d.status, u"suspended"_s);
    QCOMPARE(d.siteName, u"上海总部"_s);
    QCOMPARE(d.orgName, u"星河制造"_s);
    QCOMPARE(d.overlayIp, u"10.88.0.2"_s);
    QCOMPARE(d.lanSubnet, u"192.168.10.0/24"_s);
    QCOMPARE(d.natType, u"full_cone"_s);
    QCOMPARE(d.lastSeenAt, u"2026-01-02T03:04:05Z"_s);
    QCOMPARE(d.prebindAt, u"2026-01-01T00:00:00Z"_s);
    QCOMPARE(d.prebindSiteName, u"仓库"_s);

    const Site s = Site::fromJson(object(R"({"id": "s1", "name": "仓库", "local_subnet": "10.2.0.0/16"})"));
    QCOMPARE(s.id, u"s1"_s);
    QCOMPARE(s.name, u"仓库"_s);
    QCOMPARE(s.localSubnet, u"10.2.0.0/16"_s);

    const Route r = Route::fromJson(
        object(R"({"status": "approved", "cidr": "10.2.0.0/16", "site_name": "仓库", "device_sn": "VL-GW-1"})"));
    QVERIFY(r.isApproved());
    QCOMPARE(r.cidr, u"10.2.0.0/16"_s);
    QCOMPARE(r.siteName, u"仓库"_s);
    QCOMPARE(r.deviceSn, u"VL-GW-1"_s);
    QVERIFY(!Route::fromJson(object(R"({"status": "pending"})")).isApproved());

    const AclRule a = AclRule::fromJson(object(R"({"id": 5, "name": "禁止访问 10.0.5.0/24", "src_device_id": 9,
        "dst_cidr": "10.0.5.0/24", "proto": "tcp", "enabled": true, "note": "n"})"));
    QCOMPARE(a.id, u"5"_s);
    QCOMPARE(a.name, u"禁止访问 10.0.5.0/24"_s);
    QCOMPARE(a.srcDeviceId, u"9"_s);
    QVERIFY(!a.isOrganizationWide());
    QCOMPARE(a.dstCidr, u"10.0.5.0/24"_s);
    QCOMPARE(a.proto, u"tcp"_s);
    QVERIFY(a.enabled);
    QCOMPARE(a.note, u"n"_s);

    const Alert withMessage = Alert::fromJson(object(R"({"severity": "critical", "message": "离线", "kind": "offline",
        "device_sn": "VL-GW-1", "org_name": "星河制造", "opened_at": "2026-01-02T03:04:05Z"})"));
    QCOMPARE(withMessage.severity, u"critical"_s);
    QCOMPARE(withMessage.text(), u"离线"_s);
    QCOMPARE(withMessage.deviceSn, u"VL-GW-1"_s);
    QCOMPARE(withMessage.orgName, u"星河制造"_s);
    QCOMPARE(withMessage.openedAt, u"2026-01-02T03:04:05Z"_s);
    QCOMPARE(Alert::fromJson(object(R"({"kind": "offline"})")).text(), u"offline"_s);

    const AccessClient c = AccessClient::fromJson(object(R"({"id": 7, "name": "财务电脑", "platform": "windows",
        "overlay_ip": "10.88.0.9", "site_name": "上海总部", "online": true, "owner": "张伟",
        "wg_public_key": "c2VydmVyLWtleQ=="})"));
    QCOMPARE(c.owner, u"张伟"_s);
    QCOMPARE(c.serverKey, u"c2VydmVyLWtleQ=="_s);
    QCOMPARE(c.id, u"7"_s);
    QCOMPARE(c.name, u"财务电脑"_s);
    QCOMPARE(c.platform, u"windows"_s);
    QCOMPARE(c.overlayIp, u"10.88.0.9"_s);
    QCOMPARE(c.siteName, u"上海总部"_s);
    QVERIFY(c.online);

    const ClientUser u = ClientUser::fromJson(object(R"({"id": 4, "username": "li.lei", "display_name": "李雷",
        "phone": "13612345678", "site_name": "仓库", "status": "suspended", "online": false, "device_id": 7})"));
    QCOMPARE(u.id, u"4"_s);
    QCOMPARE(u.username, u"li.lei"_s);
    QCOMPARE(u.displayName, u"李雷"_s);
    QCOMPARE(u.phone, u"13612345678"_s);
    QCOMPARE(u.siteName, u"仓库"_s);
    QVERIFY(u.isSuspended());
    QCOMPARE(u.deviceId, u"7"_s);

    const Dashboard board = Dashboard::fromJson(object(R"({"devices": 5, "devices_online": "3", "open_alerts": 2})"));
    QCOMPARE(board.devices, 5);
    QCOMPARE(board.devicesOnline, 3);
    QCOMPARE(board.openAlerts, 2);

    const ClaimResult claim = ClaimResult::fromJson(object(R"({"awaiting_first_online": true, "site": "仓库"})"));
    QVERIFY(claim.awaitingFirstOnline);
    QCOMPARE(claim.site, u"仓库"_s);

    const QList<Site> sites = recordsFrom<Site>({object(R"({"id": "a"})"), object(R"({"id": "b"})")});
    QCOMPARE(sites.size(), 2);
    QCOMPARE(sites.at(1).id, u"b"_s);
}

void CloudRecordsTest::defaultsOfAbsentKeys()
{
    const AclRule rule = AclRule::fromJson({});
    QCOMPARE(rule.proto, u"any"_s);
    QVERIFY(rule.isOrganizationWide());
    QVERIFY(!rule.enabled);
    QCOMPARE(AclRule::fromJson(object(R"({"proto": null})")).proto, u"any"_s);

    const ClientUser user = ClientUser::fromJson({});
    QCOMPARE(user.status, u"active"_s);
    QVERIFY(!user.isSuspended());
    QVERIFY(user.deviceId.isEmpty());

    const Dashboard board = Dashboard::fromJson(object(R"({"devices": "many", "open_alerts": 1.5})"));
    QCOMPARE(board.devices, 0);
    QCOMPARE(board.devicesOnline, 0);
    QCOMPARE(board.openAlerts, 0);

    const Device device = Device::fromJson(object(R"({"sn": 1001, "site_name": null, "id": true})"));
    QCOMPARE(device.sn, u"1001"_s);
    QVERIFY(device.siteName.isEmpty());
    QVERIFY(device.id.isEmpty());
}

void CloudRecordsTest::organizations_data()
{
    QTest::addColumn<QJsonObject>("reply");
    const char *body = R"({"identity": {"org_name": "星河制造", "kind": "admin"},
        "memberships": [{"id": 31, "account": "admin@velmora.demo", "display_name": "王总", "org_id": 2,
                         "org_name": "远航物流", "site_name": "仓库", "status": "invited",
                         "expires_at": "2026-02-01T00:00:00Z"},
                        "not a membership",
                        {"id": "m-32", "status": "active"}]})";
    QTest::newRow("at the top") << object(body);
    QTest::newRow("inside data") << QJsonObject{{u"code"_s, 200}, {u"data"_s, object(body)}};
}

void CloudRecordsTest::organizations()
{
    QFETCH(QJsonObject, reply);
    const Organizations orgs = Organizations::fromJson(reply);
    QCOMPARE(orgs.identity.orgName, u"星河制造"_s);
    QVERIFY(orgs.identity.isAdmin());
    QCOMPARE(orgs.memberships.size(), 2);
    const Membership &invited = orgs.memberships.at(0);
    QCOMPARE(invited.id, u"31"_s);
    QCOMPARE(invited.account, u"admin@velmora.demo"_s);
    QCOMPARE(invited.displayName, u"王总"_s);
    QCOMPARE(invited.orgId, u"2"_s);
    QCOMPARE(invited.orgName, u"远航物流"_s);
    QCOMPARE(invited.siteName, u"仓库"_s);
    QCOMPARE(invited.status, u"invited"_s);
    QCOMPARE(invited.expiresAt, u"2026-02-01T00:00:00Z"_s);
    QCOMPARE(orgs.memberships.at(1).id, u"m-32"_s);
    QCOMPARE(Membership::listOf(reply).size(), 2);
    QVERIFY(orgs.identityGiven);

    const Organizations none = Organizations::fromJson(object(R"({"identity": "x", "memberships": {}})"));
    QVERIFY(!none.identity.isAdmin());
    QVERIFY(!none.identityGiven);
    QVERIFY(none.memberships.isEmpty());
}

void CloudRecordsTest::memberLabel_data()
{
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("label");
    QTest::newRow("both") << u"王总"_s << u"wang@x"_s << u"王总（wang@x）"_s;
    QTest::newRow("same") << u"wang@x"_s << u"wang@x"_s << u"wang@x"_s;
    QTest::newRow("no name") << QString() << u"wang@x"_s << u"wang@x"_s;
    QTest::newRow("no account") << u"王总"_s << QString() << u"王总"_s;
}

void CloudRecordsTest::memberLabel()
{
    QFETCH(QString, displayName);
    QFETCH(QString, account);
    QFETCH(QString, label);
    Membership m;
    m.displayName = displayName;
    m.account = account;
    QCOMPARE(m.memberLabel(), label);
}

void CloudRecordsTest::accountChoices()
{
    const PhoneLoginReply reply = PhoneLoginReply::fromJson(object(R"({"challenge": "c-1", "choose": [
        {"account": "admin@velmora.demo", "kind": "admin", "org_name": "星河制造"},
        {"account": "li.lei", "kind": "employee", "org": "远航物流"},
        "zhang.san", 42, null]})"));
    QCOMPARE(reply.challenge, u"c-1"_s);
    QCOMPARE(reply.choices.size(), 3);
    QVERIFY(reply.choices.at(0).isAdmin());
    QCOMPARE(reply.choices.at(0).orgName, u"星河制造"_s);
    QCOMPARE(reply.choices.at(1).orgName, u"远航物流"_s);
    QVERIFY(!reply.choices.at(1).isAdmin());
    QCOMPARE(reply.choices.at(2).account, u"zhang.san"_s);
    QVERIFY(reply.choices.at(2).kind.isEmpty());

    const PhoneLoginReply finished = PhoneLoginReply::fromJson(object(R"({"kind": "employee", "choose": []})"));
    QCOMPARE(finished.kind, u"employee"_s);
    QVERIFY(finished.choices.isEmpty());
}

// The replies the session reads: the account check, a finished sign-in, a membership's selection.
void CloudRecordsTest::sessionReplies()
{
    const AccountDetails d = AccountDetails::fromJson(object(R"({"plan_code": "std", "plan_name": "标准版",
        "plan_status": null, "licensed_soft": "5", "licensed_hw": 2.5, "device_count": 3, "org_name": "星河制造",
        "phone_masked": "139****1111"})"));
    QCOMPARE(d.plan.code, std::optional(u"std"_s));
    QCOMPARE(d.plan.name, std::optional(u"标准版"_s));
    QCOMPARE(d.plan.status, std::nullopt);
    QCOMPARE(d.plan.expiresAt, std::nullopt);
    QCOMPARE(d.plan.licensedSoft, std::optional(5));
    QCOMPARE(d.plan.licensedHw, std::nullopt);
    QCOMPARE(d.plan.deviceCount, std::optional(3));
    QCOMPARE(d.orgName, std::optional(u"星河制造"_s));
    QCOMPARE(d.phoneMasked, std::optional(u"139****1111"_s));
    // Not said is not "".
    QCOMPARE(d.displayName, std::nullopt);
    QCOMPARE(AccountDetails::fromJson(object(R"({"phone_masked": ""})")).phoneMasked, std::optional(QString()));

    const SignInReply r = SignInReply::fromJson(object(R"({"kind": "admin", "email": "a@x", "role": "superadmin"})"));
    QCOMPARE(r.kind, std::optional(u"admin"_s));
    QCOMPARE(r.email, std::optional(u"a@x"_s));
    QCOMPARE(r.username, std::nullopt);
    QCOMPARE(r.role, std::optional(u"superadmin"_s));
    QCOMPARE(r.org, std::nullopt);

    const MembershipSelection m = MembershipSelection::fromJson(object(R"({"token": "t-1", "membership": {"id": 42,
        "status": "active", "display_name": "王工", "org_id": 7}})"));
    QCOMPARE(m.token, u"t-1"_s);
    QCOMPARE(m.id, u"42"_s);
    QCOMPARE(m.status, u"active"_s);
    QCOMPARE(m.displayName, u"王工"_s);
    QCOMPARE(m.orgId, std::optional(u"7"_s));
    QCOMPARE(m.orgName, std::nullopt);
    // Only a string is a status.
    QCOMPARE(MembershipSelection::fromJson(object(R"({"membership": {"status": true}})")).status, QString());
}

QTEST_GUILESS_MAIN(CloudRecordsTest)
#include "tst_cloud_records.moc"
