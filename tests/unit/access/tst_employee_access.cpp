// The employee's own access: the configuration issued for the account's key pair, its cache, and
// what the page and the connect button do when the cloud fails or revokes access.
#include "app/access/employee_access.h"
#include "app/tunnel/tunnel_keys.h"
#include "tests/unit/access/access_fixture.h"

namespace {

// The tests expect this text back character for character, so a match shows that the configuration
// came from the store and was not built from a cloud record.
const QString kCachedConf = QStringLiteral("[Interface]\nPrivateKey = Y2FjaGVk\nAddress = 10.66.0.3/32\n");

// Adds the object under test to the shared access rig. Because `access` belongs to the derived
// struct, it is destroyed before the base members it was constructed from, such as `tunnel` and
// `clock`.
struct EmployeeRig : AccessRig {
    std::unique_ptr<EmployeeAccess> access;

    Session &state() { return *f.state; }

    // Must succeed before anything touches `access`, which stays null until then. When start()
    // fails it returns false at once, so callers wrap it in QVERIFY. The account is set up by
    // employee() before EmployeeAccess is constructed on the same session state.
    bool begin(bool closedCloud = false)
    {
        if (!start(closedCloud))
            return false;
        employee();
        access = std::make_unique<EmployeeAccess>(state(), tunnel, f.secure, f.keys, clock);
        // Collects every requested notice in order, so a test can check both the text and that
        // nothing else was announced.
        QObject::connect(access.get(), &EmployeeAccess::noticeRequested, [this](const QString &t) { notices << t; });
        return true;
    }

    // Store keys are a prefix followed by the session's current context key, computed anew on each
    // call. Entries written under one context are therefore not found under another.
    QString key(const char *prefix) const { return QString::fromLatin1(prefix) + f.state->contextKey(); }

    // Puts both entries straight into the fake store without going through EmployeeAccess. Call it
    // after begin(), since the keys depend on the session's context. The single restricted range
    // is what the later size checks of 1 count.
    void cache(const QString &conf = kCachedConf)
    {
        f.secure.values.insert(key(EmployeeAccess::kConfPrefix), conf);
        f.secure.values.insert(key(EmployeeAccess::kRestrictedPrefix),
                               QStringLiteral(R"([{"cidr":"10.66.2.0/24","proto":"any","port":0}])"));
    }

    // Asks the key store for the pair of the same context key that the cache entries use. A failed
    // lookup gives an empty pair instead of an error, so a caller that relies on it should check
    // `pub` first.
    TunnelKeyPair pair()
    {
        auto out = runTask(f.keys.forAccount(f.state->contextKey()));
        return out.value.value_or(TunnelKeyPair{});
    }
};

} // namespace

class EmployeeAccessTest : public QObject {
    Q_OBJECT
private slots:
    void fetchUsesTheAccountKeyPairAndCaches();
    void unchangedConfigurationIsNotWrittenAgain();
    // Qt Test calls the slot with the `_data` suffix first and then runs the test of the same name
    // once per row.
    void fetchFailures_data();
    void fetchFailures();
    void fetchWaitsWhileTheNodesArePrepared();
    void revocationRemovesTheCacheBeforeTheNotice();
    void cacheReadFailureCountsAsNoCache();
    void prepareConnect_data();
    void prepareConnect();
    void prepareConnectRevocationClearsTheCache();
};

