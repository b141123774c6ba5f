// TunnelService over the real Linux tunnel service: the handshake confirmation, the periodic
// check finding a tunnel whose interface went away, adoption (with the tunnel's real uptime) by a
// program started again, and an access node that drops the traffic. Time of TunnelService runs on a fake clock that the
// test moves forward while the real tunnel works, so the 25-second and 5-second paths need no real waiting.
#include "app/tunnel/tunnel_controller_linux.h"
#include "app/tunnel/tunnel_probe_linux.h"
#include "app/tunnel/tunnel_service.h"
#include "tests/support/fake_clock.h"
#include "tests/support/netns_await.h"
#include "tests/support/netns_sandbox.h"
#include "tests/support/task_capture.h"
#include "tests/support/tunneld_process.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include "tunneld/tunnel_state_linux.h"
#include <csignal>
#include <sodium.h>

namespace {

const QString kTunnel = QString::fromLatin1(TunnelService::kTunnelName);

} // namespace

class TunnelServiceNetnsTest : public QObject {
    Q_OBJECT

private:
    NetnsSandbox m_sandbox{QStringLiteral("ts")};
    std::unique_ptr<TunneldProcess> m_tunneld;
    QString m_socket;
    QString m_priv;
    QString m_pub;

    struct Rig {
        // Starts at the real time: the handshake times come from the real tunnel.
        FakeClock clock{QDateTime::currentDateTimeUtc()};
        std::unique_ptr<LinuxTunnelProbe> probe;
        std::unique_ptr<TunnelService> service;
        LinuxTunnelController *controller = nullptr; // owned by service
    };

    std::unique_ptr<Rig> rig()
    {
        auto r = std::make_unique<Rig>();
        r->probe = std::make_unique<LinuxTunnelProbe>(m_socket, kTunnel);
        const QString socket = m_socket;
        Rig *raw = r.get();
        r->service = std::make_unique<TunnelService>(
            [socket, raw]() -> std::unique_ptr<TunnelController> {
                auto c = std::make_unique<LinuxTunnelController>(LinuxTunnelController::Options{socket});
                raw->controller = c.get();
                return c;
            },
            *r->probe, r->clock, nullptr);
        return r;
    }

    QString conf() const
    {
        return QStringLiteral(
                   "[Interface]\nPrivateKey = %1\nAddress = 10.77.1.7/32\nDNS = 223.5.5.5\nMTU = 1420\n\n"
                   "[Peer]\nPublicKey = %2\nEndpoint = %3\nAllowedIPs = 10.77.0.0/16\nPersistentKeepalive = 25\n")
            .arg(m_priv, m_sandbox.nodePublicKey(), m_sandbox.endpoint());
    }

    // Runs connect to its end. What connect waits for comes from the real tunnel (the service's stage
    // report, the first handshake, which WireGuard retries only after 5 s of real time), so the fake
    // clock never runs ahead of real time: while the service sleeps on it, it is moved up to the real
    // time gone by.
    bool connect(Rig &r)
    {
        const auto out = capture(r.service->connect(conf(), QStringLiteral("e2e")));
        QElapsedTimer real;
        real.start();
        qint64 moved = 0;
        while (!out->finished && real.elapsed() < 120000) {
            QTest::qWait(10);
            if (r.clock.pending() > 0) {
                const qint64 now = real.elapsed();
                r.clock.advance(std::chrono::milliseconds(now - moved));
                moved = now;
            }
        }
        if (!out->finished)
            qWarning("connect did not end within 120 s");
        return out->finished && !out->error && out->value.value_or(false);
    }

    QStringList recordsLeft() const
    {
        return QDir(m_tunneld->stateDir())
            .entryList({QStringLiteral("*.conf"), QStringLiteral("*.state.json")}, QDir::Files);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY_SANDBOX_UP(m_sandbox, kTunnel);
        QVERIFY(sodium_init() >= 0);
        const NetnsSandbox::KeyPair keys = NetnsSandbox::newKeyPair();
        m_priv = keys.priv;
        m_pub = keys.pub;
        QVERIFY(m_sandbox.addPeer(m_pub, QStringLiteral("10.77.1.7")));
        m_tunneld = std::make_unique<TunneldProcess>(::getegid());
        QString error;
        QVERIFY2(m_tunneld->start(&error), qPrintable(error));
        m_socket = m_tunneld->socketPath();
    }

    void cleanup()
    {
        m_sandbox.block(false);
        // A tunnel a failed test left up goes through the controller itself: a fresh service
        // without a controller only resets its own status.
        LinuxTunnelController controller(LinuxTunnelController::Options{m_socket});
        NetnsAwait::run(controller.initialize(kTunnel));
        NetnsAwait::run(controller.stopVpn());
        QCOMPARE(NetnsSandbox::leftovers(kTunnel), QStringList());
    }

    void cleanupTestCase()
    {
        if (m_tunneld)
            QVERIFY2(m_tunneld->stop(), qPrintable(m_tunneld->log()));
        m_tunneld.reset();
        m_sandbox.down();
    }

    void connectsOnlyAfterAHandshakeAndDisconnectsClean()
    {
        auto r = rig();
        QVERIFY2(connect(*r), qPrintable(r->service->lastError().value_or(QString())));
        QCOMPARE(r->service->status(), TunnelStatus::connected);
        QVERIFY(r->service->connectedAt());
        const auto handshake = NetnsAwait::value(r->probe->lastHandshake());
        QVERIFY(handshake && *handshake);

        QTcpSocket s;
        s.connectToHost(QStringLiteral("10.77.0.10"), 4001);
        QVERIFY(s.waitForConnected(5000));
        s.write("hello gateway\n");
        QByteArray got;
        while (got.size() < 14 && s.waitForReadyRead(5000))
            got += s.readAll();
        QCOMPARE(got, QByteArray("hello gateway\n"));
        s.close();

        NetnsAwait::run(r->service->disconnect());
        QCOMPARE(r->service->status(), TunnelStatus::disconnected);
        QCOMPARE(NetnsSandbox::leftovers(kTunnel), QStringList());
        QCOMPARE(recordsLeft(), QStringList());
    }

