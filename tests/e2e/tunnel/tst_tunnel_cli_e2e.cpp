// The whole way through, as a person at a terminal goes it: the tunnel service running as root,
// the local cloud managing a real access node, `velmora-cli login` and `connect` run as an
// unprivileged member of the service's group, bytes to the gateway services through the tunnel,
// `status --json` from later runs, `disconnect`, a user outside the group refused, a second member
// unable to end the first one's tunnel, the service killed and started again, and afterwards
// nothing left: no interface, route, rule or record, and no secret in any log or file.
#include "tests/support/cli_driver.h"
#include "tests/support/devcloud_process.h"
#include "tests/support/netns_sandbox.h"
#include "tests/support/tunnel_testbed.h"
#include "tests/support/tunneld_process.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstring>
#include <fstream>
#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString kTunnel = QStringLiteral("VelmoraTunnel");
const QString kDenied = QStringLiteral("VPN 权限未授予，请允许后重试");
const QString kInUse = QStringLiteral("隧道正由本机的另一位用户使用，只有该用户或管理员可以断开或更换它。");
// The service's group, two members of it and a user outside it; no user database entry is needed.
constexpr gid_t kGroup = 61400;
constexpr uid_t kMember = 61401;
constexpr uid_t kSecondMember = 61402;
constexpr uid_t kOutsider = 61403;

// Runs a program with the credentials of uid: in the service's group, or with no group at all.
QStringList asUser(uid_t uid, bool member)
{
    QStringList w{QStringLiteral("setpriv"), QStringLiteral("--reuid=%1").arg(uid),
                  QStringLiteral("--regid=%1").arg(uid)};
    w << (member ? QStringLiteral("--groups=%1").arg(kGroup) : QStringLiteral("--clear-groups"));
    return w;
}

const QString kNoAnswer =
    QStringLiteral("未收到网关响应，连接未建立。请检查网络，或查看安全软件、防火墙是否拦截了沃岚通。");

// Connections to the service held by a process of another user (a member of the service's group),
// as any local program could hold them: each says hello and then stays silent, or streams bytes
// without a line end. The process ends with the object.
class HeldPeers {
public:
    enum class Mode { silent, stream };

    HeldPeers(const QString &socket, uid_t uid, int count, Mode mode)
    {
        // Everything the child needs is made before the fork: it only makes system calls.
        const QByteArray hello = TunneldPeer::hello();
        // Large writes into a large send buffer: the stream keeps ahead of the service's reads.
        const QByteArray chunk(1024 * 1024, 'x');
        const QByteArray path = socket.toLocal8Bit();
        count = std::min(count, kMaxHeld);
        int ready[2];
        int hold[2];
        if (::pipe(ready) != 0 || ::pipe(hold) != 0)
            return;
        m_child = ::fork();
        if (m_child == 0) {
            ::close(ready[0]);
            ::close(hold[1]);
            const gid_t groups[] = {kGroup};
            if (::setgroups(1, groups) != 0 || ::setresgid(uid, uid, uid) != 0 || ::setresuid(uid, uid, uid) != 0)
                ::_exit(3);
            int counts[2] = {0, 0}; // greeted, closed by the service
            int fds[kMaxHeld];
            int open = 0;
            for (int i = 0; i < count; ++i) {
                const int fd = connectTo(path);
                if (fd < 0)
                    continue;
                fds[open++] = fd;
                const int sendBuffer = 8 * 1024 * 1024;
                ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof(sendBuffer));
                ::send(fd, hello.constData(), static_cast<size_t>(hello.size()), MSG_NOSIGNAL);
                // A stream follows its hello at once, in the same buffers as the hello.
                if (mode == Mode::stream)
                    continue;
                // The hello's reply (or the refusal) before the next connection.
                char buf[512];
                const ssize_t n = ::recv(fd, buf, sizeof(buf), 0);
                static const char kOk[] = "\"ok\":true";
                if (n > 0 && ::memmem(buf, static_cast<size_t>(n), kOk, sizeof(kOk) - 1))
                    ++counts[0];
            }
            if (mode == Mode::stream) {
                // 64 MiB each without a line end, until the service closes the connection.
                for (int i = 0; i < open; ++i) {
                    long long sent = 0;
                    while (sent < kStreamBytes) {
                        const ssize_t n =
                            ::send(fds[i], chunk.constData(), static_cast<size_t>(chunk.size()), MSG_NOSIGNAL);
                        if (n <= 0)
                            break;
                        sent += n;
                    }
                    if (sent < kStreamBytes)
                        ++counts[1];
                }
            }
            if (::write(ready[1], counts, sizeof(counts)) != sizeof(counts))
                ::_exit(4);
            char c;
            while (::read(hold[0], &c, 1) > 0) {
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(hold[0]);
        m_hold = hold[1];
        int counts[2] = {-1, -1};
        if (::read(ready[0], counts, sizeof(counts)) == sizeof(counts)) {
            m_greeted = counts[0];
            m_closed = counts[1];
        }
        ::close(ready[0]);
    }

    ~HeldPeers()
    {
        if (m_hold >= 0)
            ::close(m_hold);
        if (m_child > 0)
            ::waitpid(m_child, nullptr, 0);
    }

    HeldPeers(const HeldPeers &) = delete;
    HeldPeers &operator=(const HeldPeers &) = delete;

    // Connections the service greeted (not counted when streaming), and (streaming) connections
    // it closed before 64 MiB.
    int greeted() const { return m_greeted; }
    int closedEarly() const { return m_closed; }

private:
    static constexpr int kMaxHeld = 64;
    static constexpr long long kStreamBytes = 64ll * 1024 * 1024;

    static int connectTo(const QByteArray &p)
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::memcpy(addr.sun_path, p.constData(), std::min(sizeof(addr.sun_path) - 1, size_t(p.size())));
        if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)) == 0)
            return fd;
        if (fd >= 0)
            ::close(fd);
        return -1;
    }

    pid_t m_child = -1;
    int m_hold = -1;
    int m_greeted = -1;
    int m_closed = -1;
};

