// The Linux bridge worker for real: a pty as the port pair (the test holds the side serial software
// would open), a local TCP echo service as the gateway, the worker on its own thread and its owner
// here.
#include "app/base/clock.h"
#include "app/vcom/pair_keeper_linux.h"
#include "app/vcom/vcom_bridge.h"
#include "app/vcom/vcom_worker_launcher.h"
#include "tests/support/task_capture.h"
#include "tests/unit/vcom_linux/pty_io.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/eventfd.h>
#include <thread>

namespace {

// A port pair as pairctl makes one: the keeper (on a thread here) holding the pty, the COM link
// serial software opens, the socket CNCB{n} the bridge takes the master from.
struct KeptPair {
    QString dir;
    int n;
    QString com;
    int stop = eventfd(0, EFD_CLOEXEC);
    std::thread keeper;
    int result = -1;
    std::string error;

    KeptPair(QString directory, int number)
        : dir(std::move(directory)), n(number), com(QStringLiteral("COM%1").arg(number + 3))
    {
        int ready[2];
        if (pipe2(ready, O_CLOEXEC) != 0)
            return;
        keeper = std::thread([this, readyFd = ready[1]] {
            result = pair_keeper::serve(dir.toStdString(), n, com.toStdString(), stop, readyFd, &error);
            ::close(readyFd);
        });
        char byte = 0;
        pollfd wait{ready[0], POLLIN, 0};
        if (::poll(&wait, 1, 5000) == 1 && ::read(ready[0], &byte, 1) == 1)
            ready_ = true;
        ::close(ready[0]);
    }
    ~KeptPair() { end(); }
    void end()
    {
        if (keeper.joinable()) {
            const uint64_t one = 1;
            QCOMPARE(::write(stop, &one, sizeof one), ssize_t(sizeof one));
            keeper.join();
        }
        if (stop >= 0)
            ::close(stop);
        stop = -1;
    }
    QString socketPath() const { return dir + QStringLiteral("/CNCB%1").arg(n); }
    QString comPath() const { return dir + QLatin1Char('/') + com; }
    bool ready_ = false;
};

class EchoServer : public QTcpServer {
public:
    QList<QTcpSocket *> clients;
    QByteArray received; // everything any client sent
    explicit EchoServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = nextPendingConnection()) {
                clients.append(s);
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    const QByteArray bytes = s->readAll();
                    received += bytes;
                    s->write(bytes);
                });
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

