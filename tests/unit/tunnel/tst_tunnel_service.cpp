/*
 * Drives TunnelService through connecting, disconnecting, adopting a running tunnel and watching
 * it, with fakes in place of the clock, the tunnel controller, the handshake probe and the
 * connectivity watcher. A Rig holds one service with its fakes; a test first sets the switches of
 * the fakes, then starts an operation through capture(), and then moves it on by advancing the
 * clock or emitting a stage. Results are read from the captured outcome, from the status, error
 * and times of the service, and from the calls the fakes recorded. Time is that of the fake clock,
 * so waits of 30 s cost nothing and limits can be checked to the millisecond. Setting stageText
 * changes what the next stage read returns, while emitStage() delivers a report at once, and many
 * tests depend on that difference.
 */
#include "app/tunnel/client_wg_config.h"
#include "app/tunnel/tunnel_service.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_connectivity_watcher.h"
#include "tests/support/fake_tunnel_controller.h"
#include "tests/support/fake_tunnel_probe.h"
#include "tests/support/task_capture.h"

#include <QtTest>

using namespace std::chrono_literals;

namespace {

// The messages are written out here in full and compared literally, so a change of wording in the
// service has to be made here too. This one is expected both for a "denied" stage and after three
// refused starts.
const QString kDenied = QStringLiteral("VPN 权限未授予，请允许后重试");
// Expected when the stage goes to "disconnected" while a connect is still waiting for "connected";
// a tunnel lost after that point gives kEnded instead.
const QString kNotStarted = QStringLiteral("VPN 未授予权限或未启动成功，请允许后重试");
// The general text for a stage that cannot be read or followed, used where the failure brings no
// text of its own for the user.
const QString kUnreadable = QStringLiteral("无法读取 VPN 状态，请重试");
const QString kStageTimeout = QStringLiteral("连接超时：未收到网关的隧道建立确认");
const QString kNoHandshake =
    QStringLiteral("未收到网关响应，连接未建立。请检查网络，或查看安全软件、防火墙是否拦截了沃岚通。");
// Expected from disconnect(), when the tunnel can be read and is still running after the last
// attempt. disconnectForSwitch() reports the same situation with kStopUnconfirmed.
const QString kStopIncomplete = QStringLiteral("断开没有完成：隧道服务仍在运行，内网路由还在。请再点一次断开；仍不行请"
                                               "在右下角托盘图标上右键选「退出沃岚通」，会强制断开。");
const QString kStopUnconfirmed = QStringLiteral("无法确认 VPN 已断开，请重试");
const QString kEnded = QStringLiteral("隧道已意外断开，请重新连接。");
// The tests give this text to the fake controller as its failure text and expect it back
// unchanged, which shows that a message meant for the user is passed on and not replaced by
// kUnreadable.
const QString kNoService = QStringLiteral("隧道服务未运行，请用 sudo systemctl start velmora-tunneld 启动。");

const QString kKey44 = QStringLiteral("YH3Jm1bJd2yYc9V8gwJ3Zr8aXxkq7vQy1fXo0cGvZ0E=");

// Builds a configuration text with the given private key. DNS and MTU are not set here, yet
// otherStartFailureShowsSummary() expects values for both in the message.
QString confText(const QString &privateKey = kKey44)
{
    ClientWgConfig c;
    c.privateKey = privateKey;
    c.address = QStringLiteral("10.8.0.2/32");
    c.peerPublicKey = QStringLiteral("cGVlci1wdWJsaWMta2V5LW9mLTMyLWJ5dGVzLS0tLS0=");
    c.endpoint = QStringLiteral("203.0.113.7:51820");
    c.allowedIps = {QStringLiteral("10.8.0.0/24")};
    // A key of another length cannot be made into a text; it can still arrive as one.
    c.privateKey = kKey44;
    // The text is made with kKey44 and the wanted key is put in afterwards. With the default
    // argument the replacement changes nothing; with an empty key the value in the text becomes
    // blank.
    return c.toConf().replace(kKey44, privateKey);
}

// A service over fakes; by default the controller reports "connected" right after an accepted
// start and the probe has seen a handshake, so a connect succeeds at once.
struct Rig {
    // The order of the members matters: the slot takes the address of the clock, ctl refers into
    // the slot, and the service is built from all of them. Members are destroyed in reverse, so
    // the service goes before the fakes it refers to.
    FakeClock clock;
    FakeTunnelProbe probe;
    FakeConnectivityWatcher watcher;
    FakeTunnelControllerSlot slot{&clock};
    // The controller exists from the start so that a test can set it up before the service asks
    // the factory for it; slot.created tells whether the service has asked.
    FakeTunnelController &ctl = *slot.controller;
    TunnelService service{slot.factory(), probe, clock, &watcher};
    // Counts the changed() signals, so that a test can also show that nothing was announced.
    int changes = 0;

    Rig()
    {
        QObject::connect(&service, &TunnelService::changed, [this] { ++changes; });
        // The stage the fake reports after an accepted start. Tests reset it to keep a connect
        // waiting until they emit a stage themselves.
        ctl.stageOnStart = QStringLiteral("connected");
        probe.handshake = clock.now();
        // Reads probe.handshake at each call, so a test can change or clear the handshake later
        // and the next check sees it.
        probe.handshakeSource = [this]() -> std::optional<QDateTime> { return probe.handshake; };
    }

    std::shared_ptr<TaskOutcome<bool>> connect(const QString &text = confText())
    {
        return capture(service.connect(text, QStringLiteral("总部")));
    }

    // Connects and checks that it worked; a test of what follows starts from here.
    bool connected()
    {
        auto r = connect();
        // The clock is not advanced here, so this holds only while the defaults of the Rig are in
        // place. Switches that delay or withhold an answer have to be set after this call. An
        // outcome without a value compares unequal to true and fails as well.
        return r->finished && r->value == true && service.status() == TunnelStatus::connected;
    }
};

// The tunnel the connect started was stopped again, and the stop was read back.
bool stoppedAfterStart(const Rig &rig)
{
    // For the calls initialize, stage, startVpn, stopVpn, stage the last start is at 2, the last
    // stop at 3 and the read after it at 4, so the check passes. Without any stop the index is -1,
    // which is not greater than that of the last start, and the check fails before the search for
    // "stage" would use it.
    const QStringList &calls = rig.ctl.calls;
    const qsizetype stop = calls.lastIndexOf(QStringLiteral("stopVpn"));
    return stop > calls.lastIndexOf(QStringLiteral("startVpn")) &&
           calls.indexOf(QStringLiteral("stage"), stop) > stop && rig.ctl.stageText == QStringLiteral("disconnected");
}

} // namespace

// The class has no data members and the tests build their own Rig, so no state passes from one
// test to the next. A slot ending in _data supplies the rows for the slot named without that
// ending.
class TunnelServiceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void stageTexts_data();
    void stageTexts();
    void statusNames();

    void connectSucceeds_data();
    void connectSucceeds();
    void handshakeSeenLater();
    void secondConnectWhileConnecting();
    void refusedStarts_data();
    void refusedStarts();
    void otherStartFailureShowsSummary_data();
    void otherStartFailureShowsSummary();
    void failureBeforeStart();
    void stageWaitFails_data();
    void stageWaitFails();
    void noHandshake();
    void disconnectOvertakesConnect_data();
    void disconnectOvertakesConnect();
    void startReturningAfterAStop_data();
    void startReturningAfterAStop();
    void oneConnectAtATime();
    void stageReportsAfterConnect_data();
    void stageReportsAfterConnect();

    void disconnectConfirmed();
    void disconnectNotConfirmed();
    void disconnectWithoutController();
    void disconnectForSwitch_data();
    void disconnectForSwitch();

    void syncAdopts();
    void syncCountsUptimeFromTheRecordedStart_data();
    void syncCountsUptimeFromTheRecordedStart();
    void syncLeavesStoppedTunnel_data();
    void syncLeavesStoppedTunnel();
    void syncFollowsLaterStages_data();
    void syncFollowsLaterStages();
    void syncUnreadableIsUnknown_data();
    void syncUnreadableIsUnknown();
    void disconnectWithoutAServiceIsUnknown();
    void connectWithoutAServiceStopsNothing();
    void anotherUsersTunnel();
    void endedTunnelSaysWhy();
    void syncOnlyWhenDisconnected();
    void adoptionChecksTheHandshakeAtOnce_data();
    void adoptionChecksTheHandshakeAtOnce();

    void periodicCheckSeesStop();
    void periodicCheckMarksStale();
    void periodicCheckIsNotReentrant();
    void periodicCheckUnreadableIsUnknown();
    void connectivityChanges_data();
    void connectivityChanges();
    void connectivityIgnoredWhenNotConnected();
    void disposeStopsEverything();
};