// The resident memory of a process, in KiB (0 when it cannot be read).
qint64 residentKiB(qint64 pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stoll(line.substr(6));
    }
    return 0;
}

QByteArray exchange(const QString &host, quint16 port, const QByteArray &data)
{
    QTcpSocket s;
    s.connectToHost(host, port);
    if (!s.waitForConnected(5000))
        return "no connection: " + s.errorString().toUtf8();
    s.write(data);
    QByteArray got;
    while (s.waitForReadyRead(3000)) {
        got += s.readAll();
        if (got.size() >= data.size() && !data.startsWith("GET "))
            break;
    }
    return got;
}

} // namespace

class TunnelCliE2eTest : public QObject {
    Q_OBJECT

private:
    TunnelTestbed m_bed{QStringLiteral("ce"), kGroup};
    QString m_socket;
    QHash<QString, uid_t> m_owners; // data directory -> the user whose it is
    QStringList m_dataDirs;
    QString m_logs; // everything every velmora-cli run printed

    // Runs velmora-cli, by default as the data directory's owner (a member of the service's
    // group); when it asks for an SMS code, answers with the one the cloud sent to phone. wrapper,
    // when given, is a command line that runs velmora-cli (e.g. as another user).
    CliResult cli(const QString &dataDir, const QStringList &args, const QString &password = {},
                  const QString &phone = {}, int timeoutMs = 90000, const QStringList &wrapper = {})
    {
        CliDriver driver(*m_bed.cloud, dataDir);
        driver.setEnv(QStringLiteral("VELMORA_CA_FILE"), m_bed.caFile);
        driver.setEnv(QStringLiteral("HOME"), dataDir);
        driver.setEnv(QStringLiteral("VELMORA_TUNNELD_SOCKET"), m_socket);
        // Every debug line on, so that the secret check below sees all the client would log.
        driver.setEnv(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("velmora.*=true"));
        driver.setWrapper(wrapper.isEmpty() ? asUser(m_owners.value(dataDir, kMember), true) : wrapper);
        QStringList lines;
        if (!password.isEmpty())
            lines << password;
        QList<CliDriver::Answer> answers;
        if (!phone.isEmpty())
            answers.append(
                {QStringLiteral("短信验证码已发送到"), [this, phone] { return m_bed.cloud->lastSmsCode(phone); }});
        const CliResult r = driver.run(args, lines, answers, timeoutMs);
        m_logs += r.out + r.err;
        return r;
    }

    QJsonObject tunnelStatus(const QString &dataDir)
    {
        const CliResult r = cli(dataDir, {QStringLiteral("status"), QStringLiteral("--json")});
        return QJsonDocument::fromJson(r.out.toUtf8()).object().value(QStringLiteral("tunnel")).toObject();
    }

    QString newDataDir(const QString &name, uid_t owner = kMember)
    {
        const QString dir = m_bed.root.filePath(name);
        QDir().mkpath(dir);
        ::chown(dir.toLocal8Bit().constData(), owner, owner);
        ::chmod(dir.toLocal8Bit().constData(), 0700);
        m_dataDirs << dir;
        m_owners.insert(dir, owner);
        return dir;
    }

    bool signIn(const QString &dataDir, const QString &account, const QString &phone)
    {
        const CliResult r = cli(
            dataDir,
            {QStringLiteral("login"), account, QStringLiteral("--password-stdin"), QStringLiteral("--accept-terms")},
            m_bed.cloud->password(), phone);
        if (r.exitCode != 0)
            qWarning("login %s failed: %s", qPrintable(account), qPrintable(r.err));
        return r.exitCode == 0;
    }

