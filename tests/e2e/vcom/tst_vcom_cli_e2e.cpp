// A COM port for a gateway's serial service, the whole way through: the local cloud with a real
// access node, `velmora-cli connect`, `vcom add` making a port pair (a keeper), `vcom run` hosting the
// bridge; serial software's bytes (every value 0-255) written to the COM link come back from the
// node's echo service through the tunnel, the counters show them, a restarted echo service is
// reconnected to, and `vcom remove` leaves no pair, link or process behind.
#include "app/tunnel/tunnel_service.h"
#include "app/vcom/vcom_directory_linux.h"
#include "tests/support/devcloud_process.h"
#include "tests/support/netns_sandbox.h"
#include "tests/support/tunneld_process.h"
#include "tests/unit/vcom_linux/pty_io.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <csignal>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

namespace {

// An echo service that never blocks one direction on the other (socat's PIPE and EXEC echoes can
// wedge themselves under a full-duplex flood): non-blocking, at most 1 MiB held per connection.
const char *kEchoProgram = R"(import selectors, socket
sel = selectors.DefaultSelector()
l = socket.socket()
l.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
l.bind(('10.77.0.10', 4001))
l.listen(8)
l.setblocking(False)
sel.register(l, selectors.EVENT_READ)
held = {}
while True:
    for key, events in sel.select():
        s = key.fileobj
        if s is l:
            c, _ = l.accept()
            c.setblocking(False)
            held[c] = bytearray()
            sel.register(c, selectors.EVENT_READ)
            continue
        if events & selectors.EVENT_READ and len(held[s]) < 1 << 20:
            try:
                d = s.recv(65536)
            except (BlockingIOError, ConnectionError):
                d = None
            if d == b'':
                sel.unregister(s)
                s.close()
                del held[s]
                continue
            if d:
                held[s] += d
        if held[s]:
            try:
                n = s.send(held[s])
                del held[s][:n]
            except BlockingIOError:
                pass
            except ConnectionError:
                sel.unregister(s)
                s.close()
                del held[s]
                continue
        sel.modify(s, (selectors.EVENT_READ if len(held[s]) < 1 << 20 else 0) | (selectors.EVENT_WRITE if held[s] else 0))
)";

// Runs a program in the test's own (client) namespace; its exit code and output.
int run(const QString &program, const QStringList &args, QString *out = nullptr)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(20000))
        return -1;
    if (out)
        *out = QString::fromUtf8(p.readAllStandardOutput());
    return p.exitCode();
}

// Packets the client namespace sent to 10.77.0.0/16 through anything but the tunnel's interface
// (the counter of the test's own OUTPUT rule); -1 when it cannot be read.
qint64 packetsOutsideTheTunnel()
{
    QString out;
    if (run(QStringLiteral("iptables"),
            {QStringLiteral("-L"), QStringLiteral("OUTPUT"), QStringLiteral("-v"), QStringLiteral("-x"),
             QStringLiteral("-n")},
            &out) != 0)
        return -1;
    for (const QString &line : out.split(QLatin1Char('\n'))) {
        if (line.contains(QStringLiteral("10.77.0.0/16"))) {
            const QStringList fields = line.simplified().split(QLatin1Char(' '));
            return fields.value(0).toLongLong();
        }
    }
    return -1;
}

// A full-duplex flood through a port: a writer thread and this thread reading what comes back, a
// byte pattern that shows any loss or reordering. True when all of it came back intact.
bool flood(int fd, qint64 total)
{
    const auto byteAt = [](qint64 i) { return char((i * 131 + (i >> 12)) & 0xff); };
    std::atomic<bool> failed{false};
    std::thread writer([&] {
        std::vector<char> chunk(16384);
        qint64 sent = 0;
        while (sent < total && !failed) {
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, 200) <= 0)
                continue;
            const qint64 n = std::min<qint64>(qint64(chunk.size()), total - sent);
            for (qint64 i = 0; i < n; ++i)
                chunk[size_t(i)] = byteAt(sent + i);
            const ssize_t w = ::write(fd, chunk.data(), size_t(n));
            if (w > 0)
                sent += w;
            else if (w < 0 && errno != EAGAIN)
                failed = true;
        }
    });
    std::vector<char> buffer(65536);
    qint64 got = 0;
    bool intact = true;
    while (got < total && intact && !failed) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20000) <= 0) {
            failed = true;
            break;
        }
        const ssize_t r = ::read(fd, buffer.data(), size_t(std::min<qint64>(qint64(buffer.size()), total - got)));
        for (ssize_t i = 0; i < r && intact; ++i)
            intact = buffer[size_t(i)] == byteAt(got + i);
        if (r > 0)
            got += r;
    }
    const bool timedOut = failed;
    failed = failed || !intact;
    writer.join();
    if (failed || got != total)
        qWarning("flood: %lld of %lld bytes came back, %s", got, total,
                 !intact    ? "one differed"
                 : timedOut ? "nothing for 20 s"
                            : "the writer failed");
    return !failed && got == total;
}

