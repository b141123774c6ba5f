// The account watch: its 15-second check while the tunnel is up, the foreground check, the
// employee heartbeat, and revocations found on the way.
#include "app/session/account_watch.h"
#include "app/tunnel/tunnel_service.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_tunnel_controller.h"
#include "tests/support/fake_tunnel_probe.h"
#include "tests/support/task_capture.h"
#include "tests/unit/session/session_fixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// The cloud refuses a replaced key with 409 on the employee's account check and 400 on the
// administrator's configuration check.
int refusalStatus(const FakeApiServer::Request &r)
{
    // Only the end of the path is looked at, so a prefix does not matter; every other path gets
    // the administrator's 400.
    return r.path.endsWith(QLatin1String("/auth/check")) ? 409 : 400;
}

// Both texts must equal the session's notice exactly: the device text is read from
// accessRevoked(), the account text from signedOutReason().
const QString kDeviceMessage =
    QStringLiteral("当前终端已被管理员停用，已失去访问企业网络资源的权限，连接已断开。请联系企业管理员恢复。");
const QString kAccountMessage =
    QStringLiteral("您的账号已被企业管理员停用，已失去访问企业网络资源的权限，连接已断开。如有疑问请联系企业管理员。");

// Joins a session on the fake cloud, a tunnel over a fake controller, and the watch under test.
// The watch runs on a FakeClock, so its 15 seconds pass by advance(), while the tunnel has the
// real clock. Members are destroyed in reverse order, so the watch goes before the clock, the
// tunnel and the session it was given; keep that order when adding one. start() must have returned
// true before the other methods are used.
struct WatchFixture {
    SessionFixture session;
    SystemClock tunnelClock;
    FakeTunnelControllerSlot slot;
    FakeTunnelProbe probe;
    std::unique_ptr<TunnelService> tunnel;
    FakeClock clock;
    std::unique_ptr<AccountWatch> watch;

    // Signed in from a stored session; employee = an organization membership (employee kind).
    bool start(bool employee, bool tunnelUp)
    {
        if (!session.start())
            return false;
        session.agree();
        // Set before boot so that the requests it makes find an answer. Tests override single
        // paths after start().
        session.cloud.reply(cloud::path::me, QJsonObject{});
        session.cloud.reply(cloud::path::check, QJsonObject{});
        session.cloud.reply(cloud::path::heartbeat, QJsonObject{});
        // The first snapshot is the administrator's in both cases; only the second follows
        // employee. bannerShownOnce relies on this difference, as the session falls back to the
        // personal identity.
        session.storeSession(SessionFixture::adminSnapshot(),
                             employee ? SessionFixture::memberSnapshot() : SessionFixture::adminSnapshot());
        Session &state = session.make({QStringLiteral("1.3.50"), QString()});
        // Boot starts the update check and goes on without it: the requests counted start after it
        // has ended, or its request could reach the cloud after the count began.
        QSignalSpy updateChecked(&state, &Session::updateCheckFinished);
        AWAIT_TASK(state.boot());
        // AWAIT_TASK is used as an expression and cannot return from this helper, so a failure it
        // recorded has to be looked up here.
        if (QTest::currentTestFailed())
            return false;
        // The spy exists since before boot, so a check that has already ended is counted; waiting
        // regardless would sit out the full 20 seconds for a second signal.
        if (updateChecked.isEmpty() && !updateChecked.wait(20000))
            return false;
        tunnel = std::make_unique<TunnelService>(slot.factory(), probe, tunnelClock, nullptr);
        // The stage is set before syncFromNative(), which is how the service learns whether a
        // tunnel is running.
        slot.controller->stageText = tunnelUp ? QStringLiteral("connected") : QStringLiteral("disconnected");
        runTask(tunnel->syncFromNative());
        // Comparing the two booleans also rejects a tunnel that is connected when the test wanted
        // it down.
        if ((tunnel->status() == TunnelStatus::connected) != tunnelUp)
            return false;
        // Created but not started: each test picks its own trigger, start(), onForeground() or
        // check(). Boot's requests are then cleared, so counts begin at zero.
        watch = std::make_unique<AccountWatch>(*session.state, *tunnel, clock);
        session.cloud.clearRequests();
        return true;
    }