// Serial software's reads, with the event loop kept turning so the owner gets its messages.
QByteArray readPort(int fd, qsizetype count)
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
    std::shared_ptr<bridge::TunnelGate> gate = std::make_shared<bridge::TunnelGate>(true, "lo");

    void makeBridge(const QString &path, quint16 port)
    {
        history.clear();
        bridge = std::make_unique<VcomBridge>(path, QStringLiteral("127.0.0.1"), port, launcher, clock);
        // The test's gateway is on this machine: the loopback interface stands for the tunnel's.
        bridge->setTunnelGate(gate);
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

    void init() { gate->set(true, "lo"); }

    void carriesEveryByteValueBothWays()
    {
        EchoServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        KeptPair pair(temp.path(), 0);
        QVERIFY2(pair.ready_, pair.error.c_str());
        RawPort port(pair.comPath());
        QVERIFY(port.isOpen());
        makeBridge(pair.socketPath(), server.serverPort());
        QTRY_VERIFY(sawSince(0, QStringLiteral("running|转发中")));
        QVERIFY(history.contains(QStringLiteral("connecting|端口已打开，连接设备…")));
        QVERIFY(port.write(everyByteValue()));
        QCOMPARE(readPort(port.fd, 256), everyByteValue());
        // The last counts arrive even though they came within one report interval.
        QTRY_COMPARE(bridge->lastStatus().rx, qint64(256));
        QTRY_COMPARE(bridge->lastStatus().tx, qint64(256));
        QCOMPARE(bridge->lastStatus().state, QStringLiteral("running"));
    }

    // Each chunk read from either side goes into the ring while it is on, with its direction and time.
    void tracesChunksOnlyWhileOn()
    {
        EchoServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        KeptPair pair(temp.path(), 0);
        QVERIFY2(pair.ready_, pair.error.c_str());
        RawPort port(pair.comPath());
        QVERIFY(port.isOpen());
        auto ring = std::make_shared<trace::ByteTrace>();
        history.clear();
        bridge = std::make_unique<VcomBridge>(pair.socketPath(), QStringLiteral("127.0.0.1"), server.serverPort(),
                                              launcher, clock);
        bridge->setTunnelGate(gate);
        bridge->setTrace(ring);
        QVERIFY(capture(bridge->start())->finished);
        QTRY_COMPARE(bridge->lastStatus().state, QStringLiteral("running"));

        // Off: the bytes go through, nothing is kept.
        QVERIFY(port.write(QByteArray("\x01\x03off", 5)));
        QCOMPARE(readPort(port.fd, 5), QByteArray("\x01\x03off", 5));
        QCOMPARE(ring->size(), std::size_t(0));

        ring->setEnabled(true);
        const int64_t before = trace::ByteTrace::nowUs();
        const QByteArray request("\x01\x03\x00\x00\x00\x0A\xC5\xCD", 8);
        QVERIFY(port.write(request));
        QCOMPARE(readPort(port.fd, request.size()), request);
        QByteArray to, from;
        trace::Cursor cursor;
        bool timesRight = true;
        const auto take = [&] {
            const trace::ReadResult got = ring->read(cursor);
            cursor = got.next;
            for (const auto &chunk : got.chunks) {
                QByteArray &side = chunk->direction == trace::Direction::ToGateway ? to : from;
                side.append(reinterpret_cast<const char *>(chunk->bytes.data()), qsizetype(chunk->bytes.size()));
                timesRight = timesRight && chunk->timeUs >= before && chunk->timeUs <= trace::ByteTrace::nowUs();
            }
            return to.size() >= request.size() && from.size() >= request.size();
        };
        QTRY_VERIFY(take());
        QCOMPARE(to, request);
        QCOMPARE(from, request);
        QVERIFY(timesRight);
    }

    // Serial software writes and reads at once while the gateway echoes: both directions are busy
    // together and each side's buffer fills now and then (partial writes into the pty, bytes
    // waiting for the socket). Every byte comes back once and in order, and the counts add up.
    void fullDuplexFloodComesBackIntact()
    {
        EchoServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        KeptPair pair(temp.path(), 7);
        QVERIFY2(pair.ready_, pair.error.c_str());
        RawPort port(pair.comPath());
        QVERIFY(port.isOpen());
        makeBridge(pair.socketPath(), server.serverPort());
        QTRY_VERIFY(sawSince(0, QStringLiteral("running|转发中")));

        const qint64 total = qint64(4) << 20;
        const auto byteAt = [](qint64 i) { return char((i * 131 + (i >> 12)) & 0xff); };
        qint64 sent = 0, got = 0, firstWrong = -1;
        char out[8192], in[16384];
        QElapsedTimer quiet; // since the last byte came back
        quiet.start();
        while (got < total && quiet.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents); // the echo
            pollfd p{port.fd, short(POLLIN | (sent < total ? POLLOUT : 0)), 0};
            if (::poll(&p, 1, 5) <= 0)
                continue;
            if ((p.revents & POLLOUT) && sent < total) {
                const qint64 n = std::min<qint64>(sizeof out, total - sent);
                for (qint64 i = 0; i < n; ++i)
                    out[i] = byteAt(sent + i);
                const ssize_t w = ::write(port.fd, out, size_t(n));
                if (w > 0)
                    sent += w;
            }
            if (p.revents & POLLIN) {
                const ssize_t r = ::read(port.fd, in, sizeof in);
                for (ssize_t i = 0; i < r && firstWrong < 0; ++i) {
                    if (in[i] != byteAt(got + i))
                        firstWrong = got + i;
                }
                if (r > 0) {
                    got += r;
                    quiet.restart();
                }
            }
        }
        QCOMPARE(got, total);
        QCOMPARE(firstWrong, qint64(-1));
        QTRY_COMPARE(bridge->lastStatus().rx, total);
        QTRY_COMPARE(bridge->lastStatus().tx, total);
        QCOMPARE(server.received.size(), total);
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
        KeptPair pair(temp.path(), 1);
        QVERIFY2(pair.ready_, pair.error.c_str());
        RawPort serial(pair.comPath());
        makeBridge(pair.socketPath(), port);
        QTRY_VERIFY(
            sawSince(0, QStringLiteral("connecting|连不上 127.0.0.1:%1，重试中（设备离线或未连隧道）").arg(port)));
        // Written while nobody is at the other end: not sent later, not counted, and the port
        // stays writable.
        QVERIFY(serial.write("lost while down"));

        EchoServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost, port));
        QTRY_VERIFY_WITH_TIMEOUT(sawSince(0, QStringLiteral("running|转发中")), 8000);
        QVERIFY(serial.write("hello"));
        QCOMPARE(readPort(serial.fd, 5), QByteArray("hello"));
        QTRY_COMPARE(bridge->lastStatus().rx, qint64(5));

        const qsizetype before = history.size();
        server.dropClients();
        QTRY_VERIFY(sawSince(before, QStringLiteral("connecting|连接断开，重连中")));
        QTRY_VERIFY_WITH_TIMEOUT(sawSince(before, QStringLiteral("running|转发中")), 8000);
        QVERIFY(serial.write("again"));
        QCOMPARE(readPort(serial.fd, 5), QByteArray("again"));
        QTRY_COMPARE(bridge->lastStatus().rx, qint64(10));
        QCOMPARE(bridge->lastStatus().tx, qint64(10));
    }

    // Bytes written while no bridge runs, or while the bridge has no connection yet, never reach
    // the gateway once it connects.
    void staleBytesAreDiscarded()
    {
        EchoServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        KeptPair pair(temp.path(), 2);
        QVERIFY2(pair.ready_, pair.error.c_str());
        RawPort serial(pair.comPath());
        // No bridge yet: 16 KiB typed into the port go nowhere, and the writes do not block.
        QVERIFY(serial.write(QByteArray(16 * 1024, 'x')));
        gate->set(false, "lo");
        makeBridge(pair.socketPath(), server.serverPort());
        QTRY_VERIFY(sawSince(0, QStringLiteral("connecting|等待隧道连接")));
        QVERIFY(serial.write("typed while the tunnel was down"));
        gate->set(true, "lo");
        QTRY_VERIFY_WITH_TIMEOUT(sawSince(0, QStringLiteral("running|转发中")), 8000);
        QVERIFY(serial.write("now"));
        QCOMPARE(readPort(serial.fd, 3), QByteArray("now"));
        QCOMPARE(server.received, QByteArray("now"));
        QTRY_COMPARE(bridge->lastStatus().rx, qint64(3));
    }

    // Without the tunnel, or with the gateway routed through another interface than the tunnel's,
    // nothing is dialled; once the tunnel is up the bridge connects.
    void dialsOnlyThroughTheTunnel_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QString>("interfaceName");
        QTest::newRow("tunnel down") << false << "lo";
        QTest::newRow("routed elsewhere") << true << "vl-no-such0";
    }
    void dialsOnlyThroughTheTunnel()
    {
        QFETCH(bool, connected);
        QFETCH(QString, interfaceName);
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        KeptPair pair(temp.path(), 3);
        QVERIFY2(pair.ready_, pair.error.c_str());
        gate->set(connected, interfaceName.toStdString());
        makeBridge(pair.socketPath(), server.serverPort());
        QTRY_VERIFY(history.count(QStringLiteral("connecting|等待隧道连接")) >= 2); // again after 3 s
        QVERIFY(!server.hasPendingConnections());
        QVERIFY(!server.waitForNewConnection(0));
        gate->set(true, "lo");
        QTRY_VERIFY_WITH_TIMEOUT(sawSince(0, QStringLiteral("running|转发中")), 8000);
        QVERIFY(server.hasPendingConnections() || server.waitForNewConnection(1000));
    }

    // A second bridge on the same pair is refused while the first holds it, and takes over once
    // it has stopped.
    void secondBridgeIsRefused()
    {
        EchoServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        KeptPair pair(temp.path(), 4);
        QVERIFY2(pair.ready_, pair.error.c_str());
        makeBridge(pair.socketPath(), server.serverPort());
        QTRY_VERIFY(sawSince(0, QStringLiteral("running|转发中")));

        VcomBridge second(pair.socketPath(), QStringLiteral("127.0.0.1"), server.serverPort(), launcher, clock);
        second.setTunnelGate(gate);
        QStringList secondHistory;
        connect(&second, &VcomBridge::status, this,
                [&](const VcomBridgeStatus &s) { secondHistory << s.state + QLatin1Char('|') + s.detail; });
        QVERIFY(capture(second.start())->finished);
        QTRY_VERIFY(secondHistory.contains(QStringLiteral("connecting|另一个程序已在转发这个 COM 口")));

        QVERIFY(capture(bridge->stop())->finished);
        QTRY_COMPARE(bridge->lastStatus().state, QStringLiteral("stopped"));
        QTRY_VERIFY_WITH_TIMEOUT(secondHistory.contains(QStringLiteral("running|转发中")), 8000);
        QVERIFY(capture(second.stop())->finished);
        QTRY_COMPARE(second.lastStatus().state, QStringLiteral("stopped"));
        second.dispose();
    }

    // A second program cannot open the COM port while the first has it (the kernel lets programs
    // with CAP_SYS_ADMIN through, so the second opener here runs without it).
    void comPortIsExclusive()
    {
        KeptPair pair(temp.path(), 5);
        QVERIFY2(pair.ready_, pair.error.c_str());
        auto first = std::make_unique<RawPort>(pair.comPath());
        QVERIFY(first->isOpen());
        QTRY_COMPARE(openWithoutSysAdmin(pair.comPath()), EBUSY);
        first.reset();
        QTRY_COMPARE(openWithoutSysAdmin(pair.comPath()), 0);
    }

    // The keeper ends: the bridge notices, and takes the pair again once it is back.
    void vanishedPortIsOpenedAgain()
    {
        EchoServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        auto pair = std::make_unique<KeptPair>(temp.path(), 6);
        QVERIFY2(pair->ready_, pair->error.c_str());
        makeBridge(pair->socketPath(), server.serverPort());
        QTRY_VERIFY(sawSince(0, QStringLiteral("running|转发中")));

        const QString socketPath = pair->socketPath();
        const qsizetype before = history.size();
        pair.reset();
        QVERIFY(!QFileInfo::exists(socketPath));
        QTRY_VERIFY(sawSince(before, QStringLiteral("connecting|打开 %1 失败 (错误 2)").arg(socketPath)));

        pair = std::make_unique<KeptPair>(temp.path(), 6);
        QVERIFY2(pair->ready_, pair->error.c_str());
        RawPort serial(pair->comPath());
        const qsizetype back = history.size();
        QTRY_VERIFY_WITH_TIMEOUT(sawSince(back, QStringLiteral("running|转发中")), 8000);
        QVERIFY(serial.write("ok"));
        QCOMPARE(readPort(serial.fd, 2), QByteArray("ok"));
    }
};

QTEST_GUILESS_MAIN(BridgeWorkerTest)
#include "tst_bridge_worker.moc"