void TunnelServiceTest::stageTexts_data()
{
    QTest::addColumn<QString>("text");
    // Stages are passed as int so that -1 can stand for a text that names no stage. That differs
    // from the text "unknown", which is a stage of its own. The text must match exactly:
    // "Connected" is rejected, and so is "waitingConnection", because the text of that stage is
    // "wait_connection".
    QTest::addColumn<int>("stage");
    QTest::newRow("connected") << QStringLiteral("connected") << int(TunnelStage::connected);
    QTest::newRow("connecting") << QStringLiteral("connecting") << int(TunnelStage::connecting);
    QTest::newRow("disconnecting") << QStringLiteral("disconnecting") << int(TunnelStage::disconnecting);
    QTest::newRow("disconnected") << QStringLiteral("disconnected") << int(TunnelStage::disconnected);
    QTest::newRow("wait_connection") << QStringLiteral("wait_connection") << int(TunnelStage::waitingConnection);
    QTest::newRow("authenticating") << QStringLiteral("authenticating") << int(TunnelStage::authenticating);
    QTest::newRow("reconnect") << QStringLiteral("reconnect") << int(TunnelStage::reconnect);
    QTest::newRow("no_connection") << QStringLiteral("no_connection") << int(TunnelStage::noConnection);
    QTest::newRow("prepare") << QStringLiteral("prepare") << int(TunnelStage::preparing);
    QTest::newRow("denied") << QStringLiteral("denied") << int(TunnelStage::denied);
    QTest::newRow("exiting") << QStringLiteral("exiting") << int(TunnelStage::exiting);
    QTest::newRow("other_user") << QStringLiteral("other_user") << int(TunnelStage::otherUser);
    QTest::newRow("unknown stage") << QStringLiteral("unknown") << int(TunnelStage::unknown);
    QTest::newRow("unknown") << QStringLiteral("waitingConnection") << -1;
    QTest::newRow("case differs") << QStringLiteral("Connected") << -1;
    QTest::newRow("empty") << QString() << -1;
}

void TunnelServiceTest::stageTexts()
{
    QFETCH(QString, text);
    QFETCH(int, stage);
    const std::optional<TunnelStage> parsed = tunnelStageFromText(text);
    QCOMPARE(parsed ? int(*parsed) : -1, stage);
    // A text that was recognized must also come back unchanged, so the two conversions cannot
    // drift apart.
    if (parsed)
        QCOMPARE(tunnelStageText(*parsed), text);
}

void TunnelServiceTest::statusNames()
{
    QCOMPARE(tunnelStatusName(TunnelStatus::disconnected), QStringLiteral("disconnected"));
    QCOMPARE(tunnelStatusName(TunnelStatus::connecting), QStringLiteral("connecting"));
    QCOMPARE(tunnelStatusName(TunnelStatus::connected), QStringLiteral("connected"));
    QCOMPARE(tunnelStatusName(TunnelStatus::disconnecting), QStringLiteral("disconnecting"));
    QCOMPARE(tunnelStatusName(TunnelStatus::error), QStringLiteral("error"));
    QCOMPARE(tunnelStatusName(TunnelStatus::unknown), QStringLiteral("unknown"));
}

// The first column is the stage found before the connect. A tunnel still running is stopped before
// the new one starts; "no_connection" counts as stopped, like "disconnected", and causes no stop.
void TunnelServiceTest::connectSucceeds_data()
{
    QTest::addColumn<QString>("leftover");
    QTest::addColumn<QStringList>("callsBeforeStart");
    QTest::newRow("nothing left over") << QStringLiteral("disconnected")
                                       << QStringList{QStringLiteral("initialize"), QStringLiteral("stage")};
    QTest::newRow("no connection") << QStringLiteral("no_connection")
                                   << QStringList{QStringLiteral("initialize"), QStringLiteral("stage")};
    QTest::newRow("tunnel still running")
        << QStringLiteral("connected")
        << QStringList{QStringLiteral("initialize"), QStringLiteral("stage"), QStringLiteral("stopVpn")};
}

void TunnelServiceTest::connectSucceeds()
{
    QFETCH(QString, leftover);
    QFETCH(QStringList, callsBeforeStart);
    Rig rig;
    rig.ctl.stageText = leftover;
    QCOMPARE(rig.service.status(), TunnelStatus::disconnected);

    const QString text = confText();
    auto r = rig.connect(text);
    QVERIFY(r->finished);
    QCOMPARE(r->value, std::optional<bool>(true));
    QCOMPARE(rig.slot.created, 1);
    QCOMPARE(rig.ctl.initializedNames, QStringList{QStringLiteral("VelmoraTunnel")});
    // Takes the calls recorded before the first startVpn and compares them in order, so an
    // additional or misplaced call fails too.
    QCOMPARE(rig.ctl.calls.mid(0, rig.ctl.calls.indexOf(QStringLiteral("startVpn"))), callsBeforeStart);
    QCOMPARE(rig.ctl.starts.size(), 1);
    QCOMPARE(rig.ctl.starts.first().serverAddress, QStringLiteral("203.0.113.7:51820"));
    // The controller must receive the text exactly as it was given to connect(), while the server
    // address above is the endpoint taken out of that text.
    QCOMPARE(rig.ctl.starts.first().config, text);
    QCOMPARE(rig.ctl.starts.first().bundle, QStringLiteral("com.kestrow.velmora.vpn"));
    QCOMPARE(rig.probe.removed, QStringList{QStringLiteral("VelmoraTunnel")});
    QCOMPARE(rig.probe.described.size(), 1);
    QCOMPARE(rig.probe.described.first().first, QStringLiteral("VelmoraTunnel"));
    QCOMPARE(rig.probe.described.first().second, QStringLiteral("沃岚通安全隧道"));
    QCOMPARE(rig.probe.sweeps, 2); // leftovers before the start, temporary files after it

    QCOMPARE(rig.service.status(), TunnelStatus::connected);
    QVERIFY(!rig.service.lastError());
    // No time has passed on the fake clock, so the connection time equals now.
    QCOMPARE(rig.service.connectedAt(), std::optional<QDateTime>(rig.clock.now()));
    QVERIFY(!rig.service.handshakeStale());
    // At least one signal for connecting and one for connected; further ones are allowed.
    QVERIFY(rig.changes >= 2);
    QCOMPARE(rig.service.connectionName(), QStringLiteral("总部"));

    rig.clock.advance(90s);
    QCOMPARE(rig.service.uptime(), std::chrono::milliseconds(90s));

    // The periodic check runs every 5 seconds from now on.
    const int reads = rig.ctl.stageReads;
    // The clock stands 90 s after the connect, on a tick of the 5 s check. The next 10 s contain
    // the ticks at 95 s and 100 s, hence two more reads.
    rig.clock.advance(10s);
    QCOMPARE(rig.ctl.stageReads, reads + 2);
}