void EmployeeAccessTest::fetchUsesTheAccountKeyPairAndCaches()
{
    EmployeeRig rig;
    QVERIFY(rig.begin());
    QJsonObject record = configRecord();
    record.insert(QStringLiteral("restricted"),
                  QJsonArray{QJsonObject{{QStringLiteral("cidr"), QStringLiteral("10.66.1.5")},
                                         {QStringLiteral("proto"), QStringLiteral("tcp")},
                                         {QStringLiteral("port"), 22}}});
    rig.f.cloud.reply(cloud::path::wgConfig,
                      QJsonObject{{QStringLiteral("code"), 200}, {QStringLiteral("data"), record}});
    // Loading is already true before the first fetch, so the page starts in a waiting state and
    // not in an empty one.
    QVERIFY(rig.access->loading());
    auto r = rig.drive(rig.access->fetch());
    QVERIFY(r->finished);

    const TunnelKeyPair pair = rig.pair();
    QVERIFY(!pair.pub.isEmpty());
    const auto sent = rig.f.cloud.requestsTo(cloud::path::wgConfig);
    QCOMPARE(sent.size(), 1);
    // The request carries the public half only in this check, while the private half enters the
    // expected text below through toConf(). Together they tie the request and the resulting
    // configuration to one key pair.
    QCOMPARE(sent[0].queryValue(QStringLiteral("public_key")), pair.pub);
    QCOMPARE(sent[0].queryValue(QStringLiteral("platform")), QStringLiteral("windows"));

    const QString expected = ClientWgConfig::fromJson(record).toConf(pair.priv);
    QCOMPARE(rig.access->conf(), expected);
    QCOMPARE(rig.access->restricted().size(), 1);
    QCOMPARE(rig.access->restricted()[0].label(), QStringLiteral("10.66.1.5:22（TCP）"));
    QCOMPARE(rig.f.secure.values.value(rig.key(EmployeeAccess::kConfPrefix)), expected);
    // Parses the stored string back and compares lists, so the check covers the round trip and
    // does not depend on how the JSON text is laid out.
    QCOMPARE(RestrictedDst::listFrom(QJsonValue(rig.f.secure.values.value(rig.key(EmployeeAccess::kRestrictedPrefix)))),
             rig.access->restricted());
    QCOMPARE(rig.access->cachedConf(), expected);
    QVERIFY(!rig.access->loading());
    QVERIFY(!rig.access->error());
    QCOMPARE(rig.access->connectionName(), QStringLiteral("张三"));
}

void EmployeeAccessTest::unchangedConfigurationIsNotWrittenAgain()
{
    EmployeeRig rig;
    QVERIFY(rig.begin());
    QJsonObject record = configRecord();
    rig.f.cloud.reply(cloud::path::wgConfig,
                      QJsonObject{{QStringLiteral("code"), 200}, {QStringLiteral("data"), record}});
    // The order matters, because the list is compared with the recorded transaction element by
    // element: configuration first, restricted ranges second.
    const QStringList both{rig.key(EmployeeAccess::kConfPrefix), rig.key(EmployeeAccess::kRestrictedPrefix)};
    QVERIFY(rig.drive(rig.access->fetch())->finished);
    const qsizetype before = rig.f.secure.transactions.size();
    // Guards the next line, since last() may not be called on an empty list.
    QVERIFY(before > 0);
    QCOMPARE(rig.f.secure.transactions.last(), both);

    // The same answer again (a connect): nothing to store.
    const QStringList writes = rig.f.secure.writes;
    // The value is an optional inside an optional: the outer one says the task delivered a result,
    // the inner one holds the configuration to connect with.
    QCOMPARE(rig.drive(rig.access->prepareConnect())->value, std::optional<std::optional<QString>>(rig.access->conf()));
    QCOMPARE(rig.f.secure.writes, writes);

    // A new answer: only what changed, in one rewrite.
    record.insert(QStringLiteral("restricted"),
                  QJsonArray{QJsonObject{{QStringLiteral("cidr"), QStringLiteral("10.66.1.5")},
                                         {QStringLiteral("proto"), QStringLiteral("tcp")},
                                         {QStringLiteral("port"), 22}}});
    rig.f.cloud.reply(cloud::path::wgConfig,
                      QJsonObject{{QStringLiteral("code"), 200}, {QStringLiteral("data"), record}});
    QVERIFY(rig.drive(rig.access->fetch())->finished);
    // Only the restricted list differs between the two records, so the last transaction names that
    // key alone and leaves the configuration entry out.
    QCOMPARE(rig.f.secure.transactions.last(), QStringList{rig.key(EmployeeAccess::kRestrictedPrefix)});
    QCOMPARE(rig.access->restricted().size(), 1);
}