bool isSocket(const QString &path)
{
    struct stat st {};
    return lstat(path.toLocal8Bit().constData(), &st) == 0 && S_ISSOCK(st.st_mode);
}

struct CliRun {
    int rc = -1;
    QString out;
    QString err;
};

} // namespace

class VcomCliE2eTest : public QObject {
    Q_OBJECT

    NetnsSandbox m_sandbox{QStringLiteral("vc")};
    std::unique_ptr<DevcloudProcess> m_cloud;
    std::unique_ptr<TunneldProcess> m_tunneld; // the machine's tunnel service, as root
    QTemporaryDir m_root;
    QString m_data;
    QString m_vcomDir;
    QProcess m_host;          // velmora-cli vcom run
    QList<qint64> m_echoPids; // echo services this test started in the node
    QList<pid_t> m_pairPids;  // pair processes seen, reaped at the end

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELMORA_CLOUD_URL"), m_cloud->baseUrl());
        env.insert(QStringLiteral("VELMORA_CA_FILE"), m_cloud->caFile());
        env.insert(QStringLiteral("VELMORA_DATA_DIR"), m_data);
        env.insert(QStringLiteral("VELMORA_TUNNELD_SOCKET"), m_tunneld->socketPath());
        env.insert(QStringLiteral("VELMORA_LOCALE"), QStringLiteral("zh_CN"));
        env.insert(QStringLiteral("VELMORA_VCOM_DIR"), m_vcomDir);
        env.insert(QStringLiteral("VELMORA_PAIRCTL"), QStringLiteral(VELMORA_BINARY_DIR "/pairctl/pairctl"));
        return env;
    }

    // Runs velmora-cli; input is written at once, and an SMS code asked for is answered with the
    // one the cloud sent to the demo employee's phone.
    CliRun cli(const QStringList &args, const QString &input = {})
    {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(QStringLiteral(VELMORA_BINARY_DIR "/cli/velmora-cli"), args);
        CliRun r;
        if (!p.waitForStarted(10000))
            return r;
        if (!input.isEmpty())
            p.write(input.toUtf8() + '\n');
        bool codeSent = false;
        QDeadlineTimer deadline(90000);
        while (p.state() != QProcess::NotRunning && !deadline.hasExpired()) {
            p.waitForReadyRead(100);
            r.out += QString::fromUtf8(p.readAllStandardOutput());
            r.err += QString::fromUtf8(p.readAllStandardError());
            if (!codeSent && r.err.contains(QStringLiteral("短信验证码已发送到"))) {
                p.write(m_cloud->lastSmsCode(QStringLiteral("13900000001")).toUtf8() + '\n');
                codeSent = true;
            }
        }
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(5000);
        }
        r.out += QString::fromUtf8(p.readAllStandardOutput());
        r.err += QString::fromUtf8(p.readAllStandardError());
        r.rc = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        return r;
    }

    QJsonObject mapping(const QString &com)
    {
        const CliRun r = cli({QStringLiteral("vcom"), QStringLiteral("list"), QStringLiteral("--json")});
        const QJsonArray rows = QJsonDocument::fromJson(r.out.toUtf8()).array();
        for (const QJsonValue &row : rows)
            if (row.toObject().value(QStringLiteral("com")).toString() == com)
                return row.toObject();
        return {};
    }

    // Processes with a TCP socket on port 4001 in the node: the echo listener and its connections.
    QList<qint64> echoProcesses() const
    {
        QString out;
        m_sandbox.inNode({QStringLiteral("ss"), QStringLiteral("-Htanp"), QStringLiteral("sport = :4001")}, &out);
        QList<qint64> pids;
        const QRegularExpression pid(QStringLiteral("pid=(\\d+)"));
        for (auto it = pid.globalMatch(out); it.hasNext();) {
            const qint64 p = it.next().captured(1).toLongLong();
            if (!pids.contains(p))
                pids << p;
        }
        return pids;
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString reason = NetnsSandbox::unavailableReason();
        if (!reason.isEmpty())
            QSKIP(qPrintable(reason));
        QVERIFY(m_root.isValid());
        prctl(PR_SET_CHILD_SUBREAPER, 1);
        m_data = m_root.filePath(QStringLiteral("data"));
        m_vcomDir = m_root.filePath(QStringLiteral("vcom"));
        QDir().mkpath(m_data);
        QString error;
        QVERIFY2(m_sandbox.up(&error), qPrintable(error));
        m_tunneld = std::make_unique<TunneldProcess>(::getegid());
        QVERIFY2(m_tunneld->start(&error), qPrintable(error));
        m_cloud = std::make_unique<DevcloudProcess>(QStringList{
            QStringLiteral("--access-node-netns"), m_sandbox.nodeNs(), QStringLiteral("--access-node-interface"),
            m_sandbox.nodeInterface(), QStringLiteral("--access-node-endpoint"), m_sandbox.endpoint(),
            QStringLiteral("--prep-seconds"), QStringLiteral("0")});
        QVERIFY2(m_cloud->start(), qPrintable(m_cloud->errorText()));
    }

    void cleanupTestCase()
    {
        if (m_host.state() != QProcess::NotRunning) {
            m_host.terminate();
            if (!m_host.waitForFinished(5000))
                m_host.kill();
        }
        for (const auto &record : vcom_directory::readRecords(m_vcomDir.toStdString())) {
            m_pairPids << record.pid;
            ::kill(record.pid, SIGTERM);
        }
        for (pid_t pid : std::as_const(m_pairPids))
            waitpid(pid, nullptr, 0);
        for (qint64 pid : std::as_const(m_echoPids))
            ::kill(pid_t(pid), SIGTERM);
        if (m_cloud) {
            cli({QStringLiteral("disconnect")});
            m_cloud->stop();
        }
        if (m_tunneld)
            QVERIFY2(m_tunneld->stop(), qPrintable(m_tunneld->log()));
        m_tunneld.reset();
        m_sandbox.down();
        // Empty when the set-up was skipped or failed: QDir("") is the working directory.
        if (!m_vcomDir.isEmpty())
            QDir(m_vcomDir).removeRecursively();
    }

    void comPortReachesTheGatewayThroughTheTunnel()
    {
        const CliRun login = cli({QStringLiteral("login"), QStringLiteral("demo-employee"),
                                  QStringLiteral("--password-stdin"), QStringLiteral("--accept-terms")},
                                 m_cloud->password());
        QVERIFY2(login.rc == 0, qPrintable(login.err));
        const CliRun up = cli({QStringLiteral("connect"), QStringLiteral("--accept-disclosure")});
        QVERIFY2(up.rc == 0, qPrintable(up.err));

        const CliRun added = cli({QStringLiteral("vcom"), QStringLiteral("add"), QStringLiteral("VL-GW-1001")});
        QVERIFY2(added.rc == 0, qPrintable(added.err));
        QVERIFY2(added.out.contains(QStringLiteral("已创建 COM3 ↔ 总部网关")), qPrintable(added.out));
        const QString comLink = m_vcomDir + QStringLiteral("/COM3");
        QVERIFY(QFileInfo(comLink).isSymLink());
        QVERIFY(isSocket(m_vcomDir + QStringLiteral("/CNCB0")));
        for (const auto &record : vcom_directory::readRecords(m_vcomDir.toStdString()))
            m_pairPids << record.pid;
        // Not hosted yet: listed, stopped.
        QCOMPARE(mapping(QStringLiteral("COM3")).value(QStringLiteral("hosted")).toBool(true), false);

        // Serial software opens its port before the bridge runs and keeps it open throughout.
        RawPort port(comLink);
        QVERIFY(port.isOpen());

        m_host.setProcessEnvironment(environment());
        m_host.start(QStringLiteral(VELMORA_BINARY_DIR "/cli/velmora-cli"),
                     {QStringLiteral("vcom"), QStringLiteral("run")});
        QVERIFY(m_host.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(
            mapping(QStringLiteral("COM3")).value(QStringLiteral("state")).toString() == u"running", 30000);

        QVERIFY(port.write(everyByteValue()));
        QCOMPARE(port.read(256, 10000), everyByteValue());
        QTRY_VERIFY_WITH_TIMEOUT(mapping(QStringLiteral("COM3")).value(QStringLiteral("tx")).toInteger() == 256, 10000);
        QCOMPARE(mapping(QStringLiteral("COM3")).value(QStringLiteral("rx")).toInteger(), 256);

        // The gateway's service restarts: the connection drops, the bridge connects again.
        const QList<qint64> old = echoProcesses();
        QVERIFY(!old.isEmpty());
        for (qint64 pid : old)
            QCOMPARE(::kill(pid_t(pid), SIGKILL), 0);
        qint64 echo = 0;
        QVERIFY(QProcess::startDetached(
            QStringLiteral("ip"),
            {QStringLiteral("netns"), QStringLiteral("exec"), m_sandbox.nodeNs(), QStringLiteral("socat"),
             QStringLiteral("TCP-LISTEN:4001,bind=10.77.0.10,reuseaddr,fork"), QStringLiteral("PIPE")},
            QString(), &echo));
        m_echoPids << echo;
        // The last report before was a progress one (no detail): "转发中" again means a new connection.
        QTRY_VERIFY_WITH_TIMEOUT(mapping(QStringLiteral("COM3")).value(QStringLiteral("detail")).toString() ==
                                     QStringLiteral("转发中"),
                                 20000);
        QVERIFY(port.write("after restart"));
        QCOMPARE(port.read(13, 10000), QByteArray("after restart"));
        QTRY_VERIFY_WITH_TIMEOUT(mapping(QStringLiteral("COM3")).value(QStringLiteral("rx")).toInteger() == 256 + 13,
                                 10000);

        // The host ends on SIGTERM and takes its status with it.
        m_host.terminate();
        QVERIFY(m_host.waitForFinished(10000));
        QCOMPARE(m_host.exitCode(), 0);
        QCOMPARE(mapping(QStringLiteral("COM3")).value(QStringLiteral("hosted")).toBool(true), false);

        const CliRun removed = cli({QStringLiteral("vcom"), QStringLiteral("remove"), QStringLiteral("COM3")});
        QVERIFY2(removed.rc == 0, qPrintable(removed.err));
        QVERIFY(!QFileInfo(comLink).isSymLink());
        QVERIFY(!QFileInfo::exists(m_vcomDir + QStringLiteral("/CNCB0")));
        QVERIFY(vcom_directory::readRecords(m_vcomDir.toStdString()).empty());
        QVERIFY(mapping(QStringLiteral("COM3")).isEmpty());
    }

    // What goes wrong on a field bus, through the real tunnel: stale bytes, a second host or
    // opener, a 100 MiB full-duplex flood, a gateway that stops reading, the tunnel going down
    // (nothing may leave by another way), the keeper killed.
    void faultsThroughTheTunnel()
    {
        const QString tunnel = QString::fromLatin1(TunnelService::kTunnelName);
        // The gateway's serial service: an echo that keeps both directions moving.
        const auto startEcho = [this] {
            for (qint64 pid : echoProcesses())
                ::kill(pid_t(pid), SIGKILL);
            QTRY_VERIFY(echoProcesses().isEmpty());
            qint64 echo = 0;
            QVERIFY(QProcess::startDetached(QStringLiteral("ip"),
                                            {QStringLiteral("netns"), QStringLiteral("exec"), m_sandbox.nodeNs(),
                                             QStringLiteral("python3"), QStringLiteral("-c"),
                                             QString::fromLatin1(kEchoProgram)},
                                            QString(), &echo));
            m_echoPids << echo;
            QTRY_VERIFY(!echoProcesses().isEmpty());
        };
        startEcho();
        const CliRun added = cli({QStringLiteral("vcom"), QStringLiteral("add"), QStringLiteral("VL-GW-1001")});
        QVERIFY2(added.rc == 0, qPrintable(added.err));
        const QString com = QStringLiteral("COM3");
        const QString comLink = m_vcomDir + QLatin1Char('/') + com;
        auto port = std::make_unique<RawPort>(comLink);
        QVERIFY(port->isOpen());
        // A second program cannot open the port the first one has (without CAP_SYS_ADMIN, which
        // the kernel lets through).
        QTRY_COMPARE(openWithoutSysAdmin(comLink), EBUSY);

        // Typed while no bridge runs: never reaches the gateway (it would come back from the echo).
        QVERIFY(port->write("stale command while the client was down"));
        m_host.setProcessEnvironment(environment());
        m_host.start(QStringLiteral(VELMORA_BINARY_DIR "/cli/velmora-cli"),
                     {QStringLiteral("vcom"), QStringLiteral("run")});
        QVERIFY(m_host.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(mapping(com).value(QStringLiteral("state")).toString() == u"running", 30000);
        QVERIFY(port->write("fresh"));
        QCOMPARE(port->read(5, 10000), QByteArray("fresh"));
        QCOMPARE(port->read(1, 1000), QByteArray());
        QTRY_VERIFY_WITH_TIMEOUT(mapping(com).value(QStringLiteral("rx")).toInteger() == 5, 10000);

        // A second host is refused with a message, and the first keeps running.
        const CliRun second = cli({QStringLiteral("vcom"), QStringLiteral("run")});
        QCOMPARE(second.rc, 1);
        QVERIFY2(second.err.contains(QStringLiteral("另一个程序已在运行这些 COM 口的转发：COM3")),
                 qPrintable(second.err));
        QCOMPARE(m_host.state(), QProcess::Running);

        // 100 MiB both ways at once, every byte intact.
        const bool flooded = flood(port->fd, qint64(100) << 20);
        QVERIFY2(flooded, QJsonDocument(mapping(com)).toJson().constData());
        QCOMPARE(mapping(com).value(QStringLiteral("state")).toString(), QStringLiteral("running"));

        // The gateway stops reading: reported within the send time-out (10 s) once its buffers
        // are full, and the bridge dials again.
        const QList<qint64> echoes = echoProcesses();
        QVERIFY(!echoes.isEmpty());
        for (qint64 pid : echoes)
            QCOMPARE(::kill(pid_t(pid), SIGSTOP), 0);
        {
            const QByteArray chunk(65536, 'z');
            QElapsedTimer stuck;
            stuck.start();
            QElapsedTimer total;
            total.start();
            while (stuck.elapsed() < 2000 && total.elapsed() < 60000) {
                pollfd p{port->fd, POLLOUT, 0};
                if (::poll(&p, 1, 100) > 0 && ::write(port->fd, chunk.constData(), size_t(chunk.size())) > 0)
                    stuck.restart();
            }
        }
        QTRY_VERIFY_WITH_TIMEOUT(mapping(com).value(QStringLiteral("detail")).toString() ==
                                     QStringLiteral("网关不再接收数据，重连中"),
                                 20000);
        for (qint64 pid : echoes)
            ::kill(pid_t(pid), SIGCONT);
        startEcho();
        QTRY_VERIFY_WITH_TIMEOUT(mapping(com).value(QStringLiteral("detail")).toString() == QStringLiteral("转发中"),
                                 30000);
        ::tcflush(port->fd, TCIOFLUSH);

        // Another way to 10.77.0.0/16 that the kernel takes once the tunnel's route is gone, and a
        // counter of what leaves for it by any interface but the tunnel's.
        QCOMPARE(run(QStringLiteral("ip"), {QStringLiteral("link"), QStringLiteral("add"), QStringLiteral("vlvcd0"),
                                            QStringLiteral("type"), QStringLiteral("veth"), QStringLiteral("peer"),
                                            QStringLiteral("name"), QStringLiteral("vlvcd1")}),
                 0);
        QCOMPARE(run(QStringLiteral("ip"),
                     {QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("vlvcd0"), QStringLiteral("up")}),
                 0);
        QCOMPARE(
            run(QStringLiteral("ip"),
                {QStringLiteral("route"), QStringLiteral("add"), QStringLiteral("10.77.0.0/16"), QStringLiteral("dev"),
                 QStringLiteral("vlvcd0"), QStringLiteral("metric"), QStringLiteral("4000")}),
            0);
        QCOMPARE(run(QStringLiteral("iptables"),
                     {QStringLiteral("-I"), QStringLiteral("OUTPUT"), QStringLiteral("-d"),
                      QStringLiteral("10.77.0.0/16"), QStringLiteral("!"), QStringLiteral("-o"), tunnel}),
                 0);
        QCOMPARE(packetsOutsideTheTunnel(), 0);
        const CliRun down = cli({QStringLiteral("disconnect")});
        QVERIFY2(down.rc == 0, qPrintable(down.err));
        QTRY_VERIFY_WITH_TIMEOUT(
            mapping(com).value(QStringLiteral("detail")).toString() == QStringLiteral("等待隧道连接"), 30000);
        // Serial software goes on writing; several dial rounds (3 s apart) pass.
        for (int i = 0; i < 8; ++i) {
            QVERIFY(port->write("while the tunnel is down"));
            QTest::qWait(1000);
        }
        QCOMPARE(mapping(com).value(QStringLiteral("detail")).toString(), QStringLiteral("等待隧道连接"));
        QCOMPARE(packetsOutsideTheTunnel(), 0);

        // The tunnel back: the bridge takes it up again by itself, and nothing typed meanwhile
        // reaches the gateway.
        const CliRun up = cli({QStringLiteral("connect"), QStringLiteral("--accept-disclosure")});
        QVERIFY2(up.rc == 0, qPrintable(up.err));
        QTRY_VERIFY_WITH_TIMEOUT(mapping(com).value(QStringLiteral("detail")).toString() == QStringLiteral("转发中"),
                                 30000);
        QVERIFY(port->write("back"));
        QCOMPARE(port->read(4, 10000), QByteArray("back"));
        QCOMPARE(port->read(1, 1000), QByteArray());
        QCOMPARE(packetsOutsideTheTunnel(), 0);

        // The keeper killed: the port is gone; `vcom restart` makes the pair again.
        port.reset();
        const auto records = vcom_directory::readRecords(m_vcomDir.toStdString());
        QCOMPARE(records.size(), size_t(1));
        m_pairPids << records.front().pid;
        QCOMPARE(::kill(records.front().pid, SIGKILL), 0);
        QTRY_VERIFY_WITH_TIMEOUT(mapping(com).value(QStringLiteral("detail")).toString().startsWith(u"打开 "), 20000);
        const CliRun restarted = cli({QStringLiteral("vcom"), QStringLiteral("restart"), com});
        QVERIFY2(restarted.rc == 0, qPrintable(restarted.err));
        QTRY_VERIFY_WITH_TIMEOUT(mapping(com).value(QStringLiteral("detail")).toString() == QStringLiteral("转发中"),
                                 30000);
        const auto again = vcom_directory::readRecords(m_vcomDir.toStdString());
        QCOMPARE(again.size(), size_t(1));
        QVERIFY(again.front().pid != records.front().pid);
        m_pairPids << again.front().pid;
        RawPort reopened(comLink);
        QVERIFY(reopened.isOpen());
        QVERIFY(reopened.write(everyByteValue()));
        QCOMPARE(reopened.read(256, 10000), everyByteValue());

        m_host.terminate();
        QVERIFY(m_host.waitForFinished(10000));
        const CliRun removed = cli({QStringLiteral("vcom"), QStringLiteral("remove"), com});
        QVERIFY2(removed.rc == 0, qPrintable(removed.err));
        QVERIFY(vcom_directory::readRecords(m_vcomDir.toStdString()).empty());
    }
};

QTEST_GUILESS_MAIN(VcomCliE2eTest)
#include "tst_vcom_cli_e2e.moc"