void TunnelServiceTest::handshakeSeenLater()
{
    Rig rig;
    // The four empty answers are used up first, then the probe gives the handshake of the Rig.
    // With a read every 500 ms the empty ones fall at 0, 500, 1000 and 1500 ms, and the fifth read
    // at 2000 ms succeeds.
    rig.probe.handshakeQueue = {std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    auto r = rig.connect();
    QVERIFY(!r->finished);
    QCOMPARE(rig.service.status(), TunnelStatus::connecting);
    rig.clock.advance(1999ms);
    QVERIFY(!r->finished);
    rig.clock.advance(1ms);
    QVERIFY(r->finished);
    QCOMPARE(r->value, std::optional<bool>(true));
    QCOMPARE(rig.probe.handshakeReads, 5);
    // The connection counts from the moment the handshake was seen, 2 s after the start, and not
    // from the start itself.
    QCOMPARE(rig.service.connectedAt(), std::optional<QDateTime>(rig.clock.now()));
}

void TunnelServiceTest::secondConnectWhileConnecting()
{
    Rig rig;
    // Without a stage report the first connect stays in its wait, which leaves time for the second
    // call.
    rig.ctl.stageOnStart.reset();
    auto first = rig.connect();
    QVERIFY(!first->finished);
    QCOMPARE(rig.service.status(), TunnelStatus::connecting);
    const int changes = rig.changes;
    const QStringList calls = rig.ctl.calls;

    auto second = rig.connect();
    // The second connect is turned away at once: it gives false, sends no signal and makes no call
    // to the controller, so the first one is not disturbed.
    QVERIFY(second->finished);
    QCOMPARE(second->value, std::optional<bool>(false));
    QCOMPARE(rig.service.status(), TunnelStatus::connecting);
    QCOMPARE(rig.changes, changes);
    QCOMPARE(rig.ctl.calls, calls);

    rig.ctl.emitStage(QStringLiteral("connected"));
    QVERIFY(first->finished);
    QCOMPARE(first->value, std::optional<bool>(true));
}

// The texts are different wordings of a refused permission. Such a refusal is tried again up to
// three starts in all, unlike the failure in otherStartFailureShowsSummary(), which ends the
// connect after one start.
void TunnelServiceTest::refusedStarts_data()
{
    QTest::addColumn<QStringList>("refusals");
    QTest::addColumn<bool>("succeeds");
    QTest::newRow("refused twice then accepted")
        << QStringList{QStringLiteral("Permissions are not given"), QStringLiteral("access denied")} << true;
    QTest::newRow("refused three times") << QStringList{QStringLiteral("access denied"),
                                                        QStringLiteral("Permissions are not given"),
                                                        QStringLiteral("denied")}
                                         << false;
}

void TunnelServiceTest::refusedStarts()
{
    QFETCH(QStringList, refusals);
    QFETCH(bool, succeeds);
    Rig rig;
    // Each start takes one entry; once the list is used up, a start is accepted. Two refusals
    // therefore lead to success on the third start.
    for (const QString &r : refusals)
        rig.ctl.startResults.append(r);

    auto r = rig.connect();
    QCOMPARE(rig.ctl.starts.size(), 1);
    // The starts are 3 s apart, at 0, 3 and 6 s; one millisecond before the second is due there
    // must still be only one.
    rig.clock.advance(2999ms);
    QCOMPARE(rig.ctl.starts.size(), 1);
    rig.clock.advance(1ms);
    QCOMPARE(rig.ctl.starts.size(), 2);
    rig.clock.advance(3s);
    QCOMPARE(rig.ctl.starts.size(), 3);
    QVERIFY(r->finished);
    QCOMPARE(r->value, std::optional<bool>(succeeds));
    if (succeeds) {
        QCOMPARE(rig.service.status(), TunnelStatus::connected);
        QVERIFY(!rig.service.lastError());
        // Refused starts followed by an accepted one need no stop in between; only giving up for
        // good ends with a stop that is read back.
        QCOMPARE(rig.ctl.count(QStringLiteral("stopVpn")), 0);
    } else {
        QCOMPARE(rig.service.status(), TunnelStatus::error);
        QCOMPARE(rig.service.lastError(), std::optional<QString>(kDenied));
        QVERIFY(!rig.service.connectedAt());
        QVERIFY(stoppedAfterStart(rig));
        QVERIFY(rig.probe.described.isEmpty());
        // Time enough for many more attempts, to show that the third refusal was the last try.
        rig.clock.advance(60s);
        QCOMPARE(rig.ctl.starts.size(), 3);
    }
}

// The summary tells the state of the private key by its length alone: 44 characters are reported
// as normal, any other length as abnormal together with the count, here 43 and 0.
void TunnelServiceTest::otherStartFailureShowsSummary_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("keyState");
    QTest::newRow("key of 44 characters") << kKey44 << QStringLiteral("正常");
    QTest::newRow("key of 43 characters") << kKey44.left(43) << QStringLiteral("异常(43字符)");
    QTest::newRow("no key") << QString() << QStringLiteral("异常(0字符)");
}

void TunnelServiceTest::otherStartFailureShowsSummary()
{
    QFETCH(QString, key);
    QFETCH(QString, keyState);
    Rig rig;
    rig.ctl.startResults = {QStringLiteral("wireguard-go could not create the interface")};
    auto r = rig.connect(confText(key));
    QVERIFY(r->finished);
    QCOMPARE(r->value, std::optional<bool>(false));
    QCOMPARE(rig.ctl.starts.size(), 1);
    QCOMPARE(rig.service.status(), TunnelStatus::error);
    // The whole message is compared: a general line, then address, gateway, DNS, MTU and the state
    // of the key.
    const QString expected =
        QStringLiteral("隧道启动失败，请重试；仍失败请联系管理员\n"
                       "地址 10.8.0.2/32 · 网关 203.0.113.7:51820 · DNS 223.5.5.5 · MTU 1420 · 私钥") +
        keyState;
    QCOMPARE(rig.service.lastError(), std::optional<QString>(expected));
    // The key must not appear in the message, not even its first 20 characters. The empty key is
    // left out because contains() is true for an empty text, and the check would fail for no
    // reason.
    if (!key.isEmpty())
        QVERIFY(!rig.service.lastError()->contains(key.left(20)));
    QVERIFY(stoppedAfterStart(rig));
    QVERIFY(!rig.service.connectedAt());
}

void TunnelServiceTest::failureBeforeStart()
{
    Rig rig;
    rig.ctl.initializeFails = true;
    auto r = rig.connect();
    QVERIFY(r->finished);
    QCOMPARE(r->value, std::optional<bool>(false));
    QCOMPARE(rig.service.status(), TunnelStatus::error);
    // Only the beginning is compared, as otherStartFailureShowsSummary() covers the complete text.
    QVERIFY(rig.service.lastError()->startsWith(
        QStringLiteral("隧道启动失败，请重试；仍失败请联系管理员\n地址 10.8.0.2/32")));
    // The failure came before any start, so the controller must not have been asked to start a
    // tunnel.
    QVERIFY(rig.ctl.starts.isEmpty());

    // The next connect initializes again and can succeed.
    rig.ctl.initializeFails = false;
    auto again = rig.connect();
    QCOMPARE(again->value, std::optional<bool>(true));
    QVERIFY(!rig.service.lastError());
}

// The ways in which the wait for "connected" can end badly once the start itself was accepted.
enum class StageOutcome { timeout, denied, disconnected, streamError };

void TunnelServiceTest::stageWaitFails_data()
{
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("message");
    QTest::newRow("no report in 30 s") << int(StageOutcome::timeout) << kStageTimeout;
    QTest::newRow("denied") << int(StageOutcome::denied) << kDenied;
    QTest::newRow("disconnected before completion") << int(StageOutcome::disconnected) << kNotStarted;
    QTest::newRow("stream error") << int(StageOutcome::streamError) << kUnreadable;
}

void TunnelServiceTest::stageWaitFails()
{
    QFETCH(int, outcome);
    QFETCH(QString, message);
    Rig rig;
    rig.ctl.stageOnStart.reset();
    auto r = rig.connect();
    QVERIFY(!r->finished);
    // An intermediate stage neither ends the wait nor counts as success.
    rig.ctl.emitStage(QStringLiteral("connecting"));
    rig.clock.advance(10s);
    QVERIFY(!r->finished);
    QCOMPARE(rig.service.status(), TunnelStatus::connecting);

    switch (StageOutcome(outcome)) {
    case StageOutcome::timeout:
        // 10 s have passed already, so this reaches 29.999 s; the next millisecond completes the
        // 30 s limit.
        rig.clock.advance(19999ms);
        QVERIFY(!r->finished);
        rig.clock.advance(1ms);
        break;
    case StageOutcome::denied:
        rig.ctl.emitStage(QStringLiteral("denied"));
        break;
    case StageOutcome::disconnected:
        rig.ctl.emitStage(QStringLiteral("disconnected"));
        break;
    case StageOutcome::streamError:
        rig.ctl.emitStageError();
        break;
    }
    QVERIFY(r->finished);
    QCOMPARE(r->value, std::optional<bool>(false));
    QCOMPARE(rig.service.status(), TunnelStatus::error);
    QCOMPARE(rig.service.lastError(), std::optional<QString>(message));
    QVERIFY(!rig.service.connectedAt());
    QVERIFY(stoppedAfterStart(rig));
    // One sweep before the start and one after it, so temporary files are cleared on the failure
    // path as well.
    QCOMPARE(rig.probe.sweeps, 2);
    // The probe is asked only after the stage has become "connected", which did not happen here.
    QCOMPARE(rig.probe.handshakeReads, 0);

    // The watch is gone: a late report changes nothing.
    const int changes = rig.changes;
    rig.ctl.emitStage(QStringLiteral("connected"));
    rig.ctl.emitStageError();
    QCOMPARE(rig.service.status(), TunnelStatus::error);
    QCOMPARE(rig.changes, changes);
}

