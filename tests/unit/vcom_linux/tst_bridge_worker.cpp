// The Linux bridge worker for real: a pty as the port pair (the test holds the side serial software
// would open), a local TCP echo service as the gateway, the worker on its own thread and its owner
// here.
#include "app/base/clock.h"
#include "app/vcom/vcom_bridge.h"
#include "app/vcom/vcom_worker_launcher.h"
#include "tests/support/task_capture.h"
#include "tests/unit/vcom_linux/pty_io.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <pty.h>

namespace {

// A pty whose slave is reachable through a link, as a pair's CNCB{n} is.
struct LinkedPty {
    int master = -1;
    int slave = -1;
    explicit LinkedPty(const QString &link)
    {
        char name[256] = {};
        if (openpty(&master, &slave, name, nullptr, nullptr) != 0)
            return;
        termios tio{};
        tcgetattr(master, &tio);
        cfmakeraw(&tio);
        tcsetattr(master, TCSANOW, &tio);
        QFile::remove(link);
        QFile::link(QString::fromLocal8Bit(name), link);
        // Only the bridge keeps the slave open, as with a pair.
        ::close(slave);
        slave = -1;
    }
    ~LinkedPty() { close(); }
    void close()
    {
        if (master >= 0)
            ::close(master);
        master = -1;
    }
};

class EchoServer : public QTcpServer {
public:
    QList<QTcpSocket *> clients;
    explicit EchoServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = nextPendingConnection()) {
                clients.append(s);
                connect(s, &QTcpSocket::readyRead, s, [s] { s->write(s->readAll()); });
            }
        });
    }
    void dropClients()
    {
        for (QTcpSocket *s : std::as_const(clients))
            s->abort();
        qDeleteAll(clients);
        clients.clear();
    }
};

// Master side I/O on the pty, with the event loop kept turning so the owner gets its messages.
QByteArray readMaster(int fd, qsizetype count)
{
    QByteArray got;
    QElapsedTimer timer;
    timer.start();
    while (got.size() < count && timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 10) > 0) {
            char buffer[4096];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0)
                got.append(buffer, n);
        }
    }
    return got;
}

} // namespace

class BridgeWorkerTest : public QObject {
    Q_OBJECT

    QTemporaryDir temp;
    SystemClock clock;
    ThreadWorkerLauncher launcher;
    std::unique_ptr<VcomBridge> bridge;
    QStringList history; // "state|detail" of every status

    void makeBridge(const QString &path, quint16 port)
    {
        history.clear();
        bridge = std::make_unique<VcomBridge>(path, QStringLiteral("127.0.0.1"), port, launcher, clock);
        connect(bridge.get(), &VcomBridge::status, this,
                [this](const VcomBridgeStatus &s) { history << s.state + QLatin1Char('|') + s.detail; });
        QVERIFY(capture(bridge->start())->finished);
    }
    bool sawSince(qsizetype from, const QString &entry) const { return history.indexOf(entry, from) >= 0; }

private Q_SLOTS:
    void cleanup()
    {
        if (bridge) {
            QVERIFY(capture(bridge->stop())->finished);
            QTRY_COMPARE(bridge->lastStatus().state, QStringLiteral("stopped"));
            bridge->dispose();
            bridge.reset();
        }
        QVERIFY(launcher.waitForWorkers(std::chrono::seconds(5)));
    }

    void carriesEveryByteValueBothWays()
    {
        EchoServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        const QString link = temp.filePath(QStringLiteral("CNCB0"));
        LinkedPty pty(link);
        makeBridge(link, server.serverPort());
        QTRY_VERIFY(sawSince(0, QStringLiteral("running|转发中")));
        QVERIFY(history.contains(QStringLiteral("connecting|端口已打开，连接设备…")));
        QByteArray all = everyByteValue();
        QCOMPARE(::write(pty.master, all.constData(), size_t(all.size())), ssize_t(256));
        QCOMPARE(readMaster(pty.master, 256), all);
        // The last counts arrive even though they came within one report interval.
        QTRY_COMPARE(bridge->lastStatus().rx, qint64(256));
        QTRY_COMPARE(bridge->lastStatus().tx, qint64(256));
        QCOMPARE(bridge->lastStatus().state, QStringLiteral("running"));
    }

    void missingPortKeepsRetryingUntilStopped()
    {
        const QString path = temp.filePath(QStringLiteral("CNCB9"));
        makeBridge(path, 1);
        const QString opening = QStringLiteral("connecting|打开 %1 失败 (错误 2)").arg(path);
        QTRY_VERIFY(history.count(opening) >= 2); // again after 2 seconds
        QVERIFY(capture(bridge->stop())->finished);
        QTRY_COMPARE(bridge->lastStatus(), (VcomBridgeStatus{"stopped", "", 0, 0}));
        QVERIFY(!bridge->isRunning());
    }

    void refusedDroppedAndBackAgain()
    {
        quint16 port = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            port = probe.serverPort();
        }
        const QString link = temp.filePath(QStringLiteral("CNCB1"));
        LinkedPty pty(link);
        makeBridge(link, port);
        QTRY_VERIFY(
            sawSince(0, QStringLiteral("connecting|连不上 127.0.0.1:%1，重试中（设备离线或未连隧道）").arg(port)));
        // Written while nobody is at the other end: not sent later, not counted, and the port
        // stays writable.
        QVERIFY(::write(pty.master, "lost while down", 15) == 15);

        EchoServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost, port));
        QTRY_VERIFY_WITH_TIMEOUT(sawSince(0, QStringLiteral("running|转发中")), 8000);
        QVERIFY(::write(pty.master, "hello", 5) == 5);
        QCOMPARE(readMaster(pty.master, 5), QByteArray("hello"));
        QTRY_COMPARE(bridge->lastStatus().rx, qint64(5));

        const qsizetype before = history.size();
        server.dropClients();
        QTRY_VERIFY(sawSince(before, QStringLiteral("connecting|连接断开，重连中")));
        QTRY_VERIFY_WITH_TIMEOUT(sawSince(before, QStringLiteral("running|转发中")), 8000);
        QVERIFY(::write(pty.master, "again", 5) == 5);
        QCOMPARE(readMaster(pty.master, 5), QByteArray("again"));
        QTRY_COMPARE(bridge->lastStatus().rx, qint64(10));
        QCOMPARE(bridge->lastStatus().tx, qint64(10));
    }

    void vanishedPortIsOpenedAgain()
    {
        EchoServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        const QString link = temp.filePath(QStringLiteral("CNCB2"));
        auto pty = std::make_unique<LinkedPty>(link);
        makeBridge(link, server.serverPort());
        QTRY_VERIFY(sawSince(0, QStringLiteral("running|转发中")));

        const qsizetype before = history.size();
        QFile::remove(link);
        pty.reset();
        QTRY_VERIFY(sawSince(before, QStringLiteral("connecting|打开 %1 失败 (错误 2)").arg(link)));

        pty = std::make_unique<LinkedPty>(link);
        const qsizetype back = history.size();
        QTRY_VERIFY_WITH_TIMEOUT(sawSince(back, QStringLiteral("running|转发中")), 8000);
        QVERIFY(::write(pty->master, "ok", 2) == 2);
        QCOMPARE(readMaster(pty->master, 2), QByteArray("ok"));
    }
};

QTEST_GUILESS_MAIN(BridgeWorkerTest)
#include "tst_bridge_worker.moc"