// The rows separate outages from refusals. A 502 or an incomplete 200 falls back to the cache and
// hides the error, while a 400 shows its error even though a cached configuration exists. Without
// a cache, the outage and incomplete rows show their message too.
void EmployeeAccessTest::fetchFailures_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("cached");
    QTest::addColumn<bool>("showsCache");
    QTest::addColumn<QString>("error");
    const QJsonObject down{{QStringLiteral("error"), QStringLiteral("网关超时")}};
    const QJsonObject refused{{QStringLiteral("error"), QStringLiteral("该账号未分配站点")}};
    const QJsonObject incomplete = configRecord(QString());
    QTest::newRow("5xx with cache") << down << 502 << true << true << QString();
    QTest::newRow("5xx without cache") << down << 502 << false << false << QStringLiteral("网关超时");
    QTest::newRow("4xx with cache") << refused << 400 << true << false << QStringLiteral("该账号未分配站点");
    QTest::newRow("incomplete without cache")
        << incomplete << 200 << false << false << EmployeeAccess::incompleteMessage();
    QTest::newRow("incomplete with cache") << incomplete << 200 << true << true << QString();
    QTest::newRow("no peer key") << configRecord(QStringLiteral("198.51.100.4:51820"), QStringLiteral("10.66.0.9/32"),
                                                 QString())
                                 << 200 << false << false << EmployeeAccess::incompleteMessage();
}

void EmployeeAccessTest::fetchFailures()
{
    QFETCH(QJsonObject, reply);
    QFETCH(int, status);
    QFETCH(bool, cached);
    QFETCH(bool, showsCache);
    QFETCH(QString, error);
    EmployeeRig rig;
    QVERIFY(rig.begin());
    if (cached)
        rig.cache();
    rig.f.cloud.reply(cloud::path::wgConfig, reply, status);
    auto r = rig.drive(rig.access->fetch());
    QVERIFY(r->finished);
    // This is the task's own error, distinct from access->error(). A failed cloud answer ends the
    // fetch normally and is reported through the page state.
    QVERIFY(!r->error);
    QVERIFY(!rig.access->loading());
    // A missing error is folded into an empty string, which is how the rows express that no error
    // is expected.
    QCOMPARE(rig.access->error().value_or(QString()), error);
    QCOMPARE(rig.access->conf().has_value(), showsCache);
    if (showsCache) {
        QCOMPARE(*rig.access->conf(), kCachedConf);
        QCOMPARE(rig.access->restricted().size(), 1);
    }
    // A failure never damages the cache.
    if (cached)
        QCOMPARE(rig.f.secure.values.value(rig.key(EmployeeAccess::kConfPrefix)), kCachedConf);
    // A failed fetch speaks through error() only; requested notices are left to the connect path.
    QVERIFY(rig.notices.isEmpty());
}

void EmployeeAccessTest::fetchWaitsWhileTheNodesArePrepared()
{
    EmployeeRig rig;
    QVERIFY(rig.begin());
    // Two answers are queued, so the fetch has to ask again after the first one reports that
    // preparation is still running.
    rig.f.cloud.replies(cloud::path::wgConfig, {preparingAnswer(0, 2), FakeApiServer::json(configRecord())});
    int shown = 0;
    // Progress is gone once the fetch ends, so it has to be observed from the change signal while
    // the wait is under way.
    QObject::connect(rig.access.get(), &EmployeeAccess::changed, [&] {
        if (rig.access->progress())
            ++shown;
    });
    auto r = rig.drive(rig.access->fetch());
    QVERIFY(r->finished);
    QVERIFY(shown > 0);
    QVERIFY(!rig.access->progress());
    QVERIFY(rig.access->conf());
    QVERIFY(!rig.access->error());

    // Cancelled: the wait ends with its message as the page's error.
    EmployeeRig cancelled;
    QVERIFY(cancelled.begin());
    cancelled.f.cloud.replies(cloud::path::wgConfig, {preparingAnswer(0, 2, 3)});
    // The callback given to drive() cancels only once progress is visible, which makes sure the
    // wait has begun before it is interrupted.
    auto c = cancelled.drive(cancelled.access->fetch(), [&] {
        if (cancelled.access->progress())
            cancelled.access->cancelPreparation();
    });
    QVERIFY(c->finished);
    QVERIFY(cancelled.access->error());
    // Only the opening of the message is fixed here, so text after it can change without breaking
    // the test.
    QVERIFY2(cancelled.access->error()->startsWith(QStringLiteral("已取消等待。")),
             qPrintable(*cancelled.access->error()));
    QVERIFY(!cancelled.access->progress());
}