void TunnelServiceTest::noHandshake()
{
    Rig rig;
    // The stage still reaches "connected" at once, so the time measured below is that of the
    // handshake wait alone.
    rig.probe.handshake.reset();
    auto r = rig.connect();
    QVERIFY(!r->finished);
    rig.clock.advance(24999ms);
    QVERIFY(!r->finished);
    QCOMPARE(rig.service.status(), TunnelStatus::connecting);
    rig.clock.advance(1ms);
    QVERIFY(r->finished);
    QCOMPARE(r->value, std::optional<bool>(false));
    // The reads fall at 0, 0.5, 1 s and so on up to 24.5 s, which makes 50; at 25 s the connect
    // gives up without another read.
    QCOMPARE(rig.probe.handshakeReads, 50); // every 500 ms for 25 s
    QCOMPARE(rig.service.status(), TunnelStatus::error);
    QCOMPARE(rig.service.lastError(), std::optional<QString>(kNoHandshake));
    QVERIFY(!rig.service.connectedAt());
    QVERIFY(stoppedAfterStart(rig));
    QCOMPARE(rig.ctl.stageText, QStringLiteral("disconnected"));
    QCOMPARE(rig.probe.sweeps, 2);
    // The polling must have ended together with the connect, so the count stays at 50.
    rig.clock.advance(30s);
    QCOMPARE(rig.probe.handshakeReads, 50);
}

// The phase says where the connect is held when the disconnect arrives. It is a number because the
// test turns it into a different switch of the fakes for each point.
void TunnelServiceTest::disconnectOvertakesConnect_data()
{
    QTest::addColumn<int>("phase");
    QTest::addColumn<bool>("forSwitch");
    QTest::newRow("between refused starts") << 0 << false;
    QTest::newRow("waiting for the stage report") << 1 << false;
    QTest::newRow("waiting for the handshake") << 2 << false;
    QTest::newRow("start still running") << 3 << false;
    QTest::newRow("start still running, switch") << 3 << true;
}

void TunnelServiceTest::disconnectOvertakesConnect()
{
    QFETCH(int, phase);
    QFETCH(bool, forSwitch);
    Rig rig;
    // One switch per phase: a refused start waits 3 s for its next try, a missing report holds the
    // stage wait, a missing handshake holds the last wait, and a start of 5 s is still running. In
    // each case the disconnect at 1 s falls inside that wait.
    if (phase == 0)
        rig.ctl.startResults = {QStringLiteral("denied")};
    if (phase == 1)
        rig.ctl.stageOnStart.reset();
    if (phase == 2)
        rig.probe.handshake.reset();
    if (phase == 3)
        rig.ctl.startDelay = 5s;
    auto r = rig.connect();
    rig.clock.advance(1s);
    QVERIFY(!r->finished);

    if (forSwitch) {
        auto d = capture(rig.service.disconnectForSwitch());
        rig.clock.advance(30s);
        QVERIFY(d->finished);
        QCOMPARE(d->value, std::optional<bool>(true));
    } else {
        auto d = capture(rig.service.disconnect());
        rig.clock.advance(30s);
        QVERIFY(d->finished);
    }
    QVERIFY(r->finished);
    // An overtaken connect gives false but is not an error: the user asked for the stop, so the
    // state is disconnected without a message.
    QCOMPARE(r->value, std::optional<bool>(false));
    QCOMPARE(rig.service.status(), TunnelStatus::disconnected);
    QVERIFY(!rig.service.lastError());
    // No new start may follow the disconnect, in particular not the second try that was due at 3 s
    // in phase 0.
    QCOMPARE(rig.ctl.starts.size(), 1);
    // Whatever the overtaken connect started is down again.
    QCOMPARE(rig.ctl.stageText, QStringLiteral("disconnected"));
}

void TunnelServiceTest::startReturningAfterAStop_data()
{
    QTest::addColumn<bool>("stopWorks");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("its tunnel confirmed down") << true << int(TunnelStatus::disconnected) << QString();
    QTest::newRow("its tunnel will not stop") << false << int(TunnelStatus::error) << kStopIncomplete;
}

// The start runs from 0 to 5 s, while the disconnect begins at 1 s and is over by 2 s. When the
// start returns, the connect finds that it was overtaken and has to take down the tunnel it has
// just brought up.
void TunnelServiceTest::startReturningAfterAStop()
{
    QFETCH(bool, stopWorks);
    QFETCH(int, status);
    QFETCH(QString, message);
    Rig rig;
    rig.ctl.startDelay = 5s;
    auto r = rig.connect();
    rig.clock.advance(1s);
    // The disconnect finishes while the start still runs: it saw no tunnel to stop.
    auto d = capture(rig.service.disconnect());
    rig.clock.advance(1s);
    QVERIFY(d->finished);
    QCOMPARE(rig.service.status(), TunnelStatus::disconnected);
    // Changed only now, so that the earlier disconnect succeeds in both rows and the switch
    // affects the stop made after the start has returned.
    rig.ctl.stopStops = stopWorks;

    // Covers the 3 s left of the start and the complete series of stop attempts after it, which
    // disconnectNotConfirmed() shows to take 9.5 s.
    rig.clock.advance(30s);
    QVERIFY(r->finished);
    QCOMPARE(r->value, std::optional<bool>(false));
    QCOMPARE(int(rig.service.status()), status);
    QCOMPARE(rig.service.lastError().value_or(QString()), message);
    QVERIFY(rig.ctl.calls.lastIndexOf(QStringLiteral("stopVpn")) >
            rig.ctl.calls.lastIndexOf(QStringLiteral("startVpn")));
    // Where the stop does not work the tunnel really is still up, which is why that row expects an
    // error and not a quiet "disconnected".
    QCOMPARE(rig.ctl.stageText == QStringLiteral("disconnected"), stopWorks);
}

void TunnelServiceTest::oneConnectAtATime()
{
    Rig rig;
    rig.ctl.startDelay = 5s;
    auto first = rig.connect();
    rig.clock.advance(1s);
    // The stage stream fails while the first start still runs: the status shows error.
    rig.ctl.emitStageError();
    QCOMPARE(rig.service.status(), TunnelStatus::error);
    QVERIFY(!first->finished);

    // The status is error and no longer connecting, yet the first connect has not ended. A new one
    // has to be refused on that ground, or two starts would run at the same time.
    auto second = rig.connect();
    QVERIFY(second->finished);
    QCOMPARE(second->value, std::optional<bool>(false));
    QCOMPARE(rig.service.status(), TunnelStatus::error);

    rig.clock.advance(30s);
    QVERIFY(first->finished);
    QCOMPARE(first->value, std::optional<bool>(false));
    QCOMPARE(rig.ctl.starts.size(), 1);
    QCOMPARE(rig.service.status(), TunnelStatus::error);
    // The message of the stream failure must survive the end of the first connect and not be
    // replaced by a general one.
    QCOMPARE(rig.service.lastError(), std::optional<QString>(kUnreadable));
    // The connect that ran into the error stopped what it had started.
    QVERIFY(stoppedAfterStart(rig));

    // Once it has ended, a new connect is taken.
    auto third = rig.connect();
    // The delay of 5 s still applies to this start, so the clock has to move before the connect
    // can finish.
    rig.clock.advance(10s);
    QVERIFY(third->finished);
    QCOMPARE(third->value, std::optional<bool>(true));
    QCOMPARE(rig.service.status(), TunnelStatus::connected);
}