    // start() can fail before the tunnel is made, hence the null check.
    ~WatchFixture()
    {
        if (tunnel)
            tunnel->dispose();
    }

    int checks() const
    {
        // An employee is checked at one path and an administrator at another. The user type is
        // read at the time of the call, so after a change of identity this counts the other path.
        const QString path = session.state->userType() == UserType::employee ? cloud::path::check : cloud::path::me;
        return int(session.cloud.requestsTo(path).size());
    }
    int heartbeats() const { return int(session.cloud.requestsTo(cloud::path::heartbeat).size()); }

    // One tick of the periodic timer, waited to its end.
    bool tick()
    {
        // Advancing the clock fires the timer, but the answer comes from the fake server in real
        // time, so the end is waited for. If no check began, checking() is false at once and
        // tick() still returns true; callers must count requests to know that one ran.
        clock.advance(15s);
        return QTest::qWaitFor([this] { return !watch->checking(); }, 20000);
    }
};

} // namespace

class AccountWatchTest : public QObject {
    Q_OBJECT
private slots:
    void periodicCheckOnlyWhileConnected();
    void heartbeatOnFirstFifthNinth();
    void adminSendsNoHeartbeat();
    void foregroundChecksAlways();
    void checksDoNotOverlap();
    void failedHeartbeatVerifiesAndEnforces();
    void revocationFoundByTheCheck();
    void bannerShownOnce();
    void movedAccess_data();
    void movedAccess();
    void movedAccessClearedWhenTheKeyIsCurrentAgain();
};

void AccountWatchTest::periodicCheckOnlyWhileConnected()
{
    WatchFixture f;
    QVERIFY(f.start(true, false));
    f.watch->start();
    QVERIFY(f.tick());
    QVERIFY(f.tick());
    QCOMPARE(f.checks(), 0);
    // Stronger than the count above: with the tunnel down, the two ticks send no request of any
    // sort.
    QVERIFY(f.session.cloud.requests().isEmpty());

    WatchFixture g;
    QVERIFY(g.start(true, true));
    g.watch->start();
    // One second short of the period, so nothing is sent. The tick then brings the total to 29
    // seconds, past the first check at 15 and short of the second at 30, hence exactly one.
    g.clock.advance(14s);
    QCOMPARE(g.checks(), 0);
    QVERIFY(g.tick());
    QCOMPARE(g.checks(), 1);
    // Checked for this platform, on the session's own client.
    const auto sent = g.session.cloud.requestsTo(cloud::path::check).first();
    QCOMPARE(sent.queryValue(QStringLiteral("platform")), std::optional<QString>(QStringLiteral("windows")));
    QCOMPARE(FakeApiServer::bearer(sent), QStringLiteral("tok-member"));

    // The next tick reaches 44 seconds and would pass the check due at 30; the unchanged count
    // shows that stop() ended the timer.
    g.watch->stop();
    QVERIFY(g.tick());
    QCOMPARE(g.checks(), 1);
}

void AccountWatchTest::heartbeatOnFirstFifthNinth()
{
    WatchFixture f;
    QVERIFY(f.start(true, true));
    f.watch->start();
    QList<int> afterEach;
    for (int i = 0; i < 9; ++i) {
        QVERIFY(f.tick());
        afterEach << f.heartbeats();
    }
    // Running totals after each tick: they rise on ticks 1, 5 and 9, so every fourth tick after
    // the first sends a heartbeat, while all nine send a check.
    QCOMPARE(afterEach, (QList<int>{1, 1, 1, 1, 2, 2, 2, 2, 3}));
    QCOMPARE(f.checks(), 9);
    const QJsonObject body = f.session.cloud.requestsTo(cloud::path::heartbeat).first().json();
    QCOMPARE(body.value(QStringLiteral("tunnel_up")).toBool(), true);
    QCOMPARE(body.value(QStringLiteral("platform")).toString(), QStringLiteral("windows"));
    QCOMPARE(body.value(QStringLiteral("version")).toString(), QStringLiteral("1.3.50"));
}

