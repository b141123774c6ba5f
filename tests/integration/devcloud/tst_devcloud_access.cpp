/*
 * Drives a locally started development cloud through its client API and checks how it hands out
 * WireGuard configurations, keeps addresses, revokes access and reports failures. Qt Test runs the
 * private slots in the order they are declared, and some of them pass data on: the first stores
 * the employee's address, adminAccessClient stores a client's id, key and address, and the
 * suspension and restart tests read these. One DevcloudProcess is shared by the slots, so the
 * suspension and quota tests undo their change before they look at the result. Expected refusals
 * are caught with apiErrorOf, transport failures with failureAs.
 */
#include "tests/integration/devcloud/devcloud_sign_in.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <sodium.h>

namespace {

// Random bytes can serve as the private key as they are, because libsodium's base point
// multiplication clamps the scalar itself. The private half is dropped on return: these tests
// compare keys and addresses and never bring a tunnel up.
QString newPublicKey()
{
    unsigned char priv[32], pub[32];
    randombytes_buf(priv, sizeof priv);
    crypto_scalarmult_curve25519_base(pub, priv);
    // The length is given explicitly because a raw key may contain zero bytes and has no
    // terminator. Its 32 bytes become 44 Base64 characters.
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(pub), 32).toBase64());
}

} // namespace