// Unlike the plain 400 refusal, a 403 with the code device_suspended deletes both cache entries.
// The order is the point: whoever reacts to the revocation notice must no longer find a usable
// configuration, neither in the store nor in memory.
void EmployeeAccessTest::revocationRemovesTheCacheBeforeTheNotice()
{
    EmployeeRig rig;
    QVERIFY(rig.begin());
    rig.cache();
    rig.f.cloud.reply(cloud::path::wgConfig,
                      QJsonObject{{QStringLiteral("error"), QStringLiteral("终端已停用")},
                                  {QStringLiteral("error_code"), QStringLiteral("device_suspended")}},
                      403);
    bool cacheGoneWhenShown = false;
    bool shown = false;
    QObject::connect(&rig.state(), &Session::changed, [&] {
        // The `shown` flag limits the check to the first signal that carries the revocation. A
        // later signal, sent after a late cleanup, could otherwise turn a wrong order into a pass.
        if (!shown && rig.state().notices().accessRevoked()) {
            shown = true;
            cacheGoneWhenShown = !rig.f.secure.values.contains(rig.key(EmployeeAccess::kConfPrefix)) &&
                                 !rig.f.secure.values.contains(rig.key(EmployeeAccess::kRestrictedPrefix)) &&
                                 !rig.access->conf();
        }
    });
    auto r = rig.drive(rig.access->fetch());
    QVERIFY(r->finished);
    QVERIFY(shown);
    QVERIFY(cacheGoneWhenShown);
    // Revocation is reported through the session's notices, so the page does not show a second
    // error for it.
    QVERIFY(!rig.access->error());
    QVERIFY(!rig.access->loading());
}

void EmployeeAccessTest::cacheReadFailureCountsAsNoCache()
{
    EmployeeRig rig;
    QVERIFY(rig.begin());
    rig.cache();
    // The entries are still present and only reading them fails, so both getters must treat a read
    // failure as an absent cache.
    rig.f.secure.failReads = true;
    QVERIFY(!rig.access->cachedConf());
    QVERIFY(rig.access->cachedRestricted().isEmpty());
    rig.f.secure.failReads = false;
    // An entry that exists but holds an empty string counts as no cache too.
    rig.f.secure.values.insert(rig.key(EmployeeAccess::kConfPrefix), QString());
    QVERIFY(!rig.access->cachedConf());
}

// Connecting is stricter than showing the page. An incomplete record is refused here even with a
// cache, whereas fetch() would display the cached configuration. Only the 503 row falls back to
// it; without a cache that row yields the prefix 无法建立连接： followed by the cloud's message 服务维护中.
void EmployeeAccessTest::prepareConnect_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("cached");
    QTest::addColumn<QString>("result"); // "fresh", "cache" or ""
    QTest::addColumn<QString>("notice");
    const QJsonObject down{{QStringLiteral("error"), QStringLiteral("服务维护中")}};
    const QJsonObject refused{{QStringLiteral("error"), QStringLiteral("该账号未分配站点")}};
    QTest::newRow("fresh") << configRecord() << 200 << true << QStringLiteral("fresh") << QString();
    QTest::newRow("5xx with cache") << down << 503 << true << QStringLiteral("cache") << QString();
    QTest::newRow("5xx without cache") << down << 503 << false << QString()
                                       << QStringLiteral("无法建立连接：服务维护中");
    QTest::newRow("4xx with cache") << refused << 400 << true << QString()
                                    << QStringLiteral("无法建立连接：该账号未分配站点");
    QTest::newRow("incomplete with cache")
        << configRecord(QStringLiteral("198.51.100.4:51820"), QString()) << 200 << true << QString()
        << QStringLiteral("无法建立连接：") + EmployeeAccess::incompleteMessage();
}