void AccountWatchTest::adminSendsNoHeartbeat()
{
    WatchFixture f;
    QVERIFY(f.start(false, true));
    f.watch->start();
    QVERIFY(f.tick());
    QVERIFY(f.tick());
    // The two checks show that the watch was running, so the missing heartbeats are not just the
    // sign of an idle timer.
    QCOMPARE(f.checks(), 2);
    QCOMPARE(f.heartbeats(), 0);
}

void AccountWatchTest::foregroundChecksAlways()
{
    WatchFixture f;
    QVERIFY(f.start(true, false));
    // start() is not called and the tunnel is down: the foreground check depends on neither.
    f.watch->onForeground();
    QVERIFY(QTest::qWaitFor([&] { return !f.watch->checking(); }, 20000));
    QCOMPARE(f.checks(), 1);
    // No tunnel, no heartbeat.
    QCOMPARE(f.heartbeats(), 0);
    // A check without a tunnel does not advance the count that spaces the heartbeats.
    QCOMPARE(f.watch->heartbeatCounter(), 0);
}

void AccountWatchTest::checksDoNotOverlap()
{
    WatchFixture f;
    QVERIFY(f.start(true, true));
    FakeApiServer::Response slow = FakeApiServer::json(QJsonObject{});
    // Keeps the first check open long enough for the other triggers to arrive while it runs.
    slow.delay = 300ms;
    f.session.cloud.replies(cloud::path::check, {slow});
    auto first = f.watch->check(false);
    // The task is already running before anyone awaits it, so the flag that holds off further
    // checks is set at once.
    QVERIFY(f.watch->checking());
    // A foreground event and a timer tick both arrive during the open check. They are dropped, not
    // queued: the count is still 1 once the first check has ended.
    f.watch->onForeground();
    f.watch->start();
    f.clock.advance(15s);
    QVERIFY(runTask(std::move(first)).finished);
    QVERIFY(!f.watch->checking());
    QCOMPARE(f.checks(), 1);
}

void AccountWatchTest::failedHeartbeatVerifiesAndEnforces()
{
    WatchFixture f;
    QVERIFY(f.start(true, true));
    // Answers are taken in order. The tick's own check passes, so the heartbeat goes out; its 403
    // causes a second check, which is refused with device_suspended and acted on. That makes one
    // heartbeat and two checks.
    f.session.cloud.replies(cloud::path::check,
                            {FakeApiServer::json(QJsonObject{}),
                             FakeApiServer::error(403, QStringLiteral("终端"), QStringLiteral("device_suspended"))});
    f.session.cloud.on(cloud::path::heartbeat, [](const FakeApiServer::Request &) {
        return FakeApiServer::error(403, QStringLiteral("终端"), QStringLiteral("device_suspended"));
    });
    f.watch->start();
    QVERIFY(f.tick());
    QCOMPARE(f.heartbeats(), 1);
    QCOMPARE(f.checks(), 2);
    Session &s = *f.session.state;
    QCOMPARE(s.notices().accessRevoked(), std::optional<QString>(kDeviceMessage));
    // A suspended device loses the tunnel but stays signed in, unlike a suspended account in the
    // next test.
    QVERIFY(s.isLoggedIn());
    QCOMPARE(f.tunnel->status(), TunnelStatus::disconnected);
}

void AccountWatchTest::revocationFoundByTheCheck()
{
    WatchFixture f;
    QVERIFY(f.start(false, true));
    f.session.cloud.on(cloud::path::me, [](const FakeApiServer::Request &) {
        return FakeApiServer::error(401, QStringLiteral("停用"), QStringLiteral("account_suspended"));
    });
    f.watch->start();
    QVERIFY(f.tick());
    Session &s = *f.session.state;
    QVERIFY(!s.isLoggedIn());
    QCOMPARE(s.notices().signedOutReason(), std::optional<QString>(kAccountMessage));
    QCOMPARE(f.tunnel->status(), TunnelStatus::disconnected);
    // The stored record must go too, since boot signs in from it.
    QVERIFY(!f.session.secure.values.contains(QStringLiteral("velmora_session_v2")));
}