void TunnelServiceTest::adoptionChecksTheHandshakeAtOnce_data()
{
    QTest::addColumn<int>("handshakeAgeS"); // -1: none
    QTest::addColumn<bool>("stale");
    QTest::newRow("fresh handshake") << 10 << false;
    QTest::newRow("handshake too old") << 201 << true;
    QTest::newRow("no handshake") << -1 << true;
}

void TunnelServiceTest::adoptionChecksTheHandshakeAtOnce()
{
    QFETCH(int, handshakeAgeS);
    QFETCH(bool, stale);
    Rig rig;
    rig.ctl.stageText = QStringLiteral("connected");
    // The age is subtracted from the fake clock: 201 s is just past the limit, since
    // periodicCheckMarksStale() shows that 200 s is still accepted.
    if (handshakeAgeS < 0)
        rig.probe.handshake.reset();
    else
        rig.probe.handshake = rig.clock.now().addSecs(-handshakeAgeS);
    auto r = capture(rig.service.syncFromNative());
    QVERIFY(r->finished);
    QCOMPARE(rig.service.status(), TunnelStatus::connected);
    // Known when the adoption ends, not at the first periodic check.
    QCOMPARE(rig.probe.handshakeReads, 1);
    // An old or missing handshake only sets the flag; the tunnel is adopted as connected all the
    // same.
    QCOMPARE(rig.service.handshakeStale(), stale);
}

// The first column selects the event sent after a successful connect; the stream error is one of
// them and is not a stage, so the column cannot simply be a stage text.
void TunnelServiceTest::stageReportsAfterConnect_data()
{
    QTest::addColumn<int>("report");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("denied") << 0 << int(TunnelStatus::error) << kDenied;
    // A tunnel that went without being asked to says so; one whose stage cannot be followed any
    // more is of unknown state, and is not taken for stopped.
    QTest::newRow("disconnected") << 1 << int(TunnelStatus::disconnected) << kEnded;
    QTest::newRow("stream error") << 2 << int(TunnelStatus::unknown) << kUnreadable;
    QTest::newRow("other stage") << 3 << int(TunnelStatus::connected) << QString();
}

void TunnelServiceTest::stageReportsAfterConnect()
{
    QFETCH(int, report);
    QFETCH(int, status);
    QFETCH(QString, message);
    Rig rig;
    QVERIFY(rig.connected());
    if (report == 0)
        rig.ctl.emitStage(QStringLiteral("denied"));
    else if (report == 1)
        rig.ctl.emitStage(QStringLiteral("disconnected"));
    else if (report == 2)
        rig.ctl.emitStageError();
    else
        rig.ctl.emitStage(QStringLiteral("reconnect"));
    QCOMPARE(int(rig.service.status()), status);
    QCOMPARE(rig.service.lastError().value_or(QString()), message);
    // In the unknown state the tunnel may still be up, so its start time is kept and the checks go
    // on. In the error and disconnected states both must be gone.
    const bool mayRun = status == int(TunnelStatus::connected) || status == int(TunnelStatus::unknown);
    QCOMPARE(rig.service.connectedAt().has_value(), mayRun);
    const int reads = rig.ctl.stageReads;
    // Long enough for four ticks of the 5 s check, if it is still running.
    rig.clock.advance(20s);
    // Leaving connected ends the periodic check; not knowing keeps it looking.
    QCOMPARE(rig.ctl.stageReads > reads, mayRun);
}

void TunnelServiceTest::disconnectConfirmed()
{
    Rig rig;
    QVERIFY(rig.connected());
    // With these two switches the stop neither changes the stage nor sends a report, so only the
    // queued reads can tell the service that the tunnel is down.
    rig.ctl.emitOnStop = false;
    rig.ctl.stopStops = false;
    // Reads come every 250 ms: "connected" at 0, "disconnecting" at 250 and "no_connection" at 500
    // ms. Only the last one confirms the stop.
    rig.ctl.stageQueue = {QStringLiteral("connected"), QStringLiteral("disconnecting"),
                          QStringLiteral("no_connection")};
    QList<TunnelStatus> seen;
    QObject::connect(&rig.service, &TunnelService::changed, [&] { seen.append(rig.service.status()); });

    auto d = capture(rig.service.disconnect());
    QVERIFY(!d->finished);
    QCOMPARE(rig.service.status(), TunnelStatus::disconnecting);
    rig.clock.advance(500ms);
    QVERIFY(d->finished);
    QCOMPARE(rig.service.status(), TunnelStatus::disconnected);
    QVERIFY(!rig.service.connectedAt());
    // The stop was confirmed within the first round of reads, so it is not sent a second time.
    QCOMPARE(rig.ctl.count(QStringLiteral("stopVpn")), 1);
    // Exactly two signals; the reads in between that did not confirm the stop are not announced.
    QCOMPARE(seen, (QList<TunnelStatus>{TunnelStatus::disconnecting, TunnelStatus::disconnected}));
    QCOMPARE(rig.service.uptime().count(), 0);
}

void TunnelServiceTest::disconnectNotConfirmed()
{
    Rig rig;
    QVERIFY(rig.connected());
    rig.ctl.stopStops = false;
    // The first stop request itself fails. That must not end the disconnect: the round of reads
    // still takes place and a second stop follows.
    rig.ctl.failStops = 1;
    const int reads = rig.ctl.stageReads;
    auto d = capture(rig.service.disconnect());
    // The first read is made at once, so the 20th falls at 19 * 250 = 4750 ms. At that moment the
    // second round begins with another stop, which is why the count below is already 2.
    rig.clock.advance(4750ms); // 20 reads 250 ms apart
    QVERIFY(!d->finished);
    QCOMPARE(rig.ctl.count(QStringLiteral("stopVpn")), 2);
    rig.clock.advance(4750ms);
    QVERIFY(d->finished);
    QCOMPARE(rig.ctl.count(QStringLiteral("stopVpn")), 2);
    // Two rounds of 20 reads, after which the disconnect gives up with an error.
    QCOMPARE(rig.ctl.stageReads - reads, 40);
    QCOMPARE(rig.service.status(), TunnelStatus::error);
    QCOMPARE(rig.service.lastError(), std::optional<QString>(kStopIncomplete));
    QVERIFY(!rig.service.connectedAt());

    // The stage read failing counts as not stopped, and a later round can still succeed.
    rig.ctl.stopStops = true;
    rig.ctl.failStageReads = 3;
    auto again = capture(rig.service.disconnect());
    // The three failed reads use up the first part of this second; a read after them finds the
    // tunnel stopped.
    rig.clock.advance(1s);
    QVERIFY(again->finished);
    QCOMPARE(rig.service.status(), TunnelStatus::disconnected);
}

void TunnelServiceTest::disconnectWithoutController()
{
    Rig rig;
    auto d = capture(rig.service.disconnect());
    QVERIFY(d->finished);
    QCOMPARE(rig.service.status(), TunnelStatus::disconnected);
    QCOMPARE(rig.slot.created, 0);
    // With no controller there is nothing to ask or stop, and a disconnect must not create one
    // just for that. The result is still announced once.
    QCOMPARE(rig.changes, 1);
}

// Here the stage is read before anything is stopped: a tunnel already down needs no stop, and one
// whose stage cannot be read is not sent any. A tunnel that keeps running gets a single stop,
// where disconnect() sends two. The 1000 failing reads are more than the test can use up.
void TunnelServiceTest::disconnectForSwitch_data()
{
    QTest::addColumn<QString>("stage");
    QTest::addColumn<bool>("stops");
    QTest::addColumn<int>("failReads");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<int>("stopCalls");
    QTest::newRow("running, stops") << QStringLiteral("connected") << true << 0 << true << 1;
    QTest::newRow("already stopped") << QStringLiteral("disconnected") << true << 0 << true << 0;
    QTest::newRow("no connection") << QStringLiteral("no_connection") << true << 0 << true << 0;
    QTest::newRow("still running") << QStringLiteral("connected") << false << 0 << false << 1;
    QTest::newRow("stage unreadable") << QStringLiteral("connected") << true << 1000 << false << 0;
}

