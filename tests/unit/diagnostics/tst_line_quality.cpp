// The line-quality sampler with a driven clock and sources the test sets: what is probed when, the
// bound of the last hour, and the file velmora-cli doctor reads.
#include "app/diagnostics/line_quality.h"
#include "tests/support/fake_clock.h"

#include <QTemporaryDir>
#include <QtTest>

// The sources made in make() read these fields through this, so a field changed after make() shows
// up in the next sample without building a new sampler. A test therefore sets a field, moves the
// clock and looks at the samples.
class LineQualityTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Not reset between tests, so its time carries over from one to the next. Expected times have
    // to be worked out from clock.now(), not from a fixed date.
    FakeClock clock;
    bool up = true;
    std::optional<TunnelRoutes> routes = TunnelRoutes{{QStringLiteral("10.77.0.0/16")}, {}};
    // init() does not restore this field, so a test that clears it has to put it back itself.
    std::optional<LineQuality::Target> target =
        LineQuality::Target{QStringLiteral("10.77.0.10"), 4001, QStringLiteral("总部网关 (10.77.0.10:4001)")};
    QStringList probed;
    // init() resets only the status. The 42 ms stay in place even while the status is a failure.
    ProbeResult answer{ProbeKind::tcp, ProbeStatus::success, std::chrono::milliseconds(42), {}, {}, {}, {}};
    std::optional<QDateTime> handshake;
    bool bridgeRunning = false;

    // The sampler must not outlive this object, because each source captures it.
    std::unique_ptr<LineQuality> make()
    {
        LineQuality::Sources s;
        s.tunnelUp = [this] { return up; };
        s.routes = [this] { return routes; };
        s.target = [this] { return target; };
        // Finishes without suspending, as does probeTcp. That is why the tests can check samples
        // right after start() or clock.advance(), without turning an event loop.
        s.lastHandshake = [this]() -> QCoro::Task<std::optional<QDateTime>> { co_return handshake; };
        // The address is noted before the answer is given, so probed counts attempts, including
        // the ones that fail.
        s.probeTcp = [this](QString host, QString port) -> QCoro::Task<ProbeResult> {
            probed << host + QLatin1Char(':') + port;
            co_return answer;
        };
        // Matches only the address and port of the default target. A question about another port
        // gets false even while bridgeRunning is set.
        s.bridgeHolds = [this](const QString &host, quint16 port) {
            return bridgeRunning && host == QLatin1String("10.77.0.10") && port == 4001;
        };
        return std::make_unique<LineQuality>(clock, std::move(s), LineQuality::storePath(dir.path()));
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so rows cannot
    // affect one another through these fields.
    void init()
    {
        up = true;
        routes = TunnelRoutes{{QStringLiteral("10.77.0.0/16")}, {}};
        probed.clear();
        answer.status = ProbeStatus::success;
        handshake = clock.now().addSecs(-17);
        bridgeRunning = false;
        // Every sampler here uses the same path, so the file of the test before has to go first.
        QFile::remove(LineQuality::storePath(dir.path()));
    }

    // A TCP connect only while the tunnel is up and carries the gateway's address and port.
    void probesOnlyThroughTheTunnel_data()
    {
        QTest::addColumn<bool>("tunnelUp");
        QTest::addColumn<QStringList>("networks");
        QTest::addColumn<QString>("blocked"); // a restricted destination, "" for none
        QTest::addColumn<bool>("bridge");     // a COM port's bridge holds the gateway's serial port
        QTest::addColumn<bool>("probes");
        QTest::addColumn<QString>("note");
        QTest::newRow("up and routed") << true << QStringList{"10.77.0.0/16"} << "" << false << true << "";
        // Tunnel and route are fine in this row, so the bridge alone keeps the probe from running.
        QTest::newRow("held by a bridge")
            << true << QStringList{"10.77.0.0/16"} << "" << true << false << "bridge_in_use";
        QTest::newRow("down") << false << QStringList{"10.77.0.0/16"} << "" << false << false << "tunnel_down";
        QTest::newRow("another network") << true << QStringList{"10.78.0.0/16"} << "" << false << false << "not_routed";
        QTest::newRow("no configuration") << true << QStringList() << "" << false << false << "not_routed";
        QTest::newRow("its port is restricted")
            << true << QStringList{"10.77.0.0/16"} << "10.77.0.10" << false << false << "not_routed";
    }
    void probesOnlyThroughTheTunnel()
    {
        QFETCH(bool, tunnelUp);
        QFETCH(QStringList, networks);
        QFETCH(QString, blocked);
        QFETCH(bool, bridge);
        QFETCH(bool, probes);
        QFETCH(QString, note);
        up = tunnelUp;
        bridgeRunning = bridge;
        // An empty list stands for no configuration at all: the source then returns nullopt, not a
        // route set without networks.
        if (networks.isEmpty()) {
            routes.reset();
        } else {
            routes = TunnelRoutes{networks, {}};
            if (!blocked.isEmpty()) {
                RestrictedDst r;
                r.cidr = blocked + QStringLiteral("/32");
                routes->restricted << r;
            }
        }
        auto quality = make();
        quality->start();
        // The clock has not moved yet, so this also checks that start() takes its first sample at
        // once.
        QCOMPARE(probed.size(), probes ? 1 : 0);
        if (probes)
            QCOMPARE(probed.first(), QStringLiteral("10.77.0.10:4001"));
        const QList<LineSample> samples = quality->samples();
        // A sample is stored even when nothing was probed, with the note giving the reason.
        QCOMPARE(samples.size(), 1);
        QCOMPARE(samples.first().note, note);
        QCOMPARE(samples.first().rttMs.has_value(), probes);
        if (probes)
            QCOMPARE(*samples.first().rttMs, 42);
        // The handshake's age whenever the tunnel is up, measured or not.
        QCOMPARE(samples.first().handshakeAgeS.has_value(), tunnelUp);
        if (tunnelUp)
            QCOMPARE(*samples.first().handshakeAgeS, 17);
    }

    void failuresAndTheLastHourOnly()
    {
        auto quality = make();
        quality->start();
        answer.status = ProbeStatus::timeout;
        clock.advance(LineQuality::kInterval);
        QCOMPARE(quality->samples().size(), 2);
        QCOMPARE(quality->samples().last().note, QStringLiteral("timeout"));
        // The answer still carries 42 ms here, so an empty rttMs shows that the time of a failed
        // probe is dropped.
        QVERIFY(!quality->samples().last().rttMs);
        answer.status = ProbeStatus::success;
        // Three a minute; after two hours only the last hour is kept.
        for (int i = 0; i < 360; ++i)
            clock.advance(LineQuality::kInterval);
        const QList<LineSample> samples = quality->samples();
        QVERIFY(samples.size() <= LineQuality::kMaxSamples);
        // With one sample every 20 seconds, 3600 / 20 gives 180 for the hour, out of 362 taken.
        // The check is a lower bound because a sample exactly one hour old may still be kept.
        QVERIFY(samples.size() >= 180);
        QVERIFY(samples.first().at >= clock.now().addSecs(-3600));
        quality->stop();
        clock.advance(LineQuality::kInterval * 3);
        // Stopping ends the sampling but keeps what was collected.
        QCOMPARE(quality->samples().size(), samples.size());
    }

    void noGatewayNoProbe()
    {
        const auto saved = target;
        target.reset();
        auto quality = make();
        quality->start();
        // Restored before the checks, since a failing check returns from the function and would
        // leave later tests without a target.
        target = saved;
        QVERIFY(probed.isEmpty());
        QCOMPARE(quality->samples().last().note, QStringLiteral("no_target"));
    }

    // What doctor reads: the target and the samples, as written after each sample.
    void storeFileReadsBack()
    {
        auto quality = make();
        quality->start();
        up = false;
        // Gives the second sample. The first was a success at start(), so the file holds one of
        // each kind.
        clock.advance(LineQuality::kInterval);
        const std::optional<LineQuality::Stored> stored = LineQuality::read(LineQuality::storePath(dir.path()));
        QVERIFY(stored);
        QCOMPARE(stored->target, target->label);
        QCOMPARE(stored->samples.size(), 2);
        QCOMPARE(*stored->samples.first().rttMs, 42);
        QCOMPARE(stored->samples.last().note, QStringLiteral("tunnel_down"));
        // The clock has stood still since that sample, so the time must come back from the file
        // unchanged.
        QCOMPARE(stored->samples.last().at, clock.now());
        QVERIFY(LineQuality::lastFiguresText(stored->samples).contains(QStringLiteral("隧道未连接，未测量")));
        QVERIFY(LineQuality::lastFiguresText(stored->samples).contains(QStringLiteral("近一小时 2 次测量，1 次成功")));
        // Unreadable: nothing, no crash.
        QFile bad(LineQuality::storePath(dir.path()));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        // Replaces the good file. The sampler still exists, but without a clock step it takes no
        // sample that would write the file again.
        bad.write("{not json");
        bad.close();
        QVERIFY(!LineQuality::read(LineQuality::storePath(dir.path())));
    }
};

QTEST_GUILESS_MAIN(LineQualityTest)
#include "tst_line_quality.moc"