void AccountWatchTest::bannerShownOnce()
{
    WatchFixture f;
    QVERIFY(f.start(true, true));
    // A revoked membership at the next check brings the person back to the personal identity.
    f.session.cloud.on(cloud::path::check, [](const FakeApiServer::Request &) {
        return FakeApiServer::error(403, QStringLiteral("x"), QStringLiteral("membership_revoked"));
    });
    // Names the administrator as the identity that remains once the membership is refused, so the
    // session can go on without it.
    f.session.cloud.reply(
        cloud::path::orgs,
        QJsonObject{{QStringLiteral("identity"), QJsonObject{{QStringLiteral("kind"), QStringLiteral("admin")}}}});
    f.watch->onForeground();
    QVERIFY(QTest::qWaitFor([&] { return !f.watch->checking(); }, 20000));
    Session &s = *f.session.state;
    QCOMPARE(s.membershipId(), std::nullopt);
    QVERIFY(s.isLoggedIn());

    // The home that follows shows the notice once.
    AccountWatch next(s, *f.tunnel, f.clock);
    // The revocation was found by the fixture's watch, yet this new one can show it: the notice is
    // held by the session. The first call uses it up, so the second emits nothing.
    QSignalSpy notices(&next, &AccountWatch::noticeRequested);
    next.showPendingBanner();
    next.showPendingBanner();
    QCOMPARE(notices.count(), 1);
    QCOMPARE(notices.first().first().toString(),
             QStringLiteral("您在该企业的成员身份已被停用或移除，已失去访问该企业网络资源的权限，连接已断开。"));
}

void AccountWatchTest::movedAccess_data()
{
    QTest::addColumn<bool>("employee");
    QTest::addColumn<bool>("tunnelUp");
    QTest::addColumn<bool>("keyStored");    // the employee's key pair, or the administrator's access client
    QTest::addColumn<QString>("errorCode"); // what the cloud answers a check that names a key
    QTest::addColumn<bool>("keySent");
    QTest::addColumn<bool>("moved");

    QTest::newRow("tunnel up, key replaced") << true << true << true << "key_replaced" << true << true;
    // An empty errorCode makes the fake cloud accept the key.
    QTest::newRow("tunnel up, key current") << true << true << true << "" << true << false;
    // Another refusal of the same status is not a move.
    QTest::newRow("tunnel up, other conflict") << true << true << true << "conflict" << true << false;
    // Nothing runs with a key that is not there, and a tunnel that is down carries nothing to lose.
    QTest::newRow("no key stored") << true << true << false << "key_replaced" << false << false;
    QTest::newRow("tunnel down (foreground)") << true << false << true << "key_replaced" << false << false;
    // An administrator's access client is checked by its own configuration call, with its key.
    QTest::newRow("administrator, client replaced") << false << true << true << "key_replaced" << true << true;
    QTest::newRow("administrator, client current") << false << true << true << "" << true << false;
    // Unlike the employee's check, the configuration call names the key even with the tunnel down.
    // The refusal does arrive, but with no tunnel to lose it is not recorded as a move.
    QTest::newRow("administrator, tunnel down") << false << false << true << "key_replaced" << true << false;
    QTest::newRow("administrator without a client") << false << true << false << "key_replaced" << false << false;
}