    // A console token of account, signed in on a device the cloud trusts.
    QString consoleToken(const QString &account) const
    {
        const QString device = QStringLiteral("e2e-console");
        m_bed.cloud->dev(QStringLiteral("POST"), QStringLiteral("/_dev/trust-device"),
                         {{QStringLiteral("account"), account}, {QStringLiteral("device_id"), device}});
        const QJsonObject reply = m_bed.cloud->request(
            QStringLiteral("POST"), QStringLiteral("/api/v1/console/login"),
            {{QStringLiteral("email"), account}, {QStringLiteral("password"), m_bed.cloud->password()}}, {}, device);
        return reply.value(QStringLiteral("token")).toString();
    }

    // The id of the organization's rule for the network dst.
    QString ruleId(const QString &token, const QString &dst) const
    {
        const QJsonObject reply =
            m_bed.cloud->request(QStringLiteral("GET"), QStringLiteral("/api/v1/console/acl"), {}, token);
        for (const auto &v : reply.value(QStringLiteral("rules")).toArray()) {
            if (v.toObject().value(QStringLiteral("dst_cidr")).toString() == dst)
                return v.toObject().value(QStringLiteral("id")).toString();
        }
        return {};
    }

    bool setRule(const QString &token, const QString &id, bool enabled) const
    {
        const QJsonObject reply = m_bed.cloud->request(
            QStringLiteral("POST"), QStringLiteral("/api/v1/console/acl/") + id + QStringLiteral("/toggle"),
            {{QStringLiteral("enabled"), enabled}}, token);
        return reply.value(QStringLiteral("ok")).toBool();
    }

    QStringList stateFilesLeft() const
    {
        return QDir(m_bed.service->stateDir())
            .entryList({QStringLiteral("*.conf"), QStringLiteral("*.state.json")}, QDir::Files);
    }

    // Keys held in the secure store file(s) of a data directory.
    static QStringList storeKeys(const QString &dataDir)
    {
        QStringList keys;
        QDirIterator it(dataDir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
            if (o.value(QStringLiteral("format")).toString() == QLatin1String("velmora-secure-store"))
                keys += o.value(QStringLiteral("values")).toObject().keys();
        }
        return keys;
    }

    bool restartService()
    {
        QString error;
        const bool ok = m_bed.service->start(&error);
        if (!ok)
            qWarning("%s", qPrintable(error));
        return ok;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY_TUNNEL_TESTBED_UP(m_bed);
        m_socket = m_bed.service->socketPath();
    }

    // A test that failed half-way may have left its tunnel up: the next one starts from none, so
    // that one failure is reported once and not again by every test after it.
    void cleanup()
    {
        if (!QTest::currentTestFailed())
            return;
        if (!m_bed.service || !m_bed.service->running())
            restartService();
        for (const QString &dir : std::as_const(m_dataDirs))
            cli(dir, {QStringLiteral("disconnect")});
    }

    void cleanupTestCase()
    {
        if (m_bed.service && m_bed.service->running()) {
            for (const QString &dir : std::as_const(m_dataDirs))
                cli(dir, {QStringLiteral("disconnect")});
        }
        QVERIFY_TUNNEL_TESTBED_DOWN(m_bed);
    }

    void employeeConnectsExchangesAndDisconnects()
    {
        const QString data = newDataDir(QStringLiteral("employee"));
        QVERIFY(signIn(data, QStringLiteral("demo-employee"), QStringLiteral("13900000001")));

        const CliResult refused = cli(data, {QStringLiteral("connect")});
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.err.contains(QLatin1String("--accept-disclosure")), qPrintable(refused.err));

        const CliResult up = cli(data, {QStringLiteral("connect"), QStringLiteral("--accept-disclosure")});
        QVERIFY2(up.exitCode == 0, qPrintable(up.err));
        QCOMPARE(up.out.trimmed(), QStringLiteral("已连接"));

        QCOMPARE(exchange(QStringLiteral("10.77.0.10"), 4001, "serial bytes through the tunnel\n"),
                 QByteArray("serial bytes through the tunnel\n"));
        const QByteArray page =
            exchange(QStringLiteral("10.77.0.10"), 80, "GET / HTTP/1.0\r\nHost: 10.77.0.10\r\n\r\n");
        QVERIFY2(page.startsWith("HTTP/1.1 200") && page.contains("Velmora demo gateway"), page.constData());