void TunnelServiceTest::disconnectForSwitch()
{
    QFETCH(QString, stage);
    QFETCH(bool, stops);
    QFETCH(int, failReads);
    QFETCH(bool, expected);
    QFETCH(int, stopCalls);
    Rig rig;
    QVERIFY(rig.connected());
    // The service believes it is connected while the controller says otherwise, since changing
    // stageText sends no report. The answer therefore has to come from a new read.
    rig.ctl.stageText = stage;
    rig.ctl.stopStops = stops;
    rig.ctl.emitOnStop = false;
    rig.ctl.failStageReads = failReads;
    // Only the stops made by this call are of interest, so the count up to here is subtracted
    // below.
    const int stopsBefore = rig.ctl.count(QStringLiteral("stopVpn"));

    auto r = capture(rig.service.disconnectForSwitch());
    rig.clock.advance(6s);
    QVERIFY(r->finished);
    QCOMPARE(r->value, std::optional<bool>(expected));
    QCOMPARE(rig.ctl.count(QStringLiteral("stopVpn")) - stopsBefore, stopCalls);
    // The controller from the connect is used again without a second initialization.
    QCOMPARE(rig.ctl.count(QStringLiteral("initialize")), 1);
    if (expected) {
        QCOMPARE(rig.service.status(), TunnelStatus::disconnected);
        QVERIFY(!rig.service.lastError());
        QVERIFY(!rig.service.connectedAt());
    } else if (failReads > 0) {
        // Cannot ask: of unknown state, not stopped, and not an error of the stop.
        QCOMPARE(rig.service.status(), TunnelStatus::unknown);
        QCOMPARE(rig.service.lastError(), std::optional<QString>(kUnreadable));
        QVERIFY(rig.service.stopUnconfirmed());
    } else {
        QCOMPARE(rig.service.status(), TunnelStatus::error);
        QCOMPARE(rig.service.lastError(), std::optional<QString>(kStopUnconfirmed));
    }
}

void TunnelServiceTest::syncAdopts()
{
    Rig rig;
    rig.ctl.stageText = QStringLiteral("connected");
    auto r = capture(rig.service.syncFromNative());
    QVERIFY(r->finished);
    QCOMPARE(rig.slot.created, 1);
    QCOMPARE(rig.ctl.count(QStringLiteral("initialize")), 1);
    QCOMPARE(rig.service.status(), TunnelStatus::connected);
    // No start time was recorded in the fake, so the uptime counts from the adoption.
    QCOMPARE(rig.service.connectedAt(), std::optional<QDateTime>(rig.clock.now()));
    // Adopting must leave the tunnel as it is: no stop here and no start below.
    QCOMPARE(rig.ctl.count(QStringLiteral("stopVpn")), 0);
    QVERIFY(rig.ctl.starts.isEmpty());

    const int reads = rig.ctl.stageReads;
    rig.clock.advance(5s);
    QCOMPARE(rig.ctl.stageReads, reads + 1);
    // An adopted tunnel is watched like one that was connected here. The change comes at 5 s and
    // its check runs 2 s later, at 7 s, well before the next tick at 10 s.
    rig.watcher.setKind(QStringLiteral("ethernet"));
    rig.clock.advance(2s);
    QCOMPARE(rig.ctl.stageReads, reads + 2);
}

// A recorded start 7200 s ago gives two hours of uptime at once. Where the start is not recorded
// or cannot be read, the time counts from now, giving 0, and the adoption succeeds nevertheless.
void TunnelServiceTest::syncCountsUptimeFromTheRecordedStart_data()
{
    QTest::addColumn<int>("recordedAgoS"); // -1: the controller does not know
    QTest::addColumn<bool>("unreadable");
    QTest::addColumn<int>("uptimeS");
    QTest::newRow("up two hours") << 7200 << false << 7200;
    QTest::newRow("not recorded") << -1 << false << 0;
    QTest::newRow("unreadable") << 7200 << true << 0;
}

void TunnelServiceTest::syncCountsUptimeFromTheRecordedStart()
{
    QFETCH(int, recordedAgoS);
    QFETCH(bool, unreadable);
    QFETCH(int, uptimeS);
    Rig rig;
    rig.ctl.stageText = QStringLiteral("connected");
    if (recordedAgoS >= 0)
        rig.ctl.upSinceTime = rig.clock.now().addSecs(-recordedAgoS);
    rig.ctl.failUpSince = unreadable;
    auto r = capture(rig.service.syncFromNative());
    QVERIFY(r->finished);
    QCOMPARE(rig.service.status(), TunnelStatus::connected);
    QCOMPARE(rig.service.connectedAt(), std::optional<QDateTime>(rig.clock.now().addSecs(-uptimeS)));
    QCOMPARE(rig.service.uptime(), std::chrono::milliseconds(std::chrono::seconds(uptimeS)));
}

// Only "connected" is adopted; a tunnel that is merely "connecting" is left alone like a stopped
// one.
void TunnelServiceTest::syncLeavesStoppedTunnel_data()
{
    QTest::addColumn<QString>("stage");
    QTest::addColumn<int>("failReads");
    QTest::addColumn<bool>("initializeFails");
    QTest::newRow("disconnected") << QStringLiteral("disconnected") << 0 << false;
    QTest::newRow("connecting") << QStringLiteral("connecting") << 0 << false;
}

void TunnelServiceTest::syncLeavesStoppedTunnel()
{
    QFETCH(QString, stage);
    QFETCH(int, failReads);
    QFETCH(bool, initializeFails);
    Rig rig;
    rig.ctl.stageText = stage;
    rig.ctl.failStageReads = failReads;
    rig.ctl.initializeFails = initializeFails;
    auto r = capture(rig.service.syncFromNative());
    QVERIFY(r->finished);
    QVERIFY(!r->error);
    QCOMPARE(rig.service.status(), TunnelStatus::disconnected);
    QVERIFY(!rig.service.connectedAt());
    QVERIFY(!rig.service.lastError());
    QCOMPARE(rig.changes, 0);
    const int reads = rig.ctl.stageReads;
    // Four times the check interval: without an adopted tunnel no periodic check may be running.
    rig.clock.advance(20s);
    QCOMPARE(rig.ctl.stageReads, reads);
}

void TunnelServiceTest::syncFollowsLaterStages_data()
{
    QTest::addColumn<int>("report");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("disconnected") << 0 << int(TunnelStatus::disconnected) << kEnded;
    QTest::newRow("no connection") << 1 << int(TunnelStatus::disconnected) << kEnded;
    QTest::newRow("stream error") << 2 << int(TunnelStatus::unknown) << kUnreadable;
    QTest::newRow("reconnect keeps it") << 3 << int(TunnelStatus::connected) << QString();
}

void TunnelServiceTest::syncFollowsLaterStages()
{
    QFETCH(int, report);
    QFETCH(int, status);
    QFETCH(QString, message);
    Rig rig;
    rig.ctl.stageText = QStringLiteral("connected");
    // The outcome is not needed: with the default switches the sync completes before capture()
    // returns, as the status on the next line shows.
    capture(rig.service.syncFromNative());
    QCOMPARE(rig.service.status(), TunnelStatus::connected);

    // Still before the first tick at 5 s, so the change of status can only come from the report
    // and not from a periodic check.
    rig.clock.advance(3s);
    if (report == 0)
        rig.ctl.emitStage(QStringLiteral("disconnected"));
    else if (report == 1)
        rig.ctl.emitStage(QStringLiteral("no_connection"));
    else if (report == 2)
        rig.ctl.emitStageError();
    else
        rig.ctl.emitStage(QStringLiteral("reconnect"));
    QCOMPARE(int(rig.service.status()), status);
    QCOMPARE(rig.service.lastError().value_or(QString()), message);
    QCOMPARE(rig.service.connectedAt().has_value(),
             status == int(TunnelStatus::connected) || status == int(TunnelStatus::unknown));
}

