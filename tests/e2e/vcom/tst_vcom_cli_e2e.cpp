// A COM port for a gateway's serial service, the whole way through: the local cloud with a real
// access node, `velmora-cli connect`, `vcom add` making a port pair (a keeper), `vcom run` hosting the
// bridge; serial software's bytes (every value 0-255) written to the COM link come back from the
// node's echo service through the tunnel, the counters show them, a restarted echo service is
// reconnected to, and `vcom remove` leaves no pair, link or process behind.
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

#include <csignal>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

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
};

QTEST_GUILESS_MAIN(VcomCliE2eTest)
#include "tst_vcom_cli_e2e.moc"
