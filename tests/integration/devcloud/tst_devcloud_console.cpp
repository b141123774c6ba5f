/*
 * Carries out an administrator's console calls against a freshly started development cloud and
 * reads each change back from the service. The tests share one signed-in administrator in m_admin
 * and one process, so changes made by one test are still there for the next; several therefore use
 * gateways, accounts or device ids of their own. Other accounts sign in beside it to show where an
 * organization or a role ends. The last test goes through calls with another organization's ids
 * and compares snapshots of both organizations before and after.
 */
#include "tests/integration/devcloud/devcloud_sign_in.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

// Returns the first match, or an empty object when there is none; callers test that with isEmpty()
// or read empty values from it. A missing key reads as empty text, so searching for an empty value
// would match entries without the key.
QJsonObject byKey(const QList<QJsonObject> &list, const QString &key, const QString &value)
{
    for (const auto &o : list) {
        if (o.value(key).toString() == value)
            return o;
    }
    return {};
}

} // namespace

// The console calls of an administrator, each change seen in the next list call, and the
// boundaries between organizations and roles.
class DevcloudConsoleTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(m_cloud.start(), qPrintable(m_cloud.errorText()));
        m_admin.emplace(signedInAdmin(m_cloud, QStringLiteral("admin@velmora.demo")));
        // Later tests dereference this token without asking again, so a sign-in without one has to
        // stop the run here.
        QVERIFY(m_admin->token());
    }

    void demoWorldIsComplete()
    {
        const auto devices = sync(m_admin->devices());
        // Collects several words per device: its state, or its status where no state is given, and
        // also "online" when it is. A device without a state, with status active and online, adds
        // "active" and "online". Those that are not online add an empty text, which no check looks
        // for.
        QSet<QString> states;
        for (const auto &d : devices) {
            const QString state = d.value(QStringLiteral("state")).toString();
            states << (state.isEmpty() ? d.value(QStringLiteral("status")).toString() : state)
                   << (d.value(QStringLiteral("online")).toBool() ? QStringLiteral("online") : QString());
        }
        // The word itself is the failure message, so a failing run names the state that is
        // missing.
        for (const char *s : {"online", "offline", "awaiting_first_online", "suspended", "retired", "stock"})
            QVERIFY2(states.contains(QString::fromLatin1(s)), s);
        const QJsonObject awaiting = byKey(devices, QStringLiteral("sn"), QStringLiteral("VL-GW-1004"));
        QCOMPARE(awaiting.value(QStringLiteral("prebind_site_name")).toString(), QStringLiteral("苏州工厂"));
        // The device list holds clients beside the gateways, told apart by their kind.
        QVERIFY(!byKey(devices, QStringLiteral("kind"), QStringLiteral("client")).isEmpty());

        const auto serial = sync(m_admin->serialDevices(false));
        QSet<QString> modes;
        for (const auto &d : serial)
            modes << d.value(QStringLiteral("serial")).toObject().value(QStringLiteral("mode")).toString();
        // Compares the whole set, so an unknown additional mode fails as well as a missing one.
        // The device states above are only checked for being present.
        QCOMPARE(modes,
                 (QSet<QString>{QStringLiteral("transparent"), QStringLiteral("modbus_tcp"), QStringLiteral("mqtt")}));
        const QJsonObject gw = byKey(serial, QStringLiteral("sn"), QStringLiteral("VL-GW-1001"));
        QCOMPARE(gw.value(QStringLiteral("overlay_ip")).toString(), QStringLiteral("10.77.0.10"));
        QCOMPARE(gw.value(QStringLiteral("serial")).toObject().value(QStringLiteral("port")).toInt(), 4001);

        QSet<QString> severities;
        for (const auto &a : sync(m_admin->alerts()))
            severities << a.value(QStringLiteral("severity")).toString();
        QVERIFY(severities.contains(QStringLiteral("critical")) && severities.contains(QStringLiteral("warning")) &&
                severities.contains(QStringLiteral("info")));
        const QJsonObject dash = sync(m_admin->dashboard());
        // A missing number reads as 0. The relation is checked and not fixed counts, which other
        // tests may change.
        QVERIFY(dash.value(QStringLiteral("devices")).toInt() >= dash.value(QStringLiteral("devices_online")).toInt());
        // The number on the dashboard has to agree with the length of the alert list, though the
        // two come from different calls.
        QCOMPARE(dash.value(QStringLiteral("open_alerts")).toInt(), int(sync(m_admin->alerts()).size()));
        QSet<QString> routeStates;
        for (const auto &r : sync(m_admin->routes()))
            routeStates << r.value(QStringLiteral("status")).toString();
        QCOMPARE(routeStates, (QSet<QString>{QStringLiteral("approved"), QStringLiteral("pending")}));
    }

    void deviceActionsShowInTheList()
    {
        // Fetched once and used again below to find the online gateway: ids do not change when a
        // device is suspended or moved.
        const auto devices = sync(m_admin->devices());
        const QString id =
            byKey(devices, QStringLiteral("sn"), QStringLiteral("VL-GW-1003")).value(QStringLiteral("id")).toString();
        const QString site = sync(m_admin->sites()).first().value(QStringLiteral("id")).toString();
        sync(m_admin->deviceStatus(id, QStringLiteral("suspended")));
        sync(m_admin->moveDevice(id, site));
        // One fetch after both changes, which shows that the move did not undo the suspension.
        QJsonObject d = byKey(sync(m_admin->devices()), QStringLiteral("id"), id);
        QCOMPARE(d.value(QStringLiteral("status")).toString(), QStringLiteral("suspended"));
        QCOMPARE(d.value(QStringLiteral("site_name")).toString(), QStringLiteral("上海总部"));
        // Puts the gateway back to active. It stays at the site it was moved to.
        sync(m_admin->deviceStatus(id, QStringLiteral("active")));
        QCOMPARE(byKey(sync(m_admin->devices()), QStringLiteral("id"), id).value(QStringLiteral("status")).toString(),
                 QStringLiteral("active"));

        // Wake-on-LAN needs an online gateway and a MAC address.
        const QString online =
            byKey(devices, QStringLiteral("sn"), QStringLiteral("VL-GW-1001")).value(QStringLiteral("id")).toString();
        // VL-GW-1001 is the gateway that answers, so only the address decides here: the
        // well-formed one passes and the other gives 400.
        sync(m_admin->wol(online, QStringLiteral("AA:BB:CC:DD:EE:FF")));
        QCOMPARE(apiErrorOf([&] { sync(m_admin->wol(online, QStringLiteral("not-a-mac"))); })->code, 400);
        // The address is a good one this time. The refusal comes from the gateway, VL-GW-1003, and
        // is a conflict with its state, hence 409.
        QCOMPARE(apiErrorOf([&] { sync(m_admin->wol(id, QStringLiteral("AA:BB:CC:DD:EE:FF"))); })->code, 409);
    }

    // Follows one gateway through its whole round: a wrong code, the claim, attempts by another
    // organization, the release and a claim by that organization. It ends up with the partner, so
    // later tests have to claim a different one.
    void claimAndUnbind()
    {
        // The serial number exists and only the code is wrong. The claim that follows shows that
        // the failed attempt did not take the gateway.
        QCOMPARE(apiErrorOf([&] {
                     sync(m_admin->claimDevice(QStringLiteral("VL-GW-2001"), QStringLiteral("00000000")));
                 })->code,
                 400);
        const QJsonObject claimed =
            sync(m_admin->claimDevice(QStringLiteral("VL-GW-2001"), QStringLiteral("40817263")));
        QCOMPARE(claimed.value(QStringLiteral("awaiting_first_online")).toBool(), true);
        // The claim names no site, so the service chooses one. The partner's claim at the end gets
        // a site of the partner's own.
        QCOMPARE(claimed.value(QStringLiteral("site")).toString(), QStringLiteral("上海总部"));
        const QJsonObject d = byKey(sync(m_admin->devices()), QStringLiteral("sn"), QStringLiteral("VL-GW-2001"));
        QCOMPARE(d.value(QStringLiteral("state")).toString(), QStringLiteral("awaiting_first_online"));

        // Another organization cannot take it, nor see or touch it.
        Api partner = signedInAdmin(m_cloud, QStringLiteral("partner@velmora.demo"), QStringLiteral("dev-partner"));
        // The partner even has the right code. What refuses the claim is the existing owner, hence
        // 409 and not the 400 of a wrong code.
        QCOMPARE(apiErrorOf([&] {
                     sync(partner.claimDevice(QStringLiteral("VL-GW-2001"), QStringLiteral("40817263")));
                 })->code,
                 409);
        QVERIFY(byKey(sync(partner.devices()), QStringLiteral("sn"), QStringLiteral("VL-GW-2001")).isEmpty());
        const QString id = d.value(QStringLiteral("id")).toString();
        // Answered like an id that does not exist and not with 403, which would confirm that there
        // is such a device.
        QCOMPARE(apiErrorOf([&] { sync(partner.deviceStatus(id, QStringLiteral("suspended"))); })->code, 404);
        QCOMPARE(apiErrorOf([&] { sync(partner.unbindDevice(id)); })->code, 404);

        sync(m_admin->unbindDevice(id));
        QVERIFY(byKey(sync(m_admin->devices()), QStringLiteral("sn"), QStringLiteral("VL-GW-2001")).isEmpty());
        // Back in stock, so someone else can claim it now.
        QCOMPARE(sync(partner.claimDevice(QStringLiteral("VL-GW-2001"), QStringLiteral("40817263")))
                     .value(QStringLiteral("site"))
                     .toString(),
                 QStringLiteral("星河一厂"));
    }

    // A claimed gateway that was offline waits, reserved to a site, until its first time online puts it there.
    void firstOnlineJoinsTheReservedSite()
    {
        // Uses a different gateway from claimAndUnbind, which leaves its own one with the partner
        // organization.
        const QJsonObject claimed =
            sync(m_admin->claimDevice(QStringLiteral("VL-GW-2003"), QStringLiteral("62039485")));
        QCOMPARE(claimed.value(QStringLiteral("awaiting_first_online")).toBool(), true);
        const QString id = claimed.value(QStringLiteral("device_id")).toString();
        // The last site and not the first, so that the site found later is the one chosen here and
        // not the one a claim picks by itself.
        const QJsonObject warehouse = sync(m_admin->sites()).last();
        // While the gateway is waiting, moving it changes the reservation. The name appears under
        // prebind_site_name below, and it becomes the device's site only when it goes online.
        sync(m_admin->moveDevice(id, warehouse.value(QStringLiteral("id")).toString()));
        // Fetches the list on each call, so every check sees the state after the step before it.
        auto device = [&] { return byKey(sync(m_admin->devices()), QStringLiteral("id"), id); };
        QCOMPARE(device().value(QStringLiteral("prebind_site_name")).toString(),
                 warehouse.value(QStringLiteral("name")).toString());

        // QCOMPARE leaves only the lambda when it fails. The failure is still recorded, but the
        // test goes on to its next line.
        auto online = [&](bool up) {
            QCOMPARE(m_cloud
                         .dev(QStringLiteral("POST"), QStringLiteral("/_dev/online"),
                              {{QStringLiteral("id"), id}, {QStringLiteral("online"), up}})
                         .value(QStringLiteral("_status"))
                         .toInt(),
                     200);
        };
        // Reporting a waiting gateway as offline is no first time online, so it has to go on
        // waiting.
        online(false);
        QCOMPARE(device().value(QStringLiteral("state")).toString(), QStringLiteral("awaiting_first_online"));
        online(true);
        QJsonObject d = device();
        // Once it is online the field is gone altogether and not just empty, which is why the key
        // itself is looked for.
        QVERIFY(!d.contains(QStringLiteral("state")));
        QCOMPARE(d.value(QStringLiteral("online")).toBool(), true);
        QCOMPARE(d.value(QStringLiteral("site_name")).toString(), warehouse.value(QStringLiteral("name")).toString());
        // The reservation is used up when the gateway takes its place at the site.
        QVERIFY(d.value(QStringLiteral("prebind_site_name")).toString().isEmpty());
        // The same call as the first online(false), with a different result: having been online
        // once, the gateway is now plainly offline and keeps its site.
        online(false);
        QCOMPARE(device().value(QStringLiteral("state")).toString(), QStringLiteral("offline"));
        QCOMPARE(device().value(QStringLiteral("site_name")).toString(),
                 warehouse.value(QStringLiteral("name")).toString());
    }

    void aclRules()
    {
        // Only the destination is given. The checks below show what the service fills in by
        // itself, such as a name built from the destination and a rule that is switched on.
        sync(m_admin->aclCreate(QStringLiteral("10.0.5.0/24")));
        QJsonObject rule = byKey(sync(m_admin->aclRules()), QStringLiteral("dst_cidr"), QStringLiteral("10.0.5.0/24"));
        QCOMPARE(rule.value(QStringLiteral("name")).toString(), QStringLiteral("禁止访问 10.0.5.0/24"));
        QCOMPARE(rule.value(QStringLiteral("src_device_id")).toString(), QString());
        QCOMPARE(rule.value(QStringLiteral("enabled")).toBool(), true);
        const QString id = rule.value(QStringLiteral("id")).toString();
        // States the wanted value in a plain request, so the result does not depend on the state
        // before. The typed aclToggle() further down is then expected to bring it back to on.
        QCOMPARE(m_cloud
                     .request(QStringLiteral("POST"),
                              QStringLiteral("/api/v1/console/acl/") + id + QStringLiteral("/toggle"),
                              {{QStringLiteral("enabled"), false}}, *m_admin->token())
                     .value(QStringLiteral("_status"))
                     .toInt(),
                 200);
        QCOMPARE(byKey(sync(m_admin->aclRules()), QStringLiteral("id"), id).value(QStringLiteral("enabled")).toBool(),
                 false);
        sync(m_admin->aclToggle(id));
        QCOMPARE(byKey(sync(m_admin->aclRules()), QStringLiteral("id"), id).value(QStringLiteral("enabled")).toBool(),
                 true);
        sync(m_admin->aclDelete(id));
        QVERIFY(byKey(sync(m_admin->aclRules()), QStringLiteral("id"), id).isEmpty());
        // 300 is above 255, the largest number an IPv4 address can have in one place.
        QCOMPARE(apiErrorOf([&] { sync(m_admin->aclCreate(QStringLiteral("300.1.1.1/8"))); })->code, 400);
        // The destination is fine here, so the 404 stands for the source device, which does not
        // exist.
        QCOMPARE(apiErrorOf([&] {
                     sync(m_admin->aclCreate(QStringLiteral("10.1.0.0/16"), {}, QStringLiteral("cl-9999")));
                 })->code,
                 404);
    }

    void clientUsers()
    {
        const QString site = sync(m_admin->sites()).last().value(QStringLiteral("id")).toString();
        // Too short a password is refused. The same username is accepted in the next call, so the
        // refused attempt leaves no account behind.
        QCOMPARE(apiErrorOf([&] {
                     sync(m_admin->createClientUser({}, QStringLiteral("short"), QStringLiteral("13612345678"), site,
                                                    QStringLiteral("new.user")));
                 })->code,
                 400);
        sync(m_admin->createClientUser(QStringLiteral("新员工"), QStringLiteral("first-password"),
                                       QStringLiteral("13612345678"), site, QStringLiteral("new.user")));
        // The password is long enough this time, which leaves the taken username as the reason for
        // the refusal.
        QCOMPARE(apiErrorOf([&] {
                     sync(m_admin->createClientUser({}, QStringLiteral("first-password"), {}, {},
                                                    QStringLiteral("new.user")));
                 })->code,
                 409);
        QJsonObject user = byKey(sync(m_admin->clientUsers()), QStringLiteral("username"), QStringLiteral("new.user"));
        QCOMPARE(user.value(QStringLiteral("display_name")).toString(), QStringLiteral("新员工"));
        QCOMPARE(user.value(QStringLiteral("site_name")).toString(), QStringLiteral("杭州仓库"));
        // A new account has no client yet. It gets one when it first fetches a configuration.
        QVERIFY(user.value(QStringLiteral("device_id")).toString().isEmpty());
        const QString id = user.value(QStringLiteral("id")).toString();

        sync(m_admin->setClientUserPhone(id, QStringLiteral("13612340000")));
        sync(m_admin->setClientUserStatus(id, QStringLiteral("suspended")));
        // Read back after both changes, so one of them overwriting the other would show.
        user = byKey(sync(m_admin->clientUsers()), QStringLiteral("id"), id);
        QCOMPARE(user.value(QStringLiteral("phone")).toString(), QStringLiteral("13612340000"));
        QCOMPARE(user.value(QStringLiteral("status")).toString(), QStringLiteral("suspended"));
        Api blocked(m_cloud.clientSettings({}));
        // The password is the right one, so the error is about the suspension and not about a
        // failed login.
        const auto e = apiErrorOf(
            [&] { sync(blocked.clientLogin(QStringLiteral("new.user"), QStringLiteral("first-password"))); });
        QCOMPARE(e->data->value(QStringLiteral("error_code")).toString(), QStringLiteral("account_suspended"));

        sync(m_admin->setClientUserStatus(id, QStringLiteral("active")));
        // The login below uses the new password while the account is active again. Without the
        // step before it, the suspension would still refuse it.
        sync(m_admin->resetClientUserPassword(id, QStringLiteral("second-password")));
        Api employee(m_cloud.clientSettings({}));
        employee.setDeviceId(QStringLiteral("dev-new-user"));
        // The login answers with the next steps and not yet with a finished session. finishSteps
        // works through them, after which the token has to be there.
        finishSteps(m_cloud, employee,
                    sync(employee.clientLogin(QStringLiteral("new.user"), QStringLiteral("second-password"))),
                    QStringLiteral("employee"));
        QVERIFY(employee.token());

        sync(m_admin->deleteClientUser(id));
        QVERIFY(byKey(sync(m_admin->clientUsers()), QStringLiteral("id"), id).isEmpty());
        // The session was opened before the account was deleted. Its token is now unknown, hence
        // 401, where a suspension gives 403.
        QCOMPARE(apiErrorOf([&] { sync(employee.clientCheck()); })->code, 401);
    }

    // Reading and writing are tried with the same session, so the 403 comes from the role and not
    // from a bad sign-in.
    void viewerOnlyReads()
    {
        Api viewer = signedInAdmin(m_cloud, QStringLiteral("viewer@velmora.demo"), QStringLiteral("dev-viewer"));
        QVERIFY(!sync(viewer.devices()).isEmpty());
        const auto e = apiErrorOf([&] { sync(viewer.aclCreate(QStringLiteral("10.9.0.0/16"))); });
        QVERIFY(e);
        QCOMPARE(e->code, 403);
    }

    // Looks at membership from both sides: the administrator selects and accepts, then the partner
    // organization suspends the same membership. It also accepts the invitation into 远航物流, and it
    // leaves the first membership suspended, which no later test may overlook.
    void invitationsAndSwitch()
    {
        const QJsonObject orgs = sync(m_admin->organizations());
        QCOMPARE(orgs.value(QStringLiteral("identity")).toObject().value(QStringLiteral("kind")).toString(),
                 QStringLiteral("admin"));
        // The loop keeps the last membership found for each status. Both kinds have to exist for
        // the steps below.
        QString active, invited;
        for (const auto &m : orgs.value(QStringLiteral("memberships")).toArray()) {
            const QJsonObject o = m.toObject();
            if (o.value(QStringLiteral("status")).toString() == QLatin1String("active"))
                active = o.value(QStringLiteral("id")).toString();
            if (o.value(QStringLiteral("status")).toString() == QLatin1String("invited"))
                invited = o.value(QStringLiteral("id")).toString();
        }
        QVERIFY(!active.isEmpty() && !invited.isEmpty());
        // An invitation has to be accepted before it can be selected, and until then the answer is
        // a conflict. The same selection succeeds below once it has been accepted.
        QCOMPARE(apiErrorOf([&] { sync(m_admin->selectOrganization(invited)); })->code, 409);

        // Selecting happens on a fork and the token it returns goes into another one, so m_admin
        // stays the administrator of its own organization for the rest of the run.
        const MembershipSelection selected =
            sync(m_admin->forkedWithToken(*m_admin->token()).selectOrganization(active));
        QCOMPARE(selected.id, active);
        QCOMPARE(selected.status, QStringLiteral("active"));
        QCOMPARE(selected.orgName, std::optional<QString>(QStringLiteral("星河制造")));
        Api member = m_admin->forkedWithToken(selected.token);
        QCOMPARE(sync(member.clientCheck()).value(QStringLiteral("org_name")).toString(), QStringLiteral("星河制造"));
        const auto resources = sync(member.businessResources());
        // The resources are those of the selected organization, so the token decides what is
        // listed and not the account behind it.
        QCOMPARE(resources.size(), 1);

        sync(m_admin->answerInvitation(invited, true));
        QCOMPARE(sync(m_admin->forkedWithToken(*m_admin->token()).selectOrganization(invited)).orgName,
                 std::optional<QString>(QStringLiteral("远航物流")));

        // The inviting organization suspends the membership: the member's token turns into the
        // revocation the client classifies.
        Api partner = signedInAdmin(m_cloud, QStringLiteral("partner@velmora.demo"), QStringLiteral("dev-partner2"));
        const QString mid = sync(partner.memberships())
                                .value(QStringLiteral("memberships"))
                                .toArray()
                                .first()
                                .toObject()
                                .value(QStringLiteral("id"))
                                .toString();
        // Both sides name the membership by the same id, so the partner's call below hits the one
        // selected above.
        QCOMPARE(mid, active);
        sync(partner.membershipStatus(mid, QStringLiteral("suspended")));
        // The member's token was handed out before the suspension. It is refused on its next use,
        // so the change does not wait for a new sign-in.
        const auto e = apiErrorOf([&] { sync(member.clientCheck()); });
        QCOMPARE(e->code, 403);
        QCOMPARE(e->data->value(QStringLiteral("error_code")).toString(), QStringLiteral("membership_revoked"));
    }

    // A bridge token carries the signed-in administrator over to the web console. The redeem call
    // is sent without a session, since the token alone has to identify the account.
    void webConsoleBridge()
    {
        const QString token = sync(m_admin->webBridge()).value(QStringLiteral("token")).toString();
        QVERIFY(!token.isEmpty());
        const QJsonObject redeemed =
            m_cloud.request(QStringLiteral("POST"), QStringLiteral("/api/v1/console/web-bridge/redeem"),
                            {{QStringLiteral("token"), token}});
        QCOMPARE(redeemed.value(QStringLiteral("email")).toString(), QStringLiteral("admin@velmora.demo"));
        // The token is good for one use: the second attempt with the same text is turned away.
        QCOMPARE(m_cloud
                     .request(QStringLiteral("POST"), QStringLiteral("/api/v1/console/web-bridge/redeem"),
                              {{QStringLiteral("token"), token}})
                     .value(QStringLiteral("_status"))
                     .toInt(),
                 401);
        int status = 0;
        // The query string belongs to the page address. The page has to contain the bridge
        // parameter that takes up the token.
        QVERIFY(m_cloud.download(QStringLiteral("/console?view=devices"), &status).contains("bridge="));
        QCOMPARE(status, 200);
        for (const char *page : {"/terms", "/privacy"}) {
            QVERIFY(!m_cloud.download(QString::fromLatin1(page), &status).isEmpty());
            QCOMPARE(status, 200);
        }
    }

    void inviteMember()
    {
        Api fleet = signedInAdmin(m_cloud, QStringLiteral("fleet@velmora.demo"), QStringLiteral("dev-fleet"));
        // An invitation goes to an existing account; an unknown address is not kept for later.
        QCOMPARE(apiErrorOf([&] { sync(fleet.inviteMember(QStringLiteral("nobody@velmora.demo"), {})); })->code, 404);
        sync(fleet.inviteMember(QStringLiteral("partner@velmora.demo"), {}));
        const QJsonArray list = sync(fleet.memberships()).value(QStringLiteral("memberships")).toArray();
        // Account and status have to match in the same entry. Two separate flags could be met by
        // two different memberships.
        bool found = false;
        for (const auto &m : list)
            found = found || (m.toObject().value(QStringLiteral("account")).toString() ==
                                  QLatin1String("partner@velmora.demo") &&
                              m.toObject().value(QStringLiteral("status")).toString() == QLatin1String("invited"));
        QVERIFY(found);
    }

    // An invitation past its end stays "invited" with its end date; accepting it is refused, declining
    // it takes it off the list.
    void expiredInvitation()
    {
        // A device id of its own keeps this sign-in apart from the one in inviteMember, which uses
        // the same account.
        Api fleet = signedInAdmin(m_cloud, QStringLiteral("fleet@velmora.demo"), QStringLiteral("dev-fleet-expiry"));
        sync(fleet.inviteMember(QStringLiteral("super@velmora.demo"), {}));
        // The id is taken from the inviting organization's list and used below by the invited
        // account.
        QString id;
        for (const auto &m : sync(fleet.memberships()).value(QStringLiteral("memberships")).toArray()) {
            if (m.toObject().value(QStringLiteral("account")).toString() == QLatin1String("super@velmora.demo"))
                id = m.toObject().value(QStringLiteral("id")).toString();
        }
        QVERIFY(!id.isEmpty());
        // An end date in the past stands in for waiting. The status is sent unchanged, so the date
        // is the only thing that makes the invitation expire.
        QCOMPARE(m_cloud
                     .dev(QStringLiteral("POST"), QStringLiteral("/_dev/status"),
                          {{QStringLiteral("target"), QStringLiteral("membership")},
                           {QStringLiteral("id"), id},
                           {QStringLiteral("status"), QStringLiteral("invited")},
                           {QStringLiteral("expires_at"), QStringLiteral("2020-01-02T03:04:05Z")}})
                     .value(QStringLiteral("_status"))
                     .toInt(),
                 200);

        Api invited = signedInAdmin(m_cloud, QStringLiteral("super@velmora.demo"), QStringLiteral("dev-super-expiry"));
        // Asks the service on each call and gives an empty object when the membership is no longer
        // listed, which the last check relies on.
        auto listed = [&] {
            for (const auto &m : sync(invited.organizations()).value(QStringLiteral("memberships")).toArray()) {
                if (m.toObject().value(QStringLiteral("id")).toString() == id)
                    return m.toObject();
            }
            return QJsonObject();
        };
        QCOMPARE(listed().value(QStringLiteral("status")).toString(), QStringLiteral("invited"));
        QCOMPARE(listed().value(QStringLiteral("expires_at")).toString(), QStringLiteral("2020-01-02T03:04:05Z"));
        const auto refused = apiErrorOf([&] { sync(invited.answerInvitation(id, true)); });
        QVERIFY(refused);
        // 410 means gone: the invitation is known but can no longer be used, unlike the 404 for an
        // id of someone else.
        QCOMPARE(refused->code, 410);
        // The refused answer must not have changed anything, or the decline that follows would
        // meet a different state.
        QCOMPARE(listed().value(QStringLiteral("status")).toString(), QStringLiteral("invited"));
        sync(invited.answerInvitation(id, false));
        QVERIFY(listed().isEmpty());
    }

    // An administrator of another organization names this organization's ids: every call is 404
    // and changes nothing in either organization.
    void foreignIdsAre404_data()
    {
        // Each text is both the row's name and its value, and foreignIdsAre404 compares it with
        // its own list of calls. A new row needs a matching branch there.
        QTest::addColumn<QString>("call");
        for (const char *call : {"device status",
                                 "device site",
                                 "device wol",
                                 "device unbind",
                                 "client unbind",
                                 "client revoke",
                                 "client conf",
                                 "acl toggle",
                                 "acl delete",
                                 "acl with foreign source",
                                 "user status",
                                 "user phone",
                                 "user password",
                                 "user delete",
                                 "user in foreign site",
                                 "own device to foreign site",
                                 "membership status",
                                 "invite into foreign org",
                                 "answer foreign invitation",
                                 "select foreign membership"})
            QTest::newRow(call) << QString::fromLatin1(call);
    }
    // Collects the ids of the administrator's organization, takes a snapshot of both sides, makes
    // the one call that the row names as the partner, and expects 404 and an unchanged snapshot.
    void foreignIdsAre404()
    {
        QFETCH(QString, call);
        // The function runs once per row, so the partner signs in on the first one and keeps the
        // session. A sign-in per row would only repeat the same steps.
        if (!m_partner)
            m_partner.emplace(
                signedInAdmin(m_cloud, QStringLiteral("partner@velmora.demo"), QStringLiteral("dev-partner-404")));
        Api &partner = *m_partner;
        const auto devices = sync(m_admin->devices());
        const QString gateway =
            byKey(devices, QStringLiteral("sn"), QStringLiteral("VL-GW-1001")).value(QStringLiteral("id")).toString();
        const QJsonObject client =
            byKey(sync(m_admin->clients()), QStringLiteral("name"), QStringLiteral("运维笔记本"));
        const QString clientId = client.value(QStringLiteral("id")).toString();
        const QString rule = sync(m_admin->aclRules()).first().value(QStringLiteral("id")).toString();
        const QString user =
            byKey(sync(m_admin->clientUsers()), QStringLiteral("username"), QStringLiteral("demo-employee"))
                .value(QStringLiteral("id"))
                .toString();
        const QString site = sync(m_admin->sites()).first().value(QStringLiteral("id")).toString();
        // The partner's own gateway. In the row that moves it the device is allowed, so the 404
        // can come from the foreign site alone.
        const QString ownGateway = byKey(sync(partner.devices()), QStringLiteral("sn"), QStringLiteral("VL-GW-3001"))
                                       .value(QStringLiteral("id"))
                                       .toString();
        QString foreignMembership; // admin@'s membership in 远航物流, neither partner's nor 星河制造's
        for (const auto &m : sync(m_admin->organizations()).value(QStringLiteral("memberships")).toArray()) {
            if (m.toObject().value(QStringLiteral("org_name")).toString() == QStringLiteral("远航物流"))
                foreignMembership = m.toObject().value(QStringLiteral("id")).toString();
        }
        // An empty id could lead to a 404 for the wrong reason, and the row would pass without
        // testing anything.
        QVERIFY(!gateway.isEmpty() && !clientId.isEmpty() && !rule.isEmpty() && !user.isEmpty() && !site.isEmpty() &&
                !ownGateway.isEmpty() && !foreignMembership.isEmpty());
        // Taken after the sign-in and the lookups and right before the call, so a difference
        // afterwards points to that call.
        const QByteArray before = worldOf(*m_admin) + worldOf(partner);

        // Just one branch runs per row. QFAIL in the last one leaves only the lambda, and the
        // missing error then fails the check that follows it.
        const auto e = apiErrorOf([&] {
            if (call == QLatin1String("device status"))
                sync(partner.deviceStatus(gateway, QStringLiteral("suspended")));
            else if (call == QLatin1String("device site"))
                sync(partner.moveDevice(gateway, site));
            else if (call == QLatin1String("device wol"))
                sync(partner.wol(gateway, QStringLiteral("AA:BB:CC:DD:EE:FF")));
            else if (call == QLatin1String("device unbind"))
                sync(partner.unbindDevice(gateway));
            else if (call == QLatin1String("client unbind"))
                sync(partner.unbindDevice(clientId));
            else if (call == QLatin1String("client revoke"))
                sync(partner.revokeClient(clientId));
            else if (call == QLatin1String("client conf"))
                sync(partner.clientConfRefresh(clientId, client.value(QStringLiteral("wg_public_key")).toString(),
                                               true));
            else if (call == QLatin1String("acl toggle"))
                sync(partner.aclToggle(rule));
            else if (call == QLatin1String("acl delete"))
                sync(partner.aclDelete(rule));
            else if (call == QLatin1String("acl with foreign source"))
                sync(partner.aclCreate(QStringLiteral("10.8.0.0/16"), {}, gateway));
            else if (call == QLatin1String("user status"))
                sync(partner.setClientUserStatus(user, QStringLiteral("suspended")));
            else if (call == QLatin1String("user phone"))
                sync(partner.setClientUserPhone(user, QStringLiteral("13612349999")));
            else if (call == QLatin1String("user password"))
                sync(partner.resetClientUserPassword(user, QStringLiteral("taken-over-1")));
            else if (call == QLatin1String("user delete"))
                sync(partner.deleteClientUser(user));
            else if (call == QLatin1String("user in foreign site"))
                sync(partner.createClientUser({}, QStringLiteral("first-password"), {}, site,
                                              QStringLiteral("intruder")));
            else if (call == QLatin1String("own device to foreign site"))
                sync(partner.moveDevice(ownGateway, site));
            else if (call == QLatin1String("membership status"))
                sync(partner.membershipStatus(foreignMembership, QStringLiteral("removed")));
            else if (call == QLatin1String("invite into foreign org"))
                sync(partner.inviteMember(QStringLiteral("fleet@velmora.demo"), {}, QStringLiteral("org-1")));
            else if (call == QLatin1String("answer foreign invitation"))
                sync(partner.answerInvitation(foreignMembership, true));
            else if (call == QLatin1String("select foreign membership"))
                sync(partner.forkedWithToken(*partner.token()).selectOrganization(foreignMembership));
            else
                QFAIL("unknown call");
        });
        QVERIFY(e);
        QCOMPARE(e->code, 404);
        // A call could answer 404 and still have done part of its work. Comparing both
        // organizations catches that, on the owner's side as well as on the caller's.
        QCOMPARE(worldOf(*m_admin) + worldOf(partner), before);
    }

private:
    // What an administrator sees of the own organization and memberships, as comparable bytes.
    static QByteArray worldOf(Api &api)
    {
        // Builds one array from four lists and two objects in a fixed order. QJsonObject keeps its
        // keys sorted, so equal content gives equal bytes, though a changed order within a list
        // would count as a difference.
        QJsonArray all;
        for (const auto &list :
             {sync(api.devices()), sync(api.clients()), sync(api.aclRules()), sync(api.clientUsers())}) {
            QJsonArray part;
            for (const auto &o : list)
                part.append(o);
            all.append(part);
        }
        all.append(sync(api.memberships()));
        all.append(sync(api.organizations()));
        return QJsonDocument(all).toJson(QJsonDocument::Compact);
    }

    // Declared before the sessions, so it is destroyed after them and the process outlives the
    // clients that talk to it.
    DevcloudProcess m_cloud;
    std::optional<Api> m_admin;
    std::optional<Api> m_partner;
};

QTEST_GUILESS_MAIN(DevcloudConsoleTest)
#include "tst_devcloud_console.moc"