    void vanishedInterfaceIsFoundByOneCheck()
    {
        auto r = rig();
        QVERIFY(connect(*r));
        // The stage watch of the controller must not be what finds it here: only the periodic check.
        QVERIFY(r->controller);
        QObject::disconnect(r->controller, nullptr, r->service.get(), nullptr);
        QCOMPARE(QProcess::execute(QStringLiteral("ip"), {QStringLiteral("link"), QStringLiteral("del"), kTunnel}), 0);
        QTRY_COMPARE(TunneldPeer::ask(m_socket, QJsonObject{{"op", "status"}, {"tunnel", kTunnel}})
                         .value(QStringLiteral("stage"))
                         .toString(),
                     QStringLiteral("disconnected"));

        r->clock.advance(TunnelService::kCheckInterval);
        QTRY_COMPARE(r->service->status(), TunnelStatus::disconnected);
        QVERIFY(!r->service->connectedAt());
        QTRY_COMPARE(NetnsSandbox::leftovers(kTunnel), QStringList());
    }

    void oldHandshakeMarksTheTunnelStale()
    {
        auto r = rig();
        QVERIFY(connect(*r));
        QVERIFY(!r->service->handshakeStale());
        // Real time hardly moves, so the real handshake ages only on the service's clock: moved past
        // the stale age at once, the next periodic check finds it old.
        r->clock.advance(TunnelService::kStaleAfter + 6 * TunnelService::kCheckInterval);
        QTRY_VERIFY_WITH_TIMEOUT(r->service->handshakeStale(), 20000);
        QCOMPARE(r->service->status(), TunnelStatus::connected);
        const auto handshake = NetnsAwait::value(r->probe->lastHandshake());
        QVERIFY(handshake && *handshake);
        QVERIFY(handshake.value()->secsTo(r->clock.now()) > TunnelService::kStaleAfter.count());
        NetnsAwait::run(r->service->disconnect());
        QCOMPARE(r->service->status(), TunnelStatus::disconnected);
    }

    void programStartedAgainAdoptsTheTunnel()
    {
        {
            auto first = rig();
            QVERIFY(connect(*first));
            first->service->dispose();
        }
        const QJsonObject s = TunneldPeer::ask(m_socket, QJsonObject{{"op", "status"}, {"tunnel", kTunnel}});
        const qint64 upSince = s.value(QStringLiteral("up_since_ms")).toInteger();
        QVERIFY(upSince > 0);
        auto second = rig();
        // The second program starts an hour later: its uptime counts from the tunnel's start.
        second->clock.advance(std::chrono::hours(1));
        NetnsAwait::run(second->service->syncFromNative());
        QCOMPARE(second->service->status(), TunnelStatus::connected);
        QCOMPARE(second->service->connectedAt(), std::optional(QDateTime::fromMSecsSinceEpoch(upSince, Qt::UTC)));
        QVERIFY(second->service->uptime() >= std::chrono::hours(1));
        NetnsAwait::run(second->service->disconnect());
        QCOMPARE(second->service->status(), TunnelStatus::disconnected);
    }

    void refusedConfigurationEndsInTheStartFailure_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("summary");
        QTest::newRow("no endpoint") << QStringLiteral("Endpoint = ") << QStringLiteral("# Endpoint = ")
                                     << QStringLiteral("网关  · DNS 223.5.5.5 · MTU 1420 · 私钥正常");
        QTest::newRow("key of 43 characters")
            << QStringLiteral("=\nAddress") << QStringLiteral("\nAddress") << QStringLiteral("私钥异常(43字符)");
        QTest::newRow("no address") << QStringLiteral("Address = 10.77.1.7/32") << QStringLiteral("Address = ")
                                    << QStringLiteral("地址  · 网关");
    }

    void refusedConfigurationEndsInTheStartFailure()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, summary);
        const QString text = conf().replace(from, to);
        QVERIFY(text != conf());
        auto r = rig();
        const bool ok = NetnsAwait::value(r->service->connect(text, QStringLiteral("e2e"))).value_or(true);
        QVERIFY(!ok);
        QCOMPARE(r->service->status(), TunnelStatus::error);
        const QString error = r->service->lastError().value_or(QString());
        QVERIFY2(error.startsWith(QStringLiteral("隧道启动失败，请重试；仍失败请联系管理员\n地址 ")),
                 qPrintable(error));
        QVERIFY2(error.contains(summary), qPrintable(error));
        QCOMPARE(NetnsSandbox::leftovers(kTunnel), QStringList());
        QCOMPARE(recordsLeft(), QStringList());
    }

    void droppedTrafficEndsWithoutGatewayAnswer()
    {
        QVERIFY(m_sandbox.block(true));
        auto r = rig();
        QVERIFY(!connect(*r));
        QCOMPARE(r->service->status(), TunnelStatus::error);
        QCOMPARE(r->service->lastError().value_or(QString()),
                 QStringLiteral("未收到网关响应，连接未建立。请检查网络，或查看安全软件、防火墙是否拦截了沃岚通。"));
        QTRY_COMPARE(NetnsSandbox::leftovers(kTunnel), QStringList());
        QCOMPARE(recordsLeft(), QStringList());
    }
};

QTEST_GUILESS_MAIN(TunnelServiceNetnsTest)
#include "tst_tunnel_service_netns.moc"