void AccountWatchTest::movedAccess()
{
    QFETCH(bool, employee);
    QFETCH(bool, tunnelUp);
    QFETCH(bool, keyStored);
    QFETCH(QString, errorCode);
    QFETCH(bool, keySent);
    QFETCH(bool, moved);

    WatchFixture f;
    QVERIFY(f.start(employee, tunnelUp));
    Session &s = *f.session.state;
    QString pub;
    const QString clientId = QStringLiteral("cl-7");
    // Asking for the account's pair is what puts it in place, so rows without a key skip this
    // call.
    if (keyStored && employee)
        pub = AWAIT_TASK(f.session.keys.forAccount(s.contextKey())).pub;
    if (keyStored && !employee) {
        pub = QStringLiteral("c2VydmVyLWtub3duLWtleS1vZi10aGlzLWNsaWVudA==");
        QVERIFY(s.setActiveAdminClient(clientId, pub));
    }
    // Refuses only a request that names a key, so a check sent without one succeeds even in the
    // key_replaced rows. One handler serves both paths, and refusalStatus() picks 409 or 400.
    const auto answer = [errorCode](const FakeApiServer::Request &r) {
        if (r.queryValue(QStringLiteral("public_key")) && !errorCode.isEmpty())
            return FakeApiServer::error(refusalStatus(r), QStringLiteral("另一台电脑"), errorCode);
        return FakeApiServer::json(QJsonObject{});
    };
    f.session.cloud.on(cloud::path::check, answer);
    f.session.cloud.on(cloud::path::conf(clientId), answer);
    QSignalSpy notices(f.watch.get(), &AccountWatch::noticeRequested);
    // The periodic timer checks nothing while the tunnel is down, so those rows have to go through
    // the foreground check.
    if (tunnelUp) {
        f.watch->start();
        QVERIFY(f.tick());
    } else {
        f.watch->onForeground();
        QVERIFY(QTest::qWaitFor([&] { return !f.watch->checking(); }, 20000));
    }

    const auto sent = f.session.cloud.requestsTo(employee ? cloud::path::check : cloud::path::conf(clientId));
    // Reads as (employee || keyStored) ? 1 : 0. An employee is checked with or without a key; an
    // administrator without a client makes no configuration call at all.
    QCOMPARE(sent.size(), employee || keyStored ? 1 : 0);
    if (!sent.isEmpty())
        QCOMPARE(sent.first().queryValue(QStringLiteral("public_key")),
                 keySent ? std::optional<QString>(pub) : std::optional<QString>());
    QCOMPARE(s.notices().accessMoved().has_value(), moved);
    if (moved) {
        QCOMPARE(*s.notices().accessMoved(),
                 QStringLiteral("您的账号已在另一台电脑上登录，接入已转移到那台电脑，本机的连接已断开。"));
        // The tunnel that no longer carries anything is ended; no heartbeat speaks for it.
        QCOMPARE(f.tunnel->status(), TunnelStatus::disconnected);
        // The first tick is one that normally sends a heartbeat, so zero shows that the move held
        // it back.
        QCOMPARE(f.heartbeats(), 0);
    } else {
        QCOMPARE(f.tunnel->status(), tunnelUp ? TunnelStatus::connected : TunnelStatus::disconnected);
    }
    // A move is neither a revocation nor a sign-out.
    QVERIFY(s.isLoggedIn());
    QCOMPARE(s.notices().accessRevoked(), std::nullopt);
    QCOMPARE(notices.count(), 0);
}

void AccountWatchTest::movedAccessClearedWhenTheKeyIsCurrentAgain()
{
    WatchFixture f;
    QVERIFY(f.start(true, true));
    Session &s = *f.session.state;
    // Puts the key in place, so that the checks asking for it have one to send.
    AWAIT_TASK(f.session.keys.forAccount(s.contextKey()));
    f.session.cloud.reply(cloud::path::check, QJsonObject{});
    // Three checks follow: the first is refused, the second and third succeed. Only the third is
    // both accepted and sent with the key.
    f.session.cloud.replies(cloud::path::check,
                            {FakeApiServer::error(409, QStringLiteral("另一台电脑"), QStringLiteral("key_replaced")),
                             FakeApiServer::json(QJsonObject{})});
    // The last argument asks for the key to be sent. The result is empty although the cloud
    // refused, because a move is noted in the session and not returned as a revocation.
    QVERIFY(AWAIT_TASK(s.verifyAccountAccess(std::nullopt, std::nullopt, true)) == std::nullopt);
    QVERIFY(s.notices().accessMoved());
    // A check without the key says nothing of it; one with the key found current clears the notice.
    QVERIFY(AWAIT_TASK(s.verifyAccountAccess()) == std::nullopt);
    QVERIFY(s.notices().accessMoved());
    QVERIFY(AWAIT_TASK(s.verifyAccountAccess(std::nullopt, std::nullopt, true)) == std::nullopt);
    QCOMPARE(s.notices().accessMoved(), std::nullopt);
}

QTEST_GUILESS_MAIN(AccountWatchTest)
#include "tst_account_watch.moc"