// Access: preparation of a new organization's access nodes, employee and administrator
// configurations, addresses kept across a restart, revocations, injected faults, TLS trust.
class DevcloudAccessTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // sodium_init() gives 0 on the first call, 1 when the library is already set up and -1 on
        // failure, hence the comparison with 0. When this slot fails, Qt Test runs none of the
        // test functions.
        QVERIFY(sodium_init() >= 0);
        QVERIFY2(m_cloud.start(), qPrintable(m_cloud.errorText()));
    }

    // Has to stay ahead of the other tests that fetch a configuration for org-1: once the nodes
    // are ready, the 503 expected here no longer comes. It also fills m_employeeAddress, which
    // restartKeepsData compares after the restart.
    void preparationThenConfiguration()
    {
        const QString key = newPublicKey();
        Api employee = signedInEmployee(m_cloud, QStringLiteral("demo-employee"), key);
        // The first request of an organization that never had a configuration starts the preparation.
        const auto preparing = apiErrorOf([&] { sync(employee.clientWGConfig(key)); });
        // QVERIFY leaves the test here when the request went through, so the lines below do not
        // dereference an empty result.
        QVERIFY(preparing);
        QCOMPARE(preparing->code, 503);
        QCOMPARE(preparing->data->value(QStringLiteral("reason")).toString(), QStringLiteral("tunnel_preparing"));
        // toInt() gives 0 for a missing or non-numeric field, so asking for at least 1 also proves
        // that the field is there.
        QVERIFY(preparing->data->value(QStringLiteral("total")).toInt() >= 1);
        QVERIFY(preparing->data->value(QStringLiteral("retry_after_s")).toInt() >= 1);

        // Ends the preparation at once instead of waiting for it. The natural end is covered by
        // preparationEndsByItself.
        m_cloud.dev(
            QStringLiteral("POST"), QStringLiteral("/_dev/preparation"),
            {{QStringLiteral("org_id"), QStringLiteral("org-1")}, {QStringLiteral("state"), QStringLiteral("ready")}});
        const QJsonObject conf = sync(employee.clientWGConfig(key));
        m_employeeAddress = conf.value(QStringLiteral("address")).toString();
        QVERIFY2(m_employeeAddress.startsWith(QLatin1String("10.77.1.")) &&
                     m_employeeAddress.endsWith(QLatin1String("/32")),
                 qPrintable(m_employeeAddress));
        QCOMPARE(conf.value(QStringLiteral("mtu")).toInt(), 1420);
        QCOMPARE(conf.value(QStringLiteral("persistent_keepalive")).toInt(), 25);
        QCOMPARE(conf.value(QStringLiteral("dns")).toString(), QStringLiteral("223.5.5.5"));
        QVERIFY(conf.value(QStringLiteral("allowed_ips")).toArray().contains(QStringLiteral("10.77.0.0/16")));
        QVERIFY(conf.value(QStringLiteral("allowed_ips")).toArray().contains(QStringLiteral("192.168.10.0/24")));
        // A Curve25519 public key has 32 bytes, so the decoded length tells a real peer key from
        // an empty or cut one.
        QCOMPARE(QByteArray::fromBase64(conf.value(QStringLiteral("peer_public_key")).toString().toLatin1()).size(),
                 32);
        QVERIFY(!conf.value(QStringLiteral("endpoint")).toString().isEmpty());
        // Stays false for an empty list, so the check below fails unless a single entry has both
        // tcp and port 502.
        bool narrowed = false;
        for (const auto &r : conf.value(QStringLiteral("restricted")).toArray())
            narrowed = narrowed || (r.toObject().value(QStringLiteral("proto")).toString() == QLatin1String("tcp") &&
                                    r.toObject().value(QStringLiteral("port")).toInt() == 502);
        QVERIFY(narrowed);
        // Asking again keeps the address.
        QCOMPARE(sync(employee.clientWGConfig(key)).value(QStringLiteral("address")).toString(), m_employeeAddress);
        // The nodes are ready by now, so it is the malformed key that is refused, with 400 and not
        // the 503 from above.
        QCOMPARE(apiErrorOf([&] { sync(employee.clientWGConfig(QStringLiteral("not-a-key"))); })->code, 400);
    }

    // One client per employee and platform: a sign-in on a second computer replaces the first one's
    // key, which the account check, asked with that key, reports; a configuration fetched with the
    // first key takes the client back.
    void employeeKeyFollowsTheLatestComputer()
    {
        // Makes the test independent of the one before: run alone, the first configuration request
        // would otherwise answer 503.
        m_cloud.dev(
            QStringLiteral("POST"), QStringLiteral("/_dev/preparation"),
            {{QStringLiteral("org_id"), QStringLiteral("org-1")}, {QStringLiteral("state"), QStringLiteral("ready")}});
        const QString first = newPublicKey();
        const QString second = newPublicKey();
        // The two device ids stand for the two computers. Both sign in as the same employee, so
        // they compete for one client.
        Api one = signedInEmployee(m_cloud, QStringLiteral("demo-employee"), first, QStringLiteral("dev-first"));
        sync(one.clientWGConfig(first));
        // Shows that the first key is accepted before the second sign-in, so the later refusal can
        // be put down to that sign-in.
        sync(one.clientCheck(QStringLiteral("windows"), first));

        // The sign-in alone moves the client to the second key: no configuration has been fetched
        // with that key when the next check with the first one is refused.
        Api two = signedInEmployee(m_cloud, QStringLiteral("demo-employee"), second, QStringLiteral("dev-second"));
        const auto moved = apiErrorOf([&] { sync(one.clientCheck(QStringLiteral("windows"), first)); });
        QVERIFY(moved);
        QCOMPARE(moved->code, 409);
        QCOMPARE(moved->data->value(QStringLiteral("error_code")).toString(), QStringLiteral("key_replaced"));
        // Without a key the check says nothing of one.
        sync(one.clientCheck(QStringLiteral("windows")));
        sync(two.clientCheck(QStringLiteral("windows"), second));

        // The first computer's session outlives the loss of its key. Fetching a configuration,
        // without signing in again, is enough to make its key the current one, and now the second
        // computer gets key_replaced.
        sync(one.clientWGConfig(first));
        sync(one.clientCheck(QStringLiteral("windows"), first));
        const auto back = apiErrorOf([&] { sync(two.clientCheck(QStringLiteral("windows"), second)); });
        QVERIFY(back);
        QCOMPARE(back->data->value(QStringLiteral("error_code")).toString(), QStringLiteral("key_replaced"));
        // A malformed key is a bad request, kept apart from the 409 that a well-formed but
        // replaced key gets.
        QCOMPARE(
            apiErrorOf([&] { sync(one.clientCheck(QStringLiteral("windows"), QStringLiteral("not-a-key"))); })->code,
            400);
    }

    // Needs an organization whose nodes no earlier test has prepared, which is why it signs in as
    // a member of the partner organization and not as demo-employee.
    void preparationEndsByItself()
    {
        // The partner organization has its own, never prepared nodes; the default preparation is short.
        Api member = signedInEmployee(m_cloud, QStringLiteral("xinghe-ops"), {}, QStringLiteral("dev-xinghe"));
        const QString key = newPublicKey();
        QCOMPARE(apiErrorOf([&] { sync(member.clientWGConfig(key)); })->code, 503);
        // The macro evaluates its expression again and again until it holds or 20000 ms have
        // passed, so each round sends a real request. An empty error means that the configuration
        // was handed out.
        QTRY_VERIFY_WITH_TIMEOUT(!apiErrorOf([&] { sync(member.clientWGConfig(key)); }), 20000);
        QVERIFY(sync(member.clientWGConfig(key))
                    .value(QStringLiteral("address"))
                    .toString()
                    .startsWith(QLatin1String("10.77.2.")));
    }

    // A client belongs to its owner text: creating one twice for the same owner keeps the id and
    // changes the key. The id, the newest key and the address stay in members, since
    // suspensionsAreClassified and restartKeepsData go on with this client.
    void adminAccessClient()
    {
        Api admin = signedInAdmin(m_cloud, QStringLiteral("admin@velmora.demo"));
        const QJsonObject created = sync(admin.createClient(QStringLiteral("本机-1"), QStringLiteral("演示管理员")));
        const QString conf = created.value(QStringLiteral("conf")).toString();
        // The reply carries a complete configuration including the private key. An employee's
        // computer, in contrast, sends its own public key and gets the remaining values back.
        QVERIFY(conf.startsWith(QLatin1String("[Interface]\nPrivateKey = ")));
        QVERIFY(conf.contains(QLatin1String("\n[Peer]\nPublicKey = ")));
        const QJsonObject client = created.value(QStringLiteral("client")).toObject();
        const QString id = client.value(QStringLiteral("id")).toString();
        const QString pub = client.value(QStringLiteral("wg_public_key")).toString();
        QCOMPARE(QByteArray::fromBase64(pub.toLatin1()).size(), 32);

        // Stays empty when the id is not listed, and then the comparison of the owner below fails.
        QJsonObject listed;
        for (const auto &c : sync(admin.clients()))
            if (c.value(QStringLiteral("id")).toString() == id)
                listed = c;
        QCOMPARE(listed.value(QStringLiteral("owner")).toString(), QStringLiteral("演示管理员"));
        QCOMPARE(listed.value(QStringLiteral("platform")).toString(), QStringLiteral("windows"));
        QCOMPARE(listed.value(QStringLiteral("wg_public_key")).toString(), pub);

        // A refresh names the client by its id together with the public key the caller holds. That
        // pair is what later reveals a replaced key.
        const QJsonObject refreshed = sync(admin.clientConfRefresh(id, pub, true));
        QVERIFY(!refreshed.value(QStringLiteral("endpoint")).toString().isEmpty());
        // Read before the key is generated again. restartKeepsData fetches the address with the
        // newer key and compares it with this one, so the address has to survive both the new key
        // and the restart.
        m_clientAddress = refreshed.value(QStringLiteral("address")).toString();

        // Generating again for the same owner replaces the key: the old one is told to regenerate.
        const QJsonObject again = sync(admin.createClient(QStringLiteral("本机-2"), QStringLiteral("演示管理员")));
        QCOMPARE(again.value(QStringLiteral("client")).toObject().value(QStringLiteral("id")).toString(), id);
        // The id is still valid and only the key is old. Since 400 is also the answer to malformed
        // input elsewhere, the message is checked for the words that ask to generate again.
        const auto stale = apiErrorOf([&] { sync(admin.clientConfRefresh(id, pub)); });
        QCOMPARE(stale->code, 400);
        QVERIFY(stale->message.contains(QStringLiteral("重新生成")));
        // From here on the members describe the second generation. The key in pub would be refused
        // by later tests.
        m_clientId = id;
        m_clientKey =
            again.value(QStringLiteral("client")).toObject().value(QStringLiteral("wg_public_key")).toString();

        // Revoked: gone from the list, and its configuration answers 404.
        const QJsonObject other = sync(admin.createClient(QStringLiteral("临时"), QStringLiteral("临时工")));
        // A different owner text makes a separate client, so revoking this one leaves the client
        // kept in m_clientId usable.
        const QString otherId = other.value(QStringLiteral("client")).toObject().value(QStringLiteral("id")).toString();
        sync(admin.revokeClient(otherId));
        // The call passes the client's own current key. A wrong key would give 400, so 404 can be
        // put down to the revocation.
        QCOMPARE(apiErrorOf([&] {
                     sync(admin.clientConfRefresh(otherId, other.value(QStringLiteral("client"))
                                                               .toObject()
                                                               .value(QStringLiteral("wg_public_key"))
                                                               .toString()));
                 })->code,
                 404);
    }

    // A console token alone does not make or re-key a client, and an owner text never reaches another
    // administrator's client.
    void othersClientsAreNotTaken_data()
    {
        // Both rows end in 403, and the error code tells them apart: the viewer may not write at
        // all, while the other manager may write but does not own this client.
        QTest::addColumn<QString>("account");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("errorCode");
        QTest::newRow("read-only viewer") << "viewer@velmora.demo" << 403 << "read_only";
        QTest::newRow("another manager") << "super@velmora.demo" << 403 << "client_not_yours";
    }
    // Tries to create a client under an owner text that is already taken, then checks three
    // things: the refusal, that no configuration came along with it, and that the owner's key is
    // unchanged.
    void othersClientsAreNotTaken()
    {
        QFETCH(QString, account);
        QFETCH(int, status);
        QFETCH(QString, errorCode);
        Api admin = signedInAdmin(m_cloud, QStringLiteral("admin@velmora.demo"));
        // Fetches the list anew on each call, so the second use sees what the service holds after
        // the attempt.
        const auto keyOfSeeded = [&] {
            for (const auto &c : sync(admin.clients()))
                if (c.value(QStringLiteral("owner")).toString() == QStringLiteral("运维"))
                    return c.value(QStringLiteral("wg_public_key")).toString();
            return QString();
        };
        const QString before = keyOfSeeded();
        // Without this check two empty texts would compare equal at the end, and the test would
        // pass with no such client in the list.
        QVERIFY(!before.isEmpty());

        const QString device = QStringLiteral("dev-other");
        Api other = signedInAdmin(m_cloud, account, device);
        // Sent as a plain request, so the whole reply is at hand even when it is a refusal and can
        // be searched for a configuration.
        const QJsonObject reply = m_cloud.request(QStringLiteral("POST"), QStringLiteral("/api/v1/console/clients"),
                                                  {{QStringLiteral("name"), QStringLiteral("x")},
                                                   {QStringLiteral("owner"), QStringLiteral("运维")},
                                                   {QStringLiteral("platform"), QStringLiteral("macos")}},
                                                  other.token().value_or(QString()), device);
        // The request helper puts the HTTP status into the returned object as _status, beside the
        // fields of the body.
        QCOMPARE(reply.value(QStringLiteral("_status")).toInt(), status);
        // Searching the serialized reply finds the error code wherever it stands in the body.
        QVERIFY2(QJsonDocument(reply).toJson().contains(errorCode.toUtf8()), QJsonDocument(reply).toJson().constData());
        QVERIFY(!reply.contains(QStringLiteral("conf")));
        QCOMPARE(keyOfSeeded(), before);
    }

    void suspensionsAreClassified_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("errorCode");
        // The empty id stands for the client made by adminAccessClient; the test puts m_clientId
        // in its place.
        QTest::newRow("device") << "device"
                                << ""
                                << "device_suspended";
        QTest::newRow("account") << "account"
                                 << "admin@velmora.demo"
                                 << "account_suspended";
        QTest::newRow("organization") << "org"
                                      << "org-1"
                                      << "org_suspended";
    }
    // Suspends one target, collects the error, lifts the suspension and only then checks. A
    // failing check leaves the function at once and would otherwise leave the account, client or
    // organization suspended for the tests that follow.
    void suspensionsAreClassified()
    {
        QFETCH(QString, target);
        QFETCH(QString, id);
        QFETCH(QString, errorCode);
        Api admin = signedInAdmin(m_cloud, QStringLiteral("admin@velmora.demo"));
        QJsonObject body{{QStringLiteral("target"), target}, {QStringLiteral("status"), QStringLiteral("suspended")}};
        // The service expects an account under "account" and the other targets under "id". The
        // account row thus sends target, status and account, and the device row sends target,
        // status and an id equal to m_clientId.
        body.insert(target == QLatin1String("account") ? QStringLiteral("account") : QStringLiteral("id"),
                    id.isEmpty() ? m_clientId : id);
        QCOMPARE(m_cloud.dev(QStringLiteral("POST"), QStringLiteral("/_dev/status"), body)
                     .value(QStringLiteral("_status"))
                     .toInt(),
                 200);
        // Whichever of the two calls is refused first supplies the error, so one body serves a
        // suspension of the device, the account and the organization alike.
        const auto e = apiErrorOf([&] {
            sync(admin.me());
            sync(admin.clientConfRefresh(m_clientId, m_clientKey, true));
        });
        // insert() replaces the value of an existing key, so the body still names the same target
        // and only its status changes.
        body.insert(QStringLiteral("status"), QStringLiteral("active"));
        m_cloud.dev(QStringLiteral("POST"), QStringLiteral("/_dev/status"), body);
        QVERIFY(e);
        QCOMPARE(e->code, 403);
        QCOMPARE(e->data->value(QStringLiteral("error_code")).toString(), errorCode);
        // The same call goes through again, which shows that the suspension has been lifted and
        // the client kept its key.
        sync(admin.clientConfRefresh(m_clientId, m_clientKey, true));
    }

    // Sets an exceeded quota for the whole organization, so it has to be cleared again before the
    // first check that can leave the test.
    void quotaErrors()
    {
        Api employee = signedInEmployee(m_cloud, QStringLiteral("demo-employee"));
        m_cloud.dev(QStringLiteral("POST"), QStringLiteral("/_dev/quota"),
                    {{QStringLiteral("org_id"), QStringLiteral("org-1")},
                     {QStringLiteral("quota"), QStringLiteral("account")}});
        const auto e = apiErrorOf([&] { sync(employee.clientCheck(QStringLiteral("windows"))); });
        m_cloud.dev(QStringLiteral("POST"), QStringLiteral("/_dev/quota"),
                    {{QStringLiteral("org_id"), QStringLiteral("org-1")}, {QStringLiteral("quota"), QString()}});
        QVERIFY(e);
        QCOMPARE(e->code, 403);
        QCOMPARE(e->data->value(QStringLiteral("error_code")).toString(), QStringLiteral("account_quota_exceeded"));
        sync(employee.clientCheck(QStringLiteral("windows")));
    }

    void injectedFaults_data()
    {
        // The code is the one the client reports. For a reply that is not JSON this is 200: the
        // HTTP exchange worked and only the body could not be read.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("code");
        QTest::newRow("server error") << "5xx" << 502;
        QTest::newRow("not json") << "nonjson" << 200;
    }
    void injectedFaults()
    {
        QFETCH(QString, kind);
        QFETCH(int, code);
        Api admin = signedInAdmin(m_cloud, QStringLiteral("admin@velmora.demo"));
        // Both rows send status 502, yet the nonjson row expects 200, so the number matters for
        // the 5xx kind alone. The count of 1 lets the fault hit a single request.
        m_cloud.dev(QStringLiteral("POST"), QStringLiteral("/_dev/fault"),
                    {{QStringLiteral("path"), QStringLiteral("/api/v1/console/dashboard")},
                     {QStringLiteral("kind"), kind},
                     {QStringLiteral("status"), 502},
                     {QStringLiteral("count"), 1}});
        const auto e = apiErrorOf([&] { sync(admin.dashboard()); });
        QVERIFY(e);
        QCOMPARE(e->code, code);
        // Only the next call failed.
        sync(admin.dashboard());
    }

    void timeOutFault()
    {
        Api employee = signedInEmployee(m_cloud, QStringLiteral("demo-employee"));
        m_cloud.dev(QStringLiteral("POST"), QStringLiteral("/_dev/fault"),
                    {{QStringLiteral("path"), QStringLiteral("/api/v1/auth/check")},
                     {QStringLiteral("kind"), QStringLiteral("timeout")}});
        // No HTTP reply arrives, so there is no API error to catch. The failure is a NetworkError,
        // and its timedOut flag tells it from other transport failures.
        const auto failure = failureAs<NetworkError>(runTask(employee.clientCheck()));
        QVERIFY(failure && failure->timedOut);
        // The fault was set without a count, and this call expects it to be used up after one
        // request.
        sync(employee.clientCheck());
    }

    void heartbeatAndSerialDevices()
    {
        const QString key = newPublicKey();
        Api employee = signedInEmployee(m_cloud, QStringLiteral("zhang.wei"), key, QStringLiteral("dev-zhang"));
        // Fetching a configuration gives the account its client and the heartbeat marks it online.
        // The administrator's list further down has to show both.
        sync(employee.clientWGConfig(key));
        sync(employee.clientHeartbeat(QStringLiteral("1.3.50")));
        Api admin = signedInAdmin(m_cloud, QStringLiteral("admin@velmora.demo"));
        QJsonObject user;
        for (const auto &u : sync(admin.clientUsers()))
            if (u.value(QStringLiteral("username")).toString() == QLatin1String("zhang.wei"))
                user = u;
        QCOMPARE(user.value(QStringLiteral("online")).toBool(), true);
        // An account that never fetched a configuration has an empty device id, so the prefix
        // shows that the client made above is linked to it.
        QVERIFY(user.value(QStringLiteral("device_id")).toString().startsWith(QLatin1String("cl-")));
        const auto serial = sync(employee.serialDevices(true));
        // An empty list would let the loop below pass without checking anything.
        QVERIFY(!serial.isEmpty());
        for (const auto &d : serial)
            QVERIFY(d.value(QStringLiteral("serial")).isObject());
    }

    void resourcesAndChecks()
    {
        Api employee = signedInEmployee(m_cloud, QStringLiteral("demo-employee"));
        const auto resources = sync(employee.businessResources());
        QVERIFY(resources.size() >= 3);
        // Read as plain JSON because host and port are checked as the service sends them.
        const QJsonObject raw =
            m_cloud.request(QStringLiteral("GET"), QStringLiteral("/api/v1/account/resources"), {}, *employee.token());
        const QJsonObject web = raw.value(QStringLiteral("resources")).toArray().first().toObject();
        QCOMPARE(web.value(QStringLiteral("host")).toString(), QStringLiteral("10.77.0.10"));
        QCOMPARE(web.value(QStringLiteral("port")).toInt(), 80);
        // Reports the result of a check in a plain request. The typed call below then has to list
        // it.
        const QJsonObject posted =
            m_cloud.request(QStringLiteral("POST"), QStringLiteral("/api/v1/account/resource-checks"),
                            {{QStringLiteral("resource_id"), web.value(QStringLiteral("id"))},
                             {QStringLiteral("membership_id"), QString()},
                             {QStringLiteral("device_label"), QStringLiteral("测试电脑")},
                             {QStringLiteral("probe_kind"), QStringLiteral("http")},
                             {QStringLiteral("status"), QStringLiteral("success")},
                             {QStringLiteral("http_status"), 200},
                             {QStringLiteral("elapsed_ms"), 35}},
                            *employee.token());
        QCOMPARE(posted.value(QStringLiteral("_status")).toInt(), 200);
        const auto checks = sync(employee.businessResourceChecks());
        // Exactly one, so no earlier test may report a check for this employee.
        QCOMPARE(checks.size(), 1);
        // Asks for the resources of a membership that is not this employee's. It is answered as if
        // it did not exist.
        const QJsonObject foreign = m_cloud.request(
            QStringLiteral("GET"), QStringLiteral("/api/v1/account/resources?membership=mem-1"), {}, *employee.token());
        QCOMPARE(foreign.value(QStringLiteral("_status")).toInt(), 404);
    }

    void restartKeepsData()
    {
        // Fails at once when the tests that fill these members have not run, for instance when
        // this one is started alone.
        QVERIFY(!m_employeeAddress.isEmpty() && !m_clientId.isEmpty());
        {
            // The device and the account made here are written shortly before the restart, so they
            // show that recent changes are kept too. The session ends with the block and new ones
            // are opened afterwards.
            Api admin = signedInAdmin(m_cloud, QStringLiteral("admin@velmora.demo"));
            sync(admin.claimDevice(QStringLiteral("VL-GW-2003"), QStringLiteral("62039485")));
            sync(admin.createClientUser(QStringLiteral("重启前"), QStringLiteral("kept-password"),
                                        QStringLiteral("13600001111"), {}, QStringLiteral("before.restart")));
        }
        QVERIFY2(m_cloud.restart(), qPrintable(m_cloud.errorText()));
        {
            Api admin = signedInAdmin(m_cloud, QStringLiteral("admin@velmora.demo"));
            bool claimed = false;
            for (const auto &d : sync(admin.devices()))
                claimed = claimed || d.value(QStringLiteral("sn")).toString() == QLatin1String("VL-GW-2003");
            QVERIFY(claimed);
            Api user(m_cloud.clientSettings({}));
            // A reply to the login is enough: it shows that the account and its password were
            // kept, and the remaining sign-in steps are not needed.
            QVERIFY(
                !sync(user.clientLogin(QStringLiteral("before.restart"), QStringLiteral("kept-password"))).isEmpty());
        }
        Api employee =
            signedInEmployee(m_cloud, QStringLiteral("demo-employee"), {}, QStringLiteral("dev-after-restart"));
        // Both the device id and the key are new, yet the address is the one from the first test.
        // It belongs to the employee's client and not to a computer or key.
        QCOMPARE(sync(employee.clientWGConfig(newPublicKey())).value(QStringLiteral("address")).toString(),
                 m_employeeAddress);
        Api admin = signedInAdmin(m_cloud, QStringLiteral("admin@velmora.demo"));
        // Pairs the newest key with the address read before that key existed. See
        // adminAccessClient for where the two come from.
        QCOMPARE(
            sync(admin.clientConfRefresh(m_clientId, m_clientKey, true)).value(QStringLiteral("address")).toString(),
            m_clientAddress);
    }

    void onlyItsAuthorityIsTrusted()
    {
        Api trusting(m_cloud.clientSettings({}));
        QVERIFY(!sync(trusting.captcha()).value(QStringLiteral("id")).toString().isEmpty());
        // Differs from the trusting settings in the CA file alone, so the refusal can be put down
        // to the missing authority.
        Settings untrusted = m_cloud.clientSettings({});
        untrusted.caFile.clear();
        Api refusing(untrusted);
        const auto failure = failureAs<NetworkError>(runTask(refusing.captcha()));
        // The tls flag tells a rejected certificate from a service that cannot be reached.
        QVERIFY(failure && failure->tls);
    }

    void updateOffer()
    {
        // The offered version is set when the process starts, so this test needs a process of its
        // own. m_cloud has no offer and serves as the opposite case at the end.
        DevcloudProcess offering({QStringLiteral("--offer-version"), QStringLiteral("1.3.51+70")});
        QVERIFY2(offering.start(), qPrintable(offering.errorText()));
        Api api(offering.clientSettings({}));
        const auto offer = sync(api.checkUpdate(QStringLiteral("1.3.50+63")));
        QVERIFY(offer);
        QCOMPARE(offer->version, QStringLiteral("1.3.51+70"));
        // The advertised checksum is the one of the file served.
        int status = 0;
        // Only the path of the offered URL is passed on; the helper fetches it from its own
        // process.
        const QByteArray package = offering.download(QUrl(offer->url).path(), &status);
        QCOMPARE(status, 200);
        // toHex() writes lower-case digits and the comparison is exact, so the offer has to spell
        // its checksum the same way.
        QCOMPARE(offer->sha256,
                 QString::fromLatin1(QCryptographicHash::hash(package, QCryptographicHash::Sha256).toHex()));
        QVERIFY(!sync(Api(m_cloud.clientSettings({})).checkUpdate(QStringLiteral("1.3.50+63"))));
    }

private:
    DevcloudProcess m_cloud;
    QString m_employeeAddress;
    QString m_clientId;
    QString m_clientKey;
    QString m_clientAddress;
};

// Runs without a GUI. The moc include below is needed because the Q_OBJECT class is declared in a
// .cpp file.
QTEST_GUILESS_MAIN(DevcloudAccessTest)
#include "tst_devcloud_access.moc"
