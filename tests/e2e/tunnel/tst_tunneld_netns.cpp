// The Linux tunnel service for real: velmora-tunneld started by its controller inside a client
// namespace, a WireGuard handshake with the access node, bytes through the tunnel, and nothing
// left behind however the service ends.
#include "app/tunnel/linux_tunnel_controller.h"
#include "app/tunnel/linux_tunnel_probe.h"
#include "app/tunnel/linux_tunnel_state.h"
#include "tests/support/netns_await.h"
#include "tests/support/netns_sandbox.h"

#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sodium.h>

namespace {

const QString kTunnel = QStringLiteral("VelmoraTunnel");

struct KeyPair {
    QString priv;
    QString pub;
};

KeyPair newKeyPair()
{
    unsigned char sk[32], pk[32];
    randombytes_buf(sk, sizeof sk);
    crypto_scalarmult_base(pk, sk);
    KeyPair kp{QString::fromLatin1(QByteArray(reinterpret_cast<char *>(sk), 32).toBase64()),
               QString::fromLatin1(QByteArray(reinterpret_cast<char *>(pk), 32).toBase64())};
    sodium_memzero(sk, sizeof sk);
    return kp;
}

QString confText(const QString &priv, const QString &address, const QString &peer, const QString &endpoint,
                 const QString &allowed)
{
    return QStringLiteral("[Interface]\nPrivateKey = %1\nAddress = %2\nDNS = 223.5.5.5\nMTU = 1420\n\n"
                          "[Peer]\nPublicKey = %3\nEndpoint = %4\nAllowedIPs = %5\nPersistentKeepalive = 25\n")
        .arg(priv, address, peer, endpoint, allowed);
}

// One line to the gateway's echo service through the tunnel; what came back.
QByteArray echo(const QString &host, quint16 port, const QByteArray &line)
{
    QTcpSocket s;
    s.connectToHost(host, port);
    if (!s.waitForConnected(5000))
        return "connect failed: " + s.errorString().toUtf8();
    s.write(line);
    QByteArray got;
    while (got.size() < line.size() && s.waitForReadyRead(5000))
        got += s.readAll();
    return got;
}

} // namespace

class TunneldNetnsTest : public QObject {
    Q_OBJECT

private:
    NetnsSandbox m_sandbox{QStringLiteral("td")};
    QTemporaryDir m_stateDir;
    KeyPair m_client;
    QString m_stateRoot;

    std::unique_ptr<LinuxTunnelController> controller()
    {
        LinuxTunnelController::Options o;
        o.stateDir = m_stateRoot;
        o.serviceProgram = QStringLiteral(VELMORA_BINARY_DIR "/tunneld/velmora-tunneld");
        auto c = std::make_unique<LinuxTunnelController>(o);
        const QString err = NetnsAwait::run(c->initialize(kTunnel));
        if (!err.isEmpty())
            qWarning("%s", qPrintable(err));
        return c;
    }

    QString stageOf(LinuxTunnelController &c)
    {
        return NetnsAwait::value(c.stage()).value_or(QStringLiteral("<unreadable>"));
    }

    QStringList filesLeft() const
    {
        QStringList left = QDir(m_stateRoot).entryList(QDir::Files | QDir::System | QDir::Hidden);
        left.removeAll(QStringLiteral("tunneld.log"));
        return left;
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString reason = NetnsSandbox::unavailableReason();
        if (!reason.isEmpty())
            QSKIP(qPrintable(reason));
        QVERIFY(sodium_init() >= 0);
        QVERIFY(m_stateDir.isValid());
        m_stateRoot = m_stateDir.path() + QStringLiteral("/tunnel");
        if (LinuxTunnelState::uapiSocketLive(kTunnel))
            QFAIL("a userspace VelmoraTunnel runs elsewhere on this machine (a demo?); stop it first");
        QString error;
        QVERIFY2(m_sandbox.up(&error), qPrintable(error));
        m_client = newKeyPair();
        QVERIFY(m_sandbox.addPeer(m_client.pub, QStringLiteral("10.77.1.2")));
    }