void EmployeeAccessTest::prepareConnect()
{
    QFETCH(QJsonObject, reply);
    QFETCH(int, status);
    QFETCH(bool, cached);
    QFETCH(QString, result);
    QFETCH(QString, notice);
    EmployeeRig rig;
    QVERIFY(rig.begin());
    if (cached)
        rig.cache();
    rig.f.cloud.reply(cloud::path::wgConfig, reply, status);
    auto r = rig.drive(rig.access->prepareConnect());
    QVERIFY(r->finished);
    QVERIFY(!r->error);
    // Compares the whole list, so a duplicate notice fails as well as a missing one.
    QCOMPARE(rig.notices, notice.isEmpty() ? QStringList{} : QStringList{notice});
    // This row starts with a cache, so it also proves that the new configuration replaces the
    // stored one.
    if (result == QLatin1String("fresh")) {
        const QString expected = ClientWgConfig::fromJson(reply).toConf(rig.pair().priv);
        QCOMPARE(r->value->value_or(QString()), expected);
        QCOMPARE(rig.f.secure.values.value(rig.key(EmployeeAccess::kConfPrefix)), expected);
        QCOMPARE(rig.access->conf(), expected);
    } else if (result == QLatin1String("cache")) {
        QCOMPARE(r->value->value_or(QString()), kCachedConf);
    } else {
        // The task has finished without an error but delivers an empty inner optional, which tells
        // the caller not to connect.
        QVERIFY(!r->value->has_value());
    }
    // No preparation wait on this path: one request, whatever the answer.
    QCOMPARE(rig.f.cloud.requestsTo(cloud::path::wgConfig).size(), 1);
}

// Covers the two extremes of the connect path: a revoked device loses its cache and gets no
// configuration, while an unreachable cloud leaves the cache usable.
void EmployeeAccessTest::prepareConnectRevocationClearsTheCache()
{
    EmployeeRig rig;
    QVERIFY(rig.begin());
    rig.cache();
    rig.f.cloud.reply(cloud::path::wgConfig,
                      QJsonObject{{QStringLiteral("error"), QStringLiteral("终端已停用")},
                                  {QStringLiteral("error_code"), QStringLiteral("device_suspended")}},
                      403);
    auto r = rig.drive(rig.access->prepareConnect());
    QVERIFY(r->finished);
    QVERIFY(!r->value->has_value());
    QVERIFY(!rig.f.secure.values.contains(rig.key(EmployeeAccess::kConfPrefix)));
    QVERIFY(rig.state().notices().accessRevoked());
    // The session already carries the revocation, so no additional connection failure notice is
    // requested.
    QVERIFY(rig.notices.isEmpty());

    // Unreachable cloud: the cache connects.
    EmployeeRig offline;
    // No reply is queued for this rig; the failure comes from the closed cloud itself and must
    // lead to the same fallback as a 503 answer.
    QVERIFY(offline.begin(/*closedCloud=*/true));
    offline.cache();
    auto o = offline.drive(offline.access->prepareConnect());
    QCOMPARE(o->value->value_or(QString()), kCachedConf);
    QVERIFY(offline.notices.isEmpty());
}

// Runs the tests with an event loop but no GUI. The moc include below is needed because the
// Q_OBJECT class is defined in a .cpp file, and it has to come after that class.
QTEST_GUILESS_MAIN(EmployeeAccessTest)
#include "tst_employee_access.moc"
