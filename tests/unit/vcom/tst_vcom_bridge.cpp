// The owner side of a bridge against workers the test drives: starting, stopping, killing,
// disposing, and which worker messages still count.
#include "app/vcom/serial_dcb.h"
#include "app/vcom/vcom_bridge.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_vcom_worker.h"
#include "tests/support/task_capture.h"

#include <QSignalSpy>
#include <QtTest>

// Each test starts, stops or disposes the bridge, lets the fake launcher speak for the worker, and
// compares the statuses that were signalled. Time passes only when a test advances the clock, so
// the kill delay is checked without waiting.
class VcomBridgeTest : public QObject {
    Q_OBJECT

    FakeClock clock;
    // The launcher and the clock are handed to the bridge and declared before it, so they are
    // destroyed after it.
    FakeWorkerLauncher launcher;
    std::unique_ptr<VcomBridge> bridge;
    std::unique_ptr<QSignalSpy> statuses;

    // Delivers queued events. Tests call it between posting a worker message and checking its
    // effect, or its absence.
    static void settle() { QCoreApplication::processEvents(); }
    // Renders each signalled status as state|detail|rx|tx, in the order of the signals.
    QStringList seen() const
    {
        QStringList out;
        for (const auto &args : *statuses) {
            const auto s = args.at(0).value<VcomBridgeStatus>();
            out << QStringLiteral("%1|%2|%3|%4").arg(s.state, s.detail).arg(s.rx).arg(s.tx);
        }
        return out;
    }

private Q_SLOTS:
    void init()
    {
        // The launcher is shared by all tests of the class, so its workers and switches are set
        // back before each one.
        launcher.workers.clear();
        launcher.holdStart = false;
        launcher.failWith.clear();
        bridge = std::make_unique<VcomBridge>(QStringLiteral("\\\\.\\CNCB3"), QStringLiteral("10.0.0.7"), 4001,
                                              launcher, clock);
        statuses = std::make_unique<QSignalSpy>(bridge.get(), &VcomBridge::status);
    }
    void cleanup()
    {
        // The spy watches the bridge, so it goes first.
        statuses.reset();
        bridge.reset();
    }

    void startsOnceAndPassesWhatTheWorkerNeeds()
    {
        QCOMPARE(bridge->lastStatus(), (VcomBridgeStatus{"connecting", "", 0, 0}));
        // Keeps the worker from being up until release(), so the second start() meets one still
        // under way and must join it, not launch another.
        launcher.holdStart = true;
        auto first = capture(bridge->start());
        auto second = capture(bridge->start());
        QCOMPARE(launcher.workers.size(), 1);
        QVERIFY(!first->finished && !second->finished);
        launcher.release();
        QVERIFY(first->finished && second->finished);
        QVERIFY(bridge->isRunning());
        // Before "::" just namespaces, classes and enums are looked up, so the member named bridge
        // does not hide the namespace.
        const bridge::Args &args = launcher.at(0)->args;
        QCOMPARE(args.portPath, std::string("\\\\.\\CNCB3"));
        QCOMPARE(args.host, std::string("10.0.0.7"));
        QCOMPARE(args.port, 4001);
        // Running already: nothing new.
        QVERIFY(capture(bridge->start())->finished);
        QCOMPARE(launcher.workers.size(), 1);
    }

    void stopWhileStartingKillsTheWorker()
    {
        launcher.holdStart = true;
        auto start = capture(bridge->start());
        auto stop = capture(bridge->stop());
        // stop() has to wait for the start under way: there is no started worker to deal with
        // until release().
        QVERIFY(!stop->finished);
        // The worker got going meanwhile and would report: nobody listens any more.
        launcher.postChannel();
        launcher.postReport({"running", "转发中", 0, 0});
        launcher.release();
        settle();
        QVERIFY(start->finished && stop->finished);
        QVERIFY(launcher.at(0)->killed);
        QVERIFY(!bridge->isRunning());
        QVERIFY(statuses->isEmpty());
        // The worker was killed straight away, so no delayed kill may be left on the clock.
        QCOMPARE(clock.pending(), 0);
    }

    void reportsKeepLastCountsAndStopEndsListening()
    {
        QVERIFY(capture(bridge->start())->finished);
        launcher.postChannel();
        launcher.postReport({"running", "转发中", 120, 64});
        // A count of -1 carries no new number: the bridge keeps the last one, so 120 and 64 appear
        // again in the second status.
        launcher.postReport({"connecting", "打开 \\\\.\\CNCB3 失败 (错误 2)", -1, -1});
        settle();
        QCOMPARE(seen(), (QStringList{"running|转发中|120|64", "connecting|打开 \\\\.\\CNCB3 失败 (错误 2)|120|64"}));

        auto stop = capture(bridge->stop());
        // stop() finishes without waiting for the worker's "stopped" report, which is posted
        // further down and is still taken into the last status.
        QVERIFY(stop->finished);
        QVERIFY(launcher.at(0)->args.commands->stopped());
        launcher.postReport({"stopped", "", -1, -1});
        settle();
        QCOMPARE(bridge->lastStatus(), (VcomBridgeStatus{"stopped", "", 120, 64}));
        QVERIFY(!bridge->isRunning());
        // The "stopped" report cancelled the kill.
        clock.advance(VcomBridge::kKillDelay);
        QVERIFY(!launcher.at(0)->killed);
        // Late messages of that worker change nothing.
        launcher.postReport({"running", "", 999, 999});
        settle();
        QCOMPARE(bridge->lastStatus(), (VcomBridgeStatus{"stopped", "", 120, 64}));
    }