// The reason shown depends on the failure: a text meant for the user is shown as it is, a refused
// permission becomes kDenied, and the rest becomes kUnreadable. A running tunnel stands behind
// each row, so reporting "disconnected" would be wrong.
void TunnelServiceTest::syncUnreadableIsUnknown_data()
{
    QTest::addColumn<int>("failReads");
    QTest::addColumn<bool>("initializeFails");
    QTest::addColumn<QString>("userText");
    QTest::addColumn<QString>("reason");
    QTest::newRow("unreadable") << 1 << false << QString() << kUnreadable;
    QTest::newRow("no service") << 1 << false << kNoService << kNoService;
    QTest::newRow("refused") << 1 << false << QStringLiteral("Permission denied by the tunnel service") << kDenied;
    QTest::newRow("initialize fails") << 0 << true << QString() << kUnreadable;
}

void TunnelServiceTest::syncUnreadableIsUnknown()
{
    QFETCH(int, failReads);
    QFETCH(bool, initializeFails);
    QFETCH(QString, userText);
    QFETCH(QString, reason);
    Rig rig;
    rig.ctl.stageText = QStringLiteral("connected");
    rig.ctl.failStageReads = failReads;
    rig.ctl.initializeFails = initializeFails;
    if (!userText.isEmpty())
        rig.ctl.stageFailureText = userText;
    // The permission text arrives as an ordinary error, not as one written for the user, so the
    // service has to turn it into its own message.
    rig.ctl.stageFailureIsUserError = userText != QLatin1String("Permission denied by the tunnel service");
    auto r = capture(rig.service.syncFromNative());
    QVERIFY(r->finished);
    QVERIFY(!r->error);
    QCOMPARE(rig.service.status(), TunnelStatus::unknown);
    QCOMPARE(rig.service.lastError(), std::optional<QString>(reason));
    QVERIFY(rig.changes > 0);

    // Looked at again until it can be read: the tunnel that was there all along is adopted.
    rig.ctl.initializeFails = false;
    // One interval is enough: the single failing read was used up by the sync, so the first check
    // can read the stage again.
    rig.clock.advance(TunnelService::kCheckInterval);
    QCOMPARE(rig.service.status(), TunnelStatus::connected);
    QVERIFY(!rig.service.lastError());
    // After the adoption the checks go on, so a tunnel that stops later is noticed as well.
    rig.ctl.stageText = QStringLiteral("disconnected");
    rig.clock.advance(TunnelService::kCheckInterval);
    QCOMPARE(rig.service.status(), TunnelStatus::disconnected);
}

// The counterpart of disconnectNotConfirmed(): there the stage could be read and showed a running
// tunnel, which is an error. Here nothing can be read, so the state is unknown and
// stopUnconfirmed() remembers that a stop is still open.
void TunnelServiceTest::disconnectWithoutAServiceIsUnknown()
{
    Rig rig;
    QVERIFY(rig.connected());
    // The service is gone: the stop cannot be asked for, nor the stage read.
    rig.ctl.failStops = 100;
    rig.ctl.failStageReads = 1000;
    rig.ctl.stageFailureText = kNoService;
    auto r = capture(rig.service.disconnect());
    rig.clock.advance(30s);
    QVERIFY(r->finished);
    QCOMPARE(rig.service.status(), TunnelStatus::unknown);
    QCOMPARE(rig.service.lastError(), std::optional<QString>(kNoService));
    QVERIFY(rig.service.stopUnconfirmed());
    // Not waited out to the end of every poll: the reads stop once they keep failing.
    QVERIFY2(rig.ctl.stageReads < 2 * TunnelService::kStopPolls, qPrintable(QString::number(rig.ctl.stageReads)));

    // The service back, the tunnel found stopped: confirmed now.
    rig.ctl.failStageReads = 0;
    rig.ctl.stageText = QStringLiteral("disconnected");
    // The periodic check keeps running in the unknown state. It finds the tunnel stopped and
    // clears both the open stop and the message.
    rig.clock.advance(TunnelService::kCheckInterval);
    QCOMPARE(rig.service.status(), TunnelStatus::disconnected);
    QVERIFY(!rig.service.stopUnconfirmed());
    QVERIFY(!rig.service.lastError());
}

void TunnelServiceTest::connectWithoutAServiceStopsNothing()
{
    Rig rig;
    // The one failing read is the look for a leftover tunnel before the start. The connect ends
    // there, so there is nothing of its own to stop.
    rig.ctl.failStageReads = 1;
    rig.ctl.stageFailureText = kNoService;
    auto r = rig.connect();
    QVERIFY(r->finished);
    QCOMPARE(r->value, std::optional<bool>(false));
    // A connect that fails gives error and not unknown, even though the cause is the same as in
    // periodicCheckUnreadableIsUnknown().
    QCOMPARE(rig.service.status(), TunnelStatus::error);
    QCOMPARE(rig.service.lastError(), std::optional<QString>(kNoService));
    QCOMPARE(rig.ctl.count(QStringLiteral("startVpn")), 0);
    QCOMPARE(rig.ctl.count(QStringLiteral("stopVpn")), 0);
}

void TunnelServiceTest::anotherUsersTunnel()
{
    Rig rig;
    rig.ctl.stageText = QStringLiteral("other_user");
    capture(rig.service.syncFromNative());
    // A tunnel of another user is not adopted: for this user the state is disconnected, and a
    // separate flag tells that the tunnel is taken.
    QCOMPARE(rig.service.status(), TunnelStatus::disconnected);
    QVERIFY(rig.service.usedByOtherUser());
    QVERIFY(!rig.service.connectedAt());
    // Nothing of this user's to stop.
    auto r = capture(rig.service.disconnectForSwitch());
    // Available without advancing the clock, so no round of stop and reads was needed.
    QCOMPARE(r->value, std::optional<bool>(true));
    QCOMPARE(rig.ctl.count(QStringLiteral("stopVpn")), 0);
}

// When the controller knows why the tunnel ended, its text takes the place of kEnded.
void TunnelServiceTest::endedTunnelSaysWhy()
{
    Rig rig;
    QVERIFY(rig.connected());
    const QString why =
        QStringLiteral("隧道已中断：隧道的网卡已不在（被其他程序删除，或 wireguard-go 已退出）。请重新连接。");
    rig.ctl.endReasonText = why;
    // No report is sent, so the end is found by the next periodic check.
    rig.ctl.stageText = QStringLiteral("disconnected");
    rig.clock.advance(TunnelService::kCheckInterval);
    QCOMPARE(rig.service.status(), TunnelStatus::disconnected);
    QCOMPARE(rig.service.lastError(), std::optional<QString>(why));

    // A program started later is told too.
    Rig later;
    // This service had no tunnel before. The sync finds it stopped and still takes over the
    // reason; without one, syncLeavesStoppedTunnel() expects no message.
    later.ctl.endReasonText = why;
    capture(later.service.syncFromNative());
    QCOMPARE(later.service.status(), TunnelStatus::disconnected);
    QCOMPARE(later.service.lastError(), std::optional<QString>(why));
}

void TunnelServiceTest::syncOnlyWhenDisconnected()
{
    Rig rig;
    rig.ctl.stageOnStart.reset();
    auto r = rig.connect();
    QCOMPARE(rig.service.status(), TunnelStatus::connecting);
    const QStringList calls = rig.ctl.calls;
    // A sync that did read the stage now would find "connected" and adopt the tunnel under the
    // running connect. The unchanged list of calls shows that it does not even ask.
    rig.ctl.stageText = QStringLiteral("connected");
    capture(rig.service.syncFromNative());
    QCOMPARE(rig.ctl.calls, calls);
    QCOMPARE(rig.service.status(), TunnelStatus::connecting);
    QVERIFY(!r->finished);
    rig.ctl.emitStage(QStringLiteral("connected"));
    QCOMPARE(r->value, std::optional<bool>(true));
}

void TunnelServiceTest::periodicCheckSeesStop()
{
    Rig rig;
    QVERIFY(rig.connected());
    // Changed without a report, as when a report is missed, so only the 5 s check can notice it.
    rig.ctl.stageText = QStringLiteral("no_connection");
    rig.clock.advance(4999ms);
    QCOMPARE(rig.service.status(), TunnelStatus::connected);
    rig.clock.advance(1ms);
    QCOMPARE(rig.service.status(), TunnelStatus::disconnected);
    QVERIFY(!rig.service.connectedAt());
    QCOMPARE(rig.service.lastError(), std::optional<QString>(kEnded));
}