    void cleanup()
    {
        auto c = controller();
        NetnsAwait::run(c->stopVpn());
        m_sandbox.block(false);
    }

    void cleanupTestCase()
    {
        m_sandbox.down();
    }

    void bringUpCarriesTrafficAndLeavesNothing_data()
    {
        QTest::addColumn<QString>("allowed");
        QTest::addColumn<bool>("policyRouting");
        QTest::newRow("organization network") << QStringLiteral("10.77.0.0/16") << false;
        QTest::newRow("everything, endpoint kept outside") << QStringLiteral("0.0.0.0/0") << true;
        QTest::newRow("two ranges") << QStringLiteral("10.77.0.10/32, 10.77.0.11/32") << false;
    }

    void bringUpCarriesTrafficAndLeavesNothing()
    {
        QFETCH(QString, allowed);
        QFETCH(bool, policyRouting);
        auto c = controller();
        QSignalSpy stages(c.get(), &TunnelController::stageChanged);
        const QString text = confText(m_client.priv, QStringLiteral("10.77.1.2/32"), m_sandbox.nodePublicKey(),
                                      m_sandbox.endpoint(), allowed);
        QCOMPARE(NetnsAwait::run(c->startVpn(m_sandbox.endpoint(), text, QStringLiteral("com.kestrow.velmora.vpn"))),
                 QString());
        QTRY_COMPARE_WITH_TIMEOUT(stageOf(*c), QStringLiteral("connected"), 15000);
        QTRY_VERIFY(stages.contains(QVariantList{QStringLiteral("connected")}));

        // The configuration file went as soon as the service had read it.
        QCOMPARE(QDir(m_stateRoot).entryList({QStringLiteral("*.conf")}, QDir::Files), QStringList());
        QCOMPARE(QFileInfo(m_stateRoot).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                 QFileDevice::Permissions());

        QCOMPARE(echo(QStringLiteral("10.77.0.10"), 4001, "ping through the tunnel\n"), QByteArray("ping through the tunnel\n"));
        LinuxTunnelProbe probe(m_stateRoot, kTunnel);
        const auto handshake = NetnsAwait::value(probe.lastHandshake());
        QVERIFY(handshake && *handshake);
        QVERIFY(qAbs(handshake.value()->secsTo(QDateTime::currentDateTimeUtc())) < 120);

        QString rules;
        QProcess p;
        p.start(QStringLiteral("ip"), {QStringLiteral("-4"), QStringLiteral("rule")});
        p.waitForFinished();
        rules = QString::fromUtf8(p.readAll());
        QCOMPARE(rules.contains(QLatin1String("suppress_prefixlength 0")), policyRouting);

        QCOMPARE(NetnsAwait::run(c->stopVpn()), QString());
        QCOMPARE(stageOf(*c), QStringLiteral("disconnected"));
        QCOMPARE(NetnsSandbox::leftovers(kTunnel), QStringList());
        QCOMPARE(filesLeft(), QStringList());
    }

    void killedServiceReadsDisconnectedAndIsCleanedUp()
    {
        auto c = controller();
        const QString text = confText(m_client.priv, QStringLiteral("10.77.1.2/32"), m_sandbox.nodePublicKey(),
                                      m_sandbox.endpoint(), QStringLiteral("0.0.0.0/0"));
        QCOMPARE(NetnsAwait::run(c->startVpn(m_sandbox.endpoint(), text, {})), QString());
        QTRY_COMPARE_WITH_TIMEOUT(stageOf(*c), QStringLiteral("connected"), 15000);
        const auto state = LinuxTunnelState::read(LinuxTunnelState::stateFile(m_stateRoot, kTunnel));
        QVERIFY(state);
        QVERIFY(!NetnsSandbox::leftovers(kTunnel).isEmpty());

        QSignalSpy stages(c.get(), &TunnelController::stageChanged);
        QCOMPARE(::kill(static_cast<pid_t>(state->pid), SIGKILL), 0);
        QTRY_VERIFY_WITH_TIMEOUT(stages.contains(QVariantList{QStringLiteral("disconnected")}), 10000);
        QCOMPARE(stageOf(*c), QStringLiteral("disconnected"));
        QTRY_COMPARE(NetnsSandbox::leftovers(kTunnel), QStringList());
        QCOMPARE(filesLeft(), QStringList());
    }