    void workerThatDoesNotStopIsKilledAfterTwoSeconds()
    {
        QVERIFY(capture(bridge->start())->finished);
        // No channel has been posted yet, so the stop cannot reach the worker and has to be
        // remembered.
        QVERIFY(capture(bridge->stop())->finished);
        // The channel came late: "stop" is sent on it at once.
        launcher.postChannel();
        settle();
        QVERIFY(launcher.at(0)->args.commands->stopped());
        // Stops one millisecond short of the delay to show that the kill comes exactly when it is
        // over and not earlier.
        clock.advance(VcomBridge::kKillDelay - std::chrono::milliseconds(1));
        QVERIFY(!launcher.at(0)->killed);
        clock.advance(std::chrono::milliseconds(1));
        QVERIFY(launcher.at(0)->killed);
        QVERIFY(!bridge->isRunning());
        launcher.postReport({"stopped", "", 5, 5});
        settle();
        // Covers the whole run: the killed worker's late report must not reach the listeners.
        QVERIFY(statuses->isEmpty());
        // And it can be started again.
        QVERIFY(capture(bridge->start())->finished);
        QCOMPARE(launcher.workers.size(), 2);
        QVERIFY(bridge->isRunning());
    }

    void disposeIsFinal()
    {
        QVERIFY(capture(bridge->start())->finished);
        launcher.postChannel();
        settle();
        // Posted but not delivered when dispose() is called, so this message must be dropped
        // although it was sent before.
        launcher.postReport({"running", "转发中", 1, 1});
        bridge->dispose();
        settle();
        // Killed at once, without any advance of the clock, unlike after stop().
        QVERIFY(launcher.at(0)->killed);
        QVERIFY(launcher.at(0)->args.commands->stopped());
        QVERIFY(statuses->isEmpty());
        // After dispose() a start still finishes, so a caller waiting on it does not hang, but no
        // worker is launched.
        QVERIFY(capture(bridge->start())->finished);
        QCOMPARE(launcher.workers.size(), 1);
        bridge->_emit({"error", "x", 0, 0});
        QVERIFY(statuses->isEmpty());
    }

    void startFailureIsAnErrorStatus()
    {
        launcher.failWith = QStringLiteral("no threads left");
        // The failure does not leave the start unfinished; it is reported through the status
        // signal.
        QVERIFY(capture(bridge->start())->finished);
        QCOMPARE(seen(), QStringList{"error|启动失败：no threads left|0|0"});
        QVERIFY(!bridge->isRunning());
    }

    void configureDcb8N1_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("exact") << 28 << true;
        QTest::newRow("larger") << 40 << true;
        QTest::newRow("short") << 27 << false;
    }
    void configureDcb8N1()
    {
        QFETCH(int, size);
        QFETCH(bool, accepted);
        // Filled with a pattern so that bytes the function leaves alone can be told from those it
        // sets to 0.
        std::vector<uint8_t> dcb(size_t(size), 0xAB);
        try {
            serial_dcb::configureDcb8N1(dcb.data(), dcb.size());
            // Reached when nothing was thrown, so a buffer that is too short fails here.
            QVERIFY(accepted);
        } catch (const std::invalid_argument &e) {
            QVERIFY(!accepted);
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("DCB buffer must be at least 28 bytes"));
            // A refused buffer must be unchanged: the size is checked before anything is written.
            QVERIFY(std::all_of(dcb.begin(), dcb.end(), [](uint8_t b) { return b == 0xAB; }));
            return;
        }
        // Little-endian 32-bit fields: the length 28, also for the 40-byte buffer, then 0x0001C200
        // = 115200 baud, then flags with just the lowest bit set.
        const std::vector<uint8_t> expected{28, 0, 0, 0, 0x00, 0xC2, 0x01, 0, 1, 0, 0, 0};
        QVERIFY(std::equal(expected.begin(), expected.end(), dcb.begin()));
        // Eight data bits, then 0 for no parity and 0 for one stop bit, as the Windows DCB encodes
        // them.
        QCOMPARE(int(dcb[18]), 8);
        QCOMPARE(int(dcb[19]), 0);
        QCOMPARE(int(dcb[20]), 0);
        // The other offsets within the 28 bytes must keep the pattern, so settings already in the
        // buffer survive.
        for (size_t i : {12, 13, 14, 15, 16, 17, 21, 22, 23, 24, 25, 26, 27})
            QCOMPARE(int(dcb[i]), 0xAB);
    }
};

QTEST_GUILESS_MAIN(VcomBridgeTest)
#include "tst_vcom_bridge.moc"