        // Programs started later find the tunnel up without connecting again.
        for (int run = 0; run < 2; ++run) {
            const QJsonObject t = tunnelStatus(data);
            QCOMPARE(t.value(QStringLiteral("status")).toString(), QStringLiteral("connected"));
            QVERIFY(t.value(QStringLiteral("connectedAt")).isString());
            QVERIFY(t.value(QStringLiteral("lastError")).isNull());
            QCOMPARE(t.value(QStringLiteral("stale")).toBool(true), false);
            QVERIFY(t.value(QStringLiteral("handshakeAgeS")).toInt(-1) >= 0);
        }
        QVERIFY(!NetnsSandbox::leftovers(kTunnel).isEmpty());

        const CliResult down = cli(data, {QStringLiteral("disconnect")});
        QVERIFY2(down.exitCode == 0, qPrintable(down.err));
        QCOMPARE(down.out.trimmed(), QStringLiteral("已断开"));
        QCOMPARE(NetnsSandbox::leftovers(kTunnel), QStringList());
        QCOMPARE(stateFilesLeft(), QStringList());
        QCOMPARE(tunnelStatus(data).value(QStringLiteral("status")).toString(), QStringLiteral("disconnected"));
        // The gateway is out of reach: nothing is sent to it now (with the tunnel down it would leave
        // through this machine's own default route), the kernel is asked how it would route it.
        QProcess route;
        route.start(QStringLiteral("ip"), {QStringLiteral("-o"), QStringLiteral("route"), QStringLiteral("get"),
                                           QStringLiteral("10.77.0.10")});
        QVERIFY(route.waitForFinished(5000));
        QVERIFY(!QString::fromUtf8(route.readAllStandardOutput()).contains(kTunnel));
    }

    void killedServiceAdoptsTheTunnelOrCleansUp()
    {
        const QString data = m_dataDirs.value(0);
        QVERIFY(!data.isEmpty());
        const CliResult up = cli(data, {QStringLiteral("connect")});
        QVERIFY2(up.exitCode == 0, qPrintable(up.err));
        const QString connectedAt = tunnelStatus(data).value(QStringLiteral("connectedAt")).toString();
        QVERIFY(!connectedAt.isEmpty());

        // Killed with the tunnel up and started again: the tunnel, its owner and its start stay.
        m_bed.service->kill();
        QCOMPARE(exchange(QStringLiteral("10.77.0.10"), 4001, "without the service\n"),
                 QByteArray("without the service\n"));
        QVERIFY(restartService());
        QJsonObject t = tunnelStatus(data);
        QCOMPARE(t.value(QStringLiteral("status")).toString(), QStringLiteral("connected"));
        QCOMPARE(t.value(QStringLiteral("connectedAt")).toString(), connectedAt);
        const CliResult down = cli(data, {QStringLiteral("disconnect")});
        QVERIFY2(down.exitCode == 0, qPrintable(down.err));

        // Killed, and the interface went while it was away: the next start removes the rest.
        QCOMPARE(cli(data, {QStringLiteral("connect")}).exitCode, 0);
        m_bed.service->kill();
        QProcess::execute(QStringLiteral("ip"), {QStringLiteral("link"), QStringLiteral("del"), kTunnel});
        QVERIFY(restartService());
        t = tunnelStatus(data);
        QCOMPARE(t.value(QStringLiteral("status")).toString(), QStringLiteral("disconnected"));
        QVERIFY(t.value(QStringLiteral("connectedAt")).isNull());
        QCOMPARE(NetnsSandbox::leftovers(kTunnel), QStringList());
        QCOMPARE(stateFilesLeft(), QStringList());
    }

    void killedServiceLeavesTheTunnelUnknown()
    {
        const QString data = m_dataDirs.value(0);
        QVERIFY(!data.isEmpty());
        QCOMPARE(cli(data, {QStringLiteral("connect")}).exitCode, 0);
        m_bed.service->kill();
        // Still up and carrying traffic: nobody may say it is down.
        QCOMPARE(exchange(QStringLiteral("10.77.0.10"), 4001, "no service\n"), QByteArray("no service\n"));

        const CliResult asked = cli(data, {QStringLiteral("status"), QStringLiteral("--json")});
        const QJsonObject t =
            QJsonDocument::fromJson(asked.out.toUtf8()).object().value(QStringLiteral("tunnel")).toObject();
        QVERIFY2(t.value(QStringLiteral("status")).toString() == QLatin1String("unknown"), qPrintable(asked.out));
        QVERIFY2(t.value(QStringLiteral("lastError")).toString().contains(QLatin1String("velmora-tunneld")),
                 qPrintable(QJsonDocument(t).toJson()));
        const CliResult plain = cli(data, {QStringLiteral("status")});
        QVERIFY2(plain.out.contains(QStringLiteral("隧道：无法确定")), qPrintable(plain.out));
        QVERIFY2(plain.out.contains(QLatin1String("sudo systemctl start velmora-tunneld")), qPrintable(plain.out));

        const CliResult down = cli(data, {QStringLiteral("disconnect")});
        QCOMPARE(down.exitCode, 1);
        QVERIFY2(!down.out.contains(QStringLiteral("已断开")), qPrintable(down.out));
        QVERIFY2(down.err.contains(QStringLiteral("无法确认隧道已断开")), qPrintable(down.err));

        const CliResult out = cli(data, {QStringLiteral("logout")});
        QCOMPARE(out.exitCode, 1);
        QVERIFY2(!out.out.contains(QStringLiteral("已退出登录")), qPrintable(out.out));
        QVERIFY2(out.err.contains(QLatin1String("logout --force")), qPrintable(out.err));
        const auto signedIn = [&] {
            const CliResult r = cli(data, {QStringLiteral("status"), QStringLiteral("--json")});
            return QJsonDocument::fromJson(r.out.toUtf8()).object().value(QStringLiteral("signedIn")).toBool();
        };
        QVERIFY(signedIn());

        // Insisted on: signed out, told that the tunnel may still be up and how to end it.
        const CliResult forced = cli(data, {QStringLiteral("logout"), QStringLiteral("--force")});
        QCOMPARE(forced.exitCode, 1);
        QVERIFY2(forced.err.contains(QStringLiteral("隧道可能仍在运行")), qPrintable(forced.err));
        QVERIFY2(forced.err.contains(QLatin1String("velmora-cli disconnect")), qPrintable(forced.err));
        QVERIFY(!signedIn());
        QCOMPARE(exchange(QStringLiteral("10.77.0.10"), 4001, "still up\n"), QByteArray("still up\n"));

        // What the advice says works: the service back, the tunnel is ended by its owner.
        QVERIFY(restartService());
        const CliResult ended = cli(data, {QStringLiteral("disconnect")});
        QVERIFY2(ended.exitCode == 0, qPrintable(ended.err));
        QCOMPARE(NetnsSandbox::leftovers(kTunnel), QStringList());
        QCOMPARE(stateFilesLeft(), QStringList());
        QVERIFY(signIn(data, QStringLiteral("demo-employee"), QStringLiteral("13900000001")));
    }

    void lostInterfaceIsExplained()
    {
        const QString data = m_dataDirs.value(0);
        QCOMPARE(cli(data, {QStringLiteral("connect")}).exitCode, 0);
        QCOMPARE(QProcess::execute(QStringLiteral("ip"), {QStringLiteral("link"), QStringLiteral("del"), kTunnel}), 0);
        const QJsonObject t = tunnelStatus(data);
        QCOMPARE(t.value(QStringLiteral("status")).toString(), QStringLiteral("disconnected"));
        QVERIFY2(t.value(QStringLiteral("lastError")).toString().contains(QStringLiteral("网卡已不在")),
                 qPrintable(QJsonDocument(t).toJson()));
        const CliResult plain = cli(data, {QStringLiteral("status")});
        QVERIFY2(plain.out.contains(QStringLiteral("网卡已不在")), qPrintable(plain.out));
        QCOMPARE(cli(data, {QStringLiteral("disconnect")}).exitCode, 0);
        QCOMPARE(NetnsSandbox::leftovers(kTunnel), QStringList());
        QCOMPARE(stateFilesLeft(), QStringList());
    }

    void secondMemberCannotEndTheFirstOnesTunnel()
    {
        const QString first = m_dataDirs.value(0);
        const QString second = newDataDir(QStringLiteral("second-member"), kSecondMember);
        QVERIFY(signIn(second, QStringLiteral("xinghe-ops"), QStringLiteral("13900000005")));
        QCOMPARE(cli(first, {QStringLiteral("connect")}).exitCode, 0);

        // Its disconnect ends only its own connection, of which there is none.
        cli(second, {QStringLiteral("disconnect")});
        QCOMPARE(exchange(QStringLiteral("10.77.0.10"), 4001, "after the other's disconnect\n"),
                 QByteArray("after the other's disconnect\n"));
        const CliResult replace = cli(second, {QStringLiteral("connect"), QStringLiteral("--accept-disclosure")});
        QCOMPARE(replace.exitCode, 1);
        QVERIFY2(replace.err.contains(kInUse), qPrintable(replace.err));
        QCOMPARE(exchange(QStringLiteral("10.77.0.10"), 4001, "still the first one's\n"),
                 QByteArray("still the first one's\n"));
        // Another user's tunnel is not shown as this user's connection, nor as no tunnel at all.
        const QJsonObject t = tunnelStatus(second);
        QCOMPARE(t.value(QStringLiteral("status")).toString(), QStringLiteral("disconnected"));
        QCOMPARE(t.value(QStringLiteral("usedByOtherUser")).toBool(), true);
        QVERIFY(t.value(QStringLiteral("handshakeAgeS")).isNull());
        const CliResult plain = cli(second, {QStringLiteral("status")});
        QVERIFY2(plain.out.contains(QStringLiteral("隧道：正由本机的另一位用户使用")), qPrintable(plain.out));

        QCOMPARE(cli(first, {QStringLiteral("disconnect")}).exitCode, 0);
        QCOMPARE(NetnsSandbox::leftovers(kTunnel), QStringList());
        QCOMPARE(stateFilesLeft(), QStringList());
    }

    void oneMemberCannotTakeEveryPeerSlot()
    {
        const QString first = m_dataDirs.value(0);
        const QString second = m_dataDirs.value(1);
        QVERIFY(!second.isEmpty());
        QCOMPARE(cli(first, {QStringLiteral("connect")}).exitCode, 0);
        {
            // 40 idle connections of one member (not the tunnel's owner): only its share is
            // served, and everybody else is still answered, with the truth.
            HeldPeers held(m_socket, kSecondMember, 40, HeldPeers::Mode::silent);
            QVERIFY2(held.greeted() > 0 && held.greeted() <= 8, qPrintable(QString::number(held.greeted())));
            QJsonObject t = tunnelStatus(first);
            QCOMPARE(t.value(QStringLiteral("status")).toString(), QStringLiteral("connected"));
            // A third member holding its share too: the owner still gets its slot.
            HeldPeers more(m_socket, kOutsider + 10, 40, HeldPeers::Mode::silent);
            HeldPeers again(m_socket, kOutsider + 11, 40, HeldPeers::Mode::silent);
            HeldPeers fourth(m_socket, kOutsider + 12, 40, HeldPeers::Mode::silent);
            t = tunnelStatus(first);
            QCOMPARE(t.value(QStringLiteral("status")).toString(), QStringLiteral("connected"));
            {
                // The owner's client may ask two things at once (its state and its handshake):
                // both are served, although every slot of the others is taken.
                HeldPeers ownerPair(m_socket, kMember, 2, HeldPeers::Mode::silent);
                QCOMPARE(ownerPair.greeted(), 2);
            }
            // The member whose share is taken hears that the service is busy, never a tunnel state.
            const CliResult busy = cli(second, {QStringLiteral("status"), QStringLiteral("--json")});
            const QJsonObject b =
                QJsonDocument::fromJson(busy.out.toUtf8()).object().value(QStringLiteral("tunnel")).toObject();
            QCOMPARE(b.value(QStringLiteral("status")).toString(), QStringLiteral("unknown"));
            QCOMPARE(b.value(QStringLiteral("lastError")).toString(), QStringLiteral("隧道服务正忙，请稍后重试。"));
        }
        // Logged once for the burst, not once per refusal.
        QTRY_COMPARE_WITH_TIMEOUT(m_bed.service->log().count(QStringLiteral("turning peers away")), 1, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(m_bed.service->log().contains(QStringLiteral("peers while busy")), 15000);
        QCOMPARE(cli(first, {QStringLiteral("disconnect")}).exitCode, 0);
    }

    void endlessRequestsDoNotGrowTheService()
    {
        const qint64 pid = m_bed.service->pid();
        const qint64 before = residentKiB(pid);
        QVERIFY(before > 0);
        {
            // A hello, then 64 MiB without a line end, on each of four connections.
            HeldPeers streams(m_socket, kMember, 4, HeldPeers::Mode::stream);
            QCOMPARE(streams.closedEarly(), 4);
            const qint64 after = residentKiB(pid);
            qInfo("tunnel service resident memory: %lld KiB before, %lld KiB after four streams", before, after);
            // At most one request's 64 KiB per peer is buffered: far under 8 MiB of growth.
            QVERIFY2(after - before < 8 * 1024, qPrintable(QStringLiteral("%1 -> %2 KiB").arg(before).arg(after)));
        }
        QVERIFY(m_bed.service->running());
        QCOMPARE(tunnelStatus(m_dataDirs.value(0)).value(QStringLiteral("status")).toString(),
                 QStringLiteral("disconnected"));
    }

    void withoutTheServiceConnectSaysHowToStartIt()
    {
        const QString data = m_dataDirs.value(0);
        const QString socket = m_socket;
        m_socket = m_bed.root.filePath(QStringLiteral("no-service.sock"));
        const CliResult r = cli(data, {QStringLiteral("connect")});
        m_socket = socket;
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QLatin1String("sudo systemctl start velmora-tunneld")), qPrintable(r.err));
        QVERIFY2(r.err.contains(QLatin1String("velmora-tunneld serve")), qPrintable(r.err));
        QCOMPARE(NetnsSandbox::leftovers(kTunnel), QStringList());
    }

    void droppedTrafficEndsWithoutGatewayAnswer()
    {
        const QString data = m_dataDirs.value(0);
        QVERIFY(m_bed.sandbox.block(true));
        const CliResult r = cli(data, {QStringLiteral("connect")});
        QVERIFY(m_bed.sandbox.block(false));
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(kNoAnswer), qPrintable(r.err));
        QCOMPARE(NetnsSandbox::leftovers(kTunnel), QStringList());
        QCOMPARE(stateFilesLeft(), QStringList());
    }

    void userOutsideTheGroupIsRefusedAndChangesNothing()
    {
        const QString data = newDataDir(QStringLiteral("outsider"), kOutsider);
        // Signed in with the outsider's own data, then refused by the service alone.
        QVERIFY(cli(data,
                    {QStringLiteral("login"), QStringLiteral("xinghe-ops"), QStringLiteral("--password-stdin"),
                     QStringLiteral("--accept-terms")},
                    m_bed.cloud->password(), QStringLiteral("13900000005"), 90000, asUser(kOutsider, false))
                    .exitCode == 0);
        const CliResult r = cli(data, {QStringLiteral("connect"), QStringLiteral("--accept-disclosure")}, {}, {}, 90000,
                                asUser(kOutsider, false));
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(kDenied), qPrintable(r.err));
        QCOMPARE(NetnsSandbox::leftovers(kTunnel), QStringList());
        QCOMPARE(stateFilesLeft(), QStringList());

        // Nor may it end a member's tunnel.
        const QString member = m_dataDirs.value(0);
        QCOMPARE(cli(member, {QStringLiteral("connect")}).exitCode, 0);
        cli(data, {QStringLiteral("disconnect")}, {}, {}, 90000, asUser(kOutsider, false));
        QCOMPARE(exchange(QStringLiteral("10.77.0.10"), 4001, "untouched\n"), QByteArray("untouched\n"));
        QCOMPARE(cli(member, {QStringLiteral("disconnect")}).exitCode, 0);
        QCOMPARE(NetnsSandbox::leftovers(kTunnel), QStringList());
    }

    void adminConnectsAndTheStoredConfigurationOutlivesTheCloud()
    {
        const QString data = newDataDir(QStringLiteral("admin"));
        QVERIFY(signIn(data, QStringLiteral("admin@velmora.demo"), QStringLiteral("13800000001")));
        const CliResult first = cli(data, {QStringLiteral("connect"), QStringLiteral("--accept-disclosure")});
        QVERIFY2(first.exitCode == 0, qPrintable(first.err));
        // The organization restricts 10.77.0.11:502 (TCP): the access node refuses it, while the
        // other gateway's service answers.
        QCOMPARE(exchange(QStringLiteral("10.77.0.10"), 4001, "allowed\n"), QByteArray("allowed\n"));
        QVERIFY(exchange(QStringLiteral("10.77.0.11"), 502, "modbus frame\n").startsWith("no connection"));
        // Switched off in the console, the rule no longer holds; switched on, it holds again.
        const QString token = consoleToken(QStringLiteral("admin@velmora.demo"));
        QVERIFY(!token.isEmpty());
        const QString rule = ruleId(token, QStringLiteral("10.77.0.11/32"));
        QVERIFY(!rule.isEmpty());
        QVERIFY(setRule(token, rule, false));
        QCOMPARE(exchange(QStringLiteral("10.77.0.11"), 502, "modbus frame\n"), QByteArray("modbus frame\n"));
        QVERIFY(setRule(token, rule, true));
        QVERIFY(exchange(QStringLiteral("10.77.0.11"), 502, "modbus frame\n").startsWith("no connection"));
        QCOMPARE(cli(data, {QStringLiteral("disconnect")}).exitCode, 0);

        m_bed.cloud->stop();
        const CliResult offline = cli(data, {QStringLiteral("connect")});
        const bool restarted = m_bed.cloud->restart();
        QVERIFY2(offline.exitCode == 0, qPrintable(offline.err));
        QCOMPARE(exchange(QStringLiteral("10.77.0.10"), 4001, "still reachable\n"), QByteArray("still reachable\n"));
        QCOMPARE(cli(data, {QStringLiteral("disconnect")}).exitCode, 0);
        QVERIFY2(restarted, qPrintable(m_bed.cloud->errorText()));
        QCOMPARE(NetnsSandbox::leftovers(kTunnel), QStringList());
        QCOMPARE(stateFilesLeft(), QStringList());
    }

    void suspendedAccountNoLongerConnects()
    {
        const QString data = newDataDir(QStringLiteral("revoked"));
        QVERIFY(signIn(data, QStringLiteral("zhang.wei"), QStringLiteral("13800000001")));
        QCOMPARE(cli(data, {QStringLiteral("connect"), QStringLiteral("--accept-disclosure")}).exitCode, 0);
        QCOMPARE(cli(data, {QStringLiteral("disconnect")}).exitCode, 0);

        const QJsonObject suspended = m_bed.cloud->dev(QStringLiteral("POST"), QStringLiteral("/status"),
                                                       {{QStringLiteral("target"), QStringLiteral("account")},
                                                        {QStringLiteral("account"), QStringLiteral("zhang.wei")},
                                                        {QStringLiteral("status"), QStringLiteral("suspended")}});
        QVERIFY2(!suspended.contains(QStringLiteral("_error")), qPrintable(QJsonDocument(suspended).toJson()));
        // The cached configuration would still bring the tunnel up; the session check must stop it.
        QVERIFY(!storeKeys(data).filter(QStringLiteral("velmora_emp_conf_")).isEmpty());
        const CliResult r = cli(data, {QStringLiteral("connect")});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(!r.err.trimmed().isEmpty());
        QVERIFY(!r.out.contains(QStringLiteral("已连接")));
        QCOMPARE(NetnsSandbox::leftovers(kTunnel), QStringList());
        QCOMPARE(stateFilesLeft(), QStringList());
    }

    void noSecretInLogsOrFiles()
    {
        QVERIFY(!m_dataDirs.isEmpty());
        QStringList secrets;
        QStringList storeFiles;
        for (const QString &dir : std::as_const(m_dataDirs)) {
            QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                QFile f(path);
                QVERIFY(f.open(QIODevice::ReadOnly));
                const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
                if (o.value(QStringLiteral("format")).toString() != QLatin1String("velmora-secure-store"))
                    continue;
                storeFiles << path;
                struct stat st {};
                QCOMPARE(::stat(path.toLocal8Bit().constData(), &st), 0);
                QCOMPARE(st.st_mode & 0777, 0600u);
                const QJsonObject values = o.value(QStringLiteral("values")).toObject();
                for (auto v = values.begin(); v != values.end(); ++v) {
                    const QString value = QString::fromUtf8(QByteArray::fromBase64(v.value().toString().toLatin1()));
                    if (v.key().startsWith(QLatin1String("vl_priv_")) || v.key().contains(QLatin1String("token")))
                        secrets << value;
                    if (v.key().startsWith(QLatin1String("velmora_conf_")) ||
                        v.key().startsWith(QLatin1String("velmora_emp_conf_")))
                        for (const QString &line : value.split(QLatin1Char('\n')))
                            if (line.startsWith(QLatin1String("PrivateKey")))
                                secrets << line.section(QLatin1Char('='), 1).trimmed() + QLatin1Char('=');
                    if (v.key().startsWith(QLatin1String("velmora_session"))) {
                        const QJsonObject session = QJsonDocument::fromJson(value.toUtf8()).object();
                        for (const QString &side : {QStringLiteral("personal"), QStringLiteral("active")}) {
                            const QJsonObject snap = session.value(side).toObject();
                            for (auto s = snap.begin(); s != snap.end(); ++s)
                                if (s.key().contains(QLatin1String("token")) && s.value().isString())
                                    secrets << s.value().toString();
                        }
                    }
                }
            }
        }
        QVERIFY2(!storeFiles.isEmpty(), "no secure store found");
        secrets.removeAll(QString());
        secrets.removeDuplicates();
        QVERIFY2(secrets.size() >= 3, "expected private keys and tokens in the secure store");

        QStringList scanned;
        auto scan = [&](const QString &name, const QByteArray &bytes) {
            scanned << name;
            const QString text = QString::fromUtf8(bytes);
            for (const QString &secret : std::as_const(secrets))
                QVERIFY2(!text.contains(secret), qPrintable(name + QStringLiteral(" holds a secret")));
            QVERIFY2(!text.contains(QLatin1String("[Interface]")),
                     qPrintable(name + QStringLiteral(" holds a configuration text")));
        };
        scan(QStringLiteral("velmora-cli output"), m_logs.toUtf8());
        const QStringList dirs = QStringList(m_dataDirs) << m_bed.service->folder();
        for (const QString &dir : dirs) {
            QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                if (storeFiles.contains(path))
                    continue;
                QFile f(path);
                QVERIFY(f.open(QIODevice::ReadOnly));
                scan(path, f.readAll());
            }
        }
        QVERIFY(scanned.contains(m_bed.service->logFile()));
    }
};

QTEST_GUILESS_MAIN(TunnelCliE2eTest)
#include "tst_tunnel_cli_e2e.moc"