    void restartedProgramFindsTheRunningTunnel()
    {
        {
            auto first = controller();
            const QString text = confText(m_client.priv, QStringLiteral("10.77.1.2/32"), m_sandbox.nodePublicKey(),
                                          m_sandbox.endpoint(), QStringLiteral("10.77.0.0/16"));
            QCOMPARE(NetnsAwait::run(first->startVpn(m_sandbox.endpoint(), text, {})), QString());
            QTRY_COMPARE_WITH_TIMEOUT(stageOf(*first), QStringLiteral("connected"), 15000);
        }
        auto second = controller();
        QCOMPARE(stageOf(*second), QStringLiteral("connected"));
        QCOMPARE(echo(QStringLiteral("10.77.0.11"), 502, "still up\n"), QByteArray("still up\n"));
        QCOMPARE(NetnsAwait::run(second->stopVpn()), QString());
        QCOMPARE(NetnsSandbox::leftovers(kTunnel), QStringList());
    }

    void droppedTrafficGivesNoHandshake()
    {
        QVERIFY(m_sandbox.block(true));
        auto c = controller();
        const QString text = confText(m_client.priv, QStringLiteral("10.77.1.2/32"), m_sandbox.nodePublicKey(),
                                      m_sandbox.endpoint(), QStringLiteral("10.77.0.0/16"));
        QCOMPARE(NetnsAwait::run(c->startVpn(m_sandbox.endpoint(), text, {})), QString());
        QTRY_COMPARE_WITH_TIMEOUT(stageOf(*c), QStringLiteral("connected"), 15000);
        QVERIFY(echo(QStringLiteral("10.77.0.10"), 4001, "lost\n") != QByteArray("lost\n"));
        LinuxTunnelProbe probe(m_stateRoot, kTunnel);
        const auto handshake = NetnsAwait::value(probe.lastHandshake());
        QVERIFY(handshake.has_value());
        QVERIFY2(!handshake->has_value(), "a handshake although the node drops every packet");
    }

    void badConfigurationIsRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        const KeyPair kp = newKeyPair();
        const QString node = newKeyPair().pub;
        const QString ep = QStringLiteral("127.77.0.2:51820");
        const QString good = confText(kp.priv, QStringLiteral("10.77.1.2/32"), node, ep, QStringLiteral("10.77.0.0/16"));
        QTest::newRow("no endpoint") << QString(good).replace(QStringLiteral("Endpoint = ") + ep + QLatin1Char('\n'), QString())
                                     << QStringLiteral("Endpoint");
        QTest::newRow("key of 43 characters") << QString(good).replace(kp.priv, kp.priv.left(43)) << QStringLiteral("PrivateKey");
        QTest::newRow("no address") << QString(good).replace(QStringLiteral("Address = 10.77.1.2/32\n"), QString())
                                    << QStringLiteral("Address");
        QTest::newRow("script hook") << QString(good).replace(QStringLiteral("MTU = 1420\n"),
                                                             QStringLiteral("MTU = 1420\nPostUp = touch /tmp/velmora-pwned\n"))
                                     << QStringLiteral("PostUp");
    }

    void badConfigurationIsRefused()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        auto c = controller();
        const QString error = NetnsAwait::run(c->startVpn(QString(), text, {}));
        QVERIFY2(error.contains(message), qPrintable(error));
        QCOMPARE(stageOf(*c), QStringLiteral("disconnected"));
        QCOMPARE(NetnsSandbox::leftovers(kTunnel), QStringList());
        QCOMPARE(QDir(m_stateRoot).entryList({QStringLiteral("*.conf")}, QDir::Files), QStringList());
        QVERIFY(!QFile::exists(QStringLiteral("/tmp/velmora-pwned")));
    }
};

QTEST_GUILESS_MAIN(TunneldNetnsTest)
#include "tst_tunneld_netns.moc"