void TunnelServiceTest::periodicCheckMarksStale()
{
    Rig rig;
    QVERIFY(rig.connected());
    rig.ctl.stageText = QStringLiteral("connected");
    const QDateTime handshake = rig.clock.now();
    rig.probe.handshake = handshake;
    int changes = rig.changes;

    // This runs 40 checks. At the last one the handshake is exactly 200 s old, and since the limit
    // has to be exceeded the flag stays clear; at 205 s it is set.
    rig.clock.advance(200s); // 200 s old at the last check: not yet stale
    QVERIFY(!rig.service.handshakeStale());
    QCOMPARE(rig.changes, changes);

    rig.clock.advance(5s);
    QVERIFY(rig.service.handshakeStale());
    QCOMPARE(rig.changes, changes + 1);
    rig.clock.advance(20s);
    QCOMPARE(rig.changes, changes + 1); // notified only when the flag changes

    // A newer handshake clears the flag at the next check, which is announced with one more
    // signal.
    rig.probe.handshake = rig.clock.now();
    rig.clock.advance(5s);
    QVERIFY(!rig.service.handshakeStale());
    QCOMPARE(rig.changes, changes + 2);

    rig.probe.handshake.reset(); // no handshake at all counts as stale
    rig.clock.advance(5s);
    QVERIFY(rig.service.handshakeStale());
    QCOMPARE(rig.service.status(), TunnelStatus::connected);

    // Leaving connected clears the flag.
    capture(rig.service.disconnect());
    rig.clock.advance(1s);
    QCOMPARE(rig.service.status(), TunnelStatus::disconnected);
    QVERIFY(!rig.service.handshakeStale());
}

void TunnelServiceTest::periodicCheckIsNotReentrant()
{
    Rig rig;
    QVERIFY(rig.connected());
    // Longer than the check interval, so the answer to one check is still open when the next is
    // due. The check begun at 5 s gets its answer at 12 s.
    rig.ctl.stageDelay = 7s;
    const int reads = rig.ctl.stageReads;
    rig.clock.advance(5s);
    QCOMPARE(rig.ctl.stageReads, reads + 1); // first check started, waiting for its answer
    rig.watcher.setKind(QStringLiteral("ethernet"));
    rig.clock.advance(5s); // recovery at 7 s and tick at 10 s skip
    QCOMPARE(rig.ctl.stageReads, reads + 1);
    rig.clock.advance(5s); // answer at 12 s, next tick at 15 s runs
    QCOMPARE(rig.ctl.stageReads, reads + 2);
    QCOMPARE(rig.service.status(), TunnelStatus::connected);
    // The check begun at 15 s is still waiting here. Its answer falls due at 22 s, within the 10 s
    // below, and so arrives after dispose().
    rig.service.dispose();
    rig.clock.advance(10s);
}

void TunnelServiceTest::periodicCheckUnreadableIsUnknown()
{
    Rig rig;
    QVERIFY(rig.connected());
    // Kept to show below that a time without answers does not restart the uptime.
    const QDateTime at = *rig.service.connectedAt();
    // Enough for the checks at 5 s and 10 s to fail; the one at 15 s can read the stage again.
    rig.ctl.failStageReads = 2;
    rig.ctl.stageFailureText = kNoService;
    rig.clock.advance(5s);
    QCOMPARE(rig.service.status(), TunnelStatus::unknown);
    QCOMPARE(rig.service.lastError(), std::optional<QString>(kNoService));
    rig.clock.advance(5s);
    QCOMPARE(rig.service.status(), TunnelStatus::unknown);
    // Readable again and still up: connected, from when it came up.
    rig.clock.advance(5s);
    QCOMPARE(rig.service.status(), TunnelStatus::connected);
    QVERIFY(!rig.service.lastError());
    QCOMPARE(rig.service.connectedAt(), std::optional<QDateTime>(at));
    rig.ctl.stageText = QStringLiteral("disconnected");
    rig.clock.advance(5s); // the check after the failures still runs
    QCOMPARE(rig.service.status(), TunnelStatus::disconnected);
}

// The watcher begins with "wifi", so that row is no change. A check runs 2 s after the last change
// to a usable kind. Losing the network starts none and cancels one that is waiting, while coming
// back counts as a change even when the kind is the same as before the loss.
void TunnelServiceTest::connectivityChanges_data()
{
    QTest::addColumn<QStringList>("kinds");
    QTest::addColumn<int>("checks");
    QTest::newRow("wifi to ethernet") << QStringList{QStringLiteral("ethernet")} << 1;
    QTest::newRow("to none") << QStringList{QStringLiteral("none")} << 0;
    QTest::newRow("same kind") << QStringList{QStringLiteral("wifi")} << 0;
    QTest::newRow("lost and back") << QStringList{QStringLiteral("none"), QStringLiteral("wifi")} << 1;
    QTest::newRow("quick changes run one check")
        << QStringList{QStringLiteral("ethernet"), QStringLiteral("cellular")} << 1;
    QTest::newRow("back to none before the check")
        << QStringList{QStringLiteral("ethernet"), QStringLiteral("none")} << 0;
}

void TunnelServiceTest::connectivityChanges()
{
    QFETCH(QStringList, kinds);
    QFETCH(int, checks);
    Rig rig;
    QVERIFY(rig.connected());
    // Moves off the connect time so that all changes and their delayed check end before the tick
    // at 5 s, which would add a read of its own.
    rig.clock.advance(1s);
    const int reads = rig.ctl.stageReads;
    for (const QString &k : kinds) {
        rig.watcher.setKind(k);
        rig.clock.advance(500ms);
    }
    // The changes alone must not cause a read: the check waits for the network to settle.
    QCOMPARE(rig.ctl.stageReads, reads);
    // With two kinds the changes come at 1 s and 1.5 s and the clock stands at 2 s, so this
    // reaches 3.5 s, exactly 2 s after the second. A check for the first change would have been
    // due at 3 s.
    rig.clock.advance(1500ms); // 2 s after the last change, before the 5 s tick
    QCOMPARE(rig.ctl.stageReads, reads + checks);
}

void TunnelServiceTest::connectivityIgnoredWhenNotConnected()
{
    Rig rig;
    rig.ctl.stageOnStart.reset();
    auto r = rig.connect();
    const int reads = rig.ctl.stageReads;
    rig.watcher.setKind(QStringLiteral("ethernet"));
    // Longer than the 2 s after which a connected service would have made its check.
    rig.clock.advance(3s);
    QCOMPARE(rig.ctl.stageReads, reads);
    // The watch (and the real watcher's backend) begins with the tunnel, not before.
    QCOMPARE(rig.watcher.starts, 0);
    rig.ctl.emitStage(QStringLiteral("connected"));
    QCOMPARE(r->value, std::optional<bool>(true));
    QCOMPARE(rig.watcher.starts, 1);

    // The kind remembered is the one current at connect: a change back to wifi runs a check.
    rig.watcher.setKind(QStringLiteral("wifi"));
    // Exactly the delay after a change, and short of the first 5 s tick, so the one read belongs
    // to the change.
    rig.clock.advance(2s);
    QCOMPARE(rig.ctl.stageReads, reads + 1);
}

// After dispose() the timers, the watcher and the stage reports must no longer reach the service.
// The tunnel itself is left running: no stop is sent, and the last status stays as it was.
void TunnelServiceTest::disposeStopsEverything()
{
    Rig rig;
    QVERIFY(rig.connected());
    rig.service.dispose();
    const int reads = rig.ctl.stageReads;
    const int changes = rig.changes;
    // One event for each way in which the service could still be reached: a change of network, a
    // stage report, and time for the periodic check.
    rig.watcher.setKind(QStringLiteral("ethernet"));
    rig.ctl.emitStage(QStringLiteral("disconnected"));
    rig.clock.advance(30s);
    QCOMPARE(rig.ctl.stageReads, reads);
    QCOMPARE(rig.changes, changes);
    QCOMPARE(rig.service.status(), TunnelStatus::connected);
    QCOMPARE(rig.ctl.count(QStringLiteral("stopVpn")), 0);
}

QTEST_GUILESS_MAIN(TunnelServiceTest)
#include "tst_tunnel_service.moc"
