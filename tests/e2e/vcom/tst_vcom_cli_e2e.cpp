// A COM port for a gateway's serial service, the whole way through: the local cloud with a real
// access node, `velmora-cli connect`, `vcom add` making a port pair (a keeper), `vcom run` hosting the
// bridge; serial software's bytes (every value 0-255) written to the COM link come back from the
// node's echo service through the tunnel, the counters show them, a restarted echo service is
// reconnected to, and `vcom remove` leaves no pair, link or process behind.
#include "app/tunnel/tunnel_service.h"
#include "app/vcom/byte_trace.h"
#include "app/vcom/modbus_rtu.h"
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
#include <QStandardPaths>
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

// A Modbus RTU server behind the gateway's serial port (RTU frames over its TCP port), holding 200
// registers; an address beyond them gets an illegal-data-address exception. Every byte it takes goes
// to argv[1], every byte it sends to argv[2].
const char *kModbusServer = R"(import socket, struct, sys
def crc(b):
    c = 0xFFFF
    for x in b:
        c ^= x
        for _ in range(8):
            c = (c >> 1) ^ 0xA001 if c & 1 else c >> 1
    return struct.pack('<H', c)
regs = [0] * 200
took, sent = open(sys.argv[1], 'ab', 0), open(sys.argv[2], 'ab', 0)
l = socket.socket()
l.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
l.bind(('10.77.0.10', 4001))
l.listen(4)
while True:
    c, _ = l.accept()
    buf = b''
    while True:
        try:
            d = c.recv(4096)
        except ConnectionError:
            d = b''
        if not d:
            break
        took.write(d)
        buf += d
        while len(buf) >= 8:
            fn = buf[1]
            n = 9 + buf[6] if fn == 16 else 8
            if len(buf) < n:
                break
            f, buf = buf[:n], buf[n:]
            if crc(f[:-2]) != f[-2:]:
                continue
            start, q = struct.unpack('>HH', f[2:6])
            last = start + (q if fn in (3, 16) else 1)
            if last > len(regs):
                body = bytes([f[0], fn | 0x80, 2])
            elif fn == 3:
                body = bytes([f[0], 3, 2 * q]) + b''.join(struct.pack('>H', r) for r in regs[start:last])
            elif fn == 6:
                regs[start] = q
                body = f[:6]
            elif fn == 16:
                regs[start:last] = struct.unpack('>%dH' % q, f[7:7 + 2 * q])
                body = f[:6]
            else:
                body = bytes([f[0], fn | 0x80, 1])
            out = body + crc(body)
            c.sendall(out)
            sent.write(out)
    c.close()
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

    // A real Modbus RTU master (mbpoll) reads and writes registers through the COM port while two
    // traces run: the decoded one shows each request and its reply with the CRC right, and the
    // bytes one, kept as a file, holds exactly what the server behind the gateway took and sent.
    void modbusMasterWhileTracing()
    {
        const QString mbpoll = QStandardPaths::findExecutable(QStringLiteral("mbpoll"));
        if (mbpoll.isEmpty())
            QSKIP("mbpoll is not installed (scripts/setup installs it)");
        for (qint64 pid : echoProcesses())
            ::kill(pid_t(pid), SIGKILL);
        QTRY_VERIFY(echoProcesses().isEmpty());
        const QString took = m_root.filePath(QStringLiteral("server-took.bin"));
        const QString sent = m_root.filePath(QStringLiteral("server-sent.bin"));
        qint64 server = 0;
        QVERIFY(QProcess::startDetached(QStringLiteral("ip"),
                                        {QStringLiteral("netns"), QStringLiteral("exec"), m_sandbox.nodeNs(),
                                         QStringLiteral("python3"), QStringLiteral("-c"),
                                         QString::fromLatin1(kModbusServer), took, sent},
                                        QString(), &server));
        m_echoPids << server;
        QTRY_VERIFY(!echoProcesses().isEmpty());

        const CliRun added = cli({QStringLiteral("vcom"), QStringLiteral("add"), QStringLiteral("VL-GW-1001")});
        QVERIFY2(added.rc == 0, qPrintable(added.err));
        const QString com = QStringLiteral("COM3");
        const QString comLink = m_vcomDir + QLatin1Char('/') + com;
        for (const auto &record : vcom_directory::readRecords(m_vcomDir.toStdString()))
            m_pairPids << record.pid;
        const QString frame = mapping(com).value(QStringLiteral("frame")).toString();
        QVERIFY2(modbus::LineFormat::parse(frame.toStdString()), qPrintable(frame));
        m_host.setProcessEnvironment(environment());
        m_host.start(QStringLiteral(VELMORA_BINARY_DIR "/cli/velmora-cli"),
                     {QStringLiteral("vcom"), QStringLiteral("run")});
        QVERIFY(m_host.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(mapping(com).value(QStringLiteral("state")).toString() == u"running", 30000);

        // Not hosted: a trace of a COM nobody runs fails with a message.
        const CliRun unknown = cli({QStringLiteral("vcom"), QStringLiteral("trace"), QStringLiteral("COM99")});
        QCOMPARE(unknown.rc, 1);
        QVERIFY2(unknown.err.contains(QStringLiteral("没有这个 COM 口：COM99")), qPrintable(unknown.err));

        const QString savedPath = m_root.filePath(QStringLiteral("trace.txt"));
        QProcess bytesTrace, framesTrace;
        bytesTrace.setProcessEnvironment(environment());
        bytesTrace.setStandardOutputFile(savedPath);
        framesTrace.setProcessEnvironment(environment());
        const QString cliPath = QStringLiteral(VELMORA_BINARY_DIR "/cli/velmora-cli");
        bytesTrace.start(cliPath, {QStringLiteral("--verbose"), QStringLiteral("vcom"), QStringLiteral("trace"), com});
        framesTrace.start(cliPath, {QStringLiteral("--verbose"), QStringLiteral("vcom"), QStringLiteral("trace"), com,
                                    QStringLiteral("--modbus"), QStringLiteral("--json")});
        QByteArray bytesErr, framesErr, framesOut;
        const auto started = [](QProcess &p, QByteArray &err) {
            p.waitForReadyRead(100);
            err += p.readAllStandardError();
            return err.contains("trace of \"COM3\" started");
        };
        QTRY_VERIFY_WITH_TIMEOUT(started(bytesTrace, bytesErr), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(started(framesTrace, framesErr), 20000);

        // Register references are 0-based (-0); one round each, 2 s for the reply.
        const QStringList common{QStringLiteral("-m"), QStringLiteral("rtu"), QStringLiteral("-a"), QStringLiteral("1"),
                                 QStringLiteral("-0"), QStringLiteral("-1"),  QStringLiteral("-o"), QStringLiteral("2"),
                                 QStringLiteral("-t"), QStringLiteral("4")};
        QString out;
        QCOMPARE(run(mbpoll,
                     common + QStringList{QStringLiteral("-r"), QStringLiteral("10"), comLink, QStringLiteral("111"),
                                          QStringLiteral("222"), QStringLiteral("333")},
                     &out),
                 0);
        QCOMPARE(run(mbpoll,
                     common + QStringList{QStringLiteral("-r"), QStringLiteral("20"), comLink, QStringLiteral("4242")},
                     &out),
                 0);
        QCOMPARE(run(mbpoll,
                     common + QStringList{QStringLiteral("-r"), QStringLiteral("10"), QStringLiteral("-c"),
                                          QStringLiteral("3"), comLink},
                     &out),
                 0);
        QVERIFY2(out.contains(QStringLiteral("[10]: \t111")) || out.contains(QStringLiteral("111")), qPrintable(out));
        // Beyond the server's registers: an exception reply (mbpoll fails).
        QVERIFY(run(mbpoll, common + QStringList{QStringLiteral("-r"), QStringLiteral("500"), comLink}, &out) != 0);

        // The decoded trace: four requests, each answered, every CRC right.
        QList<QJsonObject> frames;
        const auto framesSoFar = [&] {
            framesTrace.waitForReadyRead(100);
            framesOut += framesTrace.readAllStandardOutput();
            frames.clear();
            for (const QByteArray &line : framesOut.split('\n'))
                if (!line.isEmpty())
                    frames << QJsonDocument::fromJson(line).object();
            return frames.size();
        };
        QTRY_VERIFY_WITH_TIMEOUT(framesSoFar() >= 8, 20000);
        QCOMPARE(frames.size(), 8);
        const QStringList functions{QStringLiteral("write_multiple_registers"), QStringLiteral("write_single_register"),
                                    QStringLiteral("read_holding_registers"), QStringLiteral("read_holding_registers")};
        for (int i = 0; i < 4; ++i) {
            const QJsonObject request = frames[2 * i], reply = frames[2 * i + 1];
            const QByteArray text = QJsonDocument(request).toJson() + QJsonDocument(reply).toJson();
            QVERIFY2(request.value(QStringLiteral("ok")).toBool() && reply.value(QStringLiteral("ok")).toBool(),
                     text.constData());
            QCOMPARE(request.value(QStringLiteral("kind")).toString(), QStringLiteral("request"));
            QCOMPARE(request.value(QStringLiteral("function_name")).toString(), functions[i]);
            QVERIFY(request.value(QStringLiteral("crc_right")).toBool());
            QVERIFY(reply.value(QStringLiteral("crc_right")).toBool());
            QCOMPARE(reply.value(QStringLiteral("request_id")).toInteger(-1),
                     request.value(QStringLiteral("id")).toInteger());
            QVERIFY(reply.value(QStringLiteral("reply_after_us")).toInteger(-1) >= 0);
        }
        QCOMPARE(frames[0].value(QStringLiteral("start")).toInt(), 10);
        QCOMPARE(frames[0].value(QStringLiteral("values")).toArray(), (QJsonArray{111, 222, 333}));
        QCOMPARE(frames[5].value(QStringLiteral("values")).toArray(), (QJsonArray{111, 222, 333}));
        QCOMPARE(frames[7].value(QStringLiteral("kind")).toString(), QStringLiteral("exception"));
        QCOMPARE(frames[7].value(QStringLiteral("exception_name")).toString(), QStringLiteral("illegal_data_address"));

        // The bytes trace, saved as a file, holds exactly what the server took and sent.
        QFile tookFile(took), sentFile(sent);
        QVERIFY(tookFile.open(QIODevice::ReadOnly) && sentFile.open(QIODevice::ReadOnly));
        const QByteArray serverTook = tookFile.readAll(), serverSent = sentFile.readAll();
        QVERIFY(!serverTook.isEmpty() && !serverSent.isEmpty());
        const auto savedBytes = [&](trace::Direction direction) {
            QFile saved(savedPath);
            if (!saved.open(QIODevice::ReadOnly))
                return QByteArray("unreadable");
            std::vector<trace::Chunk> chunks;
            int bad = 0;
            if (!trace::parseText(saved.readAll().toStdString(), chunks, bad))
                return QByteArray("bad line ") + QByteArray::number(bad);
            QByteArray out;
            for (const trace::Chunk &c : chunks)
                if (c.direction == direction)
                    out.append(reinterpret_cast<const char *>(c.bytes.data()), qsizetype(c.bytes.size()));
            return out;
        };
        QTRY_COMPARE_WITH_TIMEOUT(savedBytes(trace::Direction::FromGateway), serverSent, 10000);
        QCOMPARE(savedBytes(trace::Direction::ToGateway), serverTook);

        // Interrupted: both end with success; the host's bridge ends with the host and a trace
        // that outlives it says so.
        bytesTrace.terminate();
        QVERIFY(bytesTrace.waitForFinished(10000));
        QCOMPARE(bytesTrace.exitCode(), 0);
        m_host.terminate();
        QVERIFY(m_host.waitForFinished(10000));
        QVERIFY(framesTrace.waitForFinished(10000));
        QCOMPARE(framesTrace.exitCode(), 1);
        QVERIFY2(framesTrace.readAllStandardError().contains("转发已结束，跟踪停止"), framesErr.constData());
        const CliRun removed = cli({QStringLiteral("vcom"), QStringLiteral("remove"), com});
        QVERIFY2(removed.rc == 0, qPrintable(removed.err));
    }
};

QTEST_GUILESS_MAIN(VcomCliE2eTest)
#include "tst_vcom_cli_e2e.moc"
