/*
 * Runs the built velmora-cli as a child process and checks what its probe command prints and which
 * exit code it returns. The TCP cases take a loopback port from a QTcpServer, leave it open or
 * close it, then probe it once for text and once for JSON in the row's language. The input cases
 * expect 1 for a value the command turns down and 2 for a usage error. Every run goes through one
 * helper that reports a crash or a timeout as exit code -1, which no row expects.
 */
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

// velmora-cli probe as a person runs it: against a loopback port the test listens on.
class TstCliProbe : public QObject {
    Q_OBJECT
private:
    struct Run {
        // Stays -1 when the run was killed after the timeout, so such a run cannot match an
        // expected 0, 1 or 2.
        int exitCode = -1;
        QString out;
        QString err;
    };

    Run cli(const QStringList &args, const QString &locale = u"zh_CN"_s)
    {
        QProcess p;
        // Starts from the test's own environment, so search paths still reach the child, and
        // replaces two values.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"VELMORA_DATA_DIR"_s, m_dir.path());
        env.insert(u"VELMORA_LOCALE"_s, locale);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(VELMORA_BINARY_DIR "/cli/velmora-cli"), args);
        // The probes end within their own limits; this only keeps a hung run from hanging the test.
        if (!p.waitForFinished(60000)) {
            p.kill();
            // kill() does not wait, and a QProcess must not be destroyed while its child still
            // runs.
            p.waitForFinished();
            return {};
        }
        // exitCode() means something only after a normal exit, so a crash is mapped to -1.
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }

    QTemporaryDir m_dir;

private slots:
    void printsTcpResults_data()
    {
        QTest::addColumn<bool>("listening");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("shown");
        QTest::newRow("open zh") << true << u"zh_CN"_s << 0 << u"success"_s << u"TCP 连接成功"_s;
        QTest::newRow("open en") << true << u"en_US"_s << 0 << u"success"_s << u"TCP connection succeeded"_s;
        QTest::newRow("refused en") << false << u"en_US"_s << 1 << u"refused"_s << u"Connection refused"_s;
        QTest::newRow("refused ko") << false << u"ko_KR"_s << 1 << u"refused"_s << u"연결이 거부됨"_s;
    }
    void printsTcpResults()
    {
        QFETCH(bool, listening);
        QFETCH(QString, locale);
        QFETCH(int, exitCode);
        QFETCH(QString, status);
        QFETCH(QString, shown);
        QTcpServer server;
        // With no port given the system picks a free one.
        QVERIFY(server.listen(QHostAddress::LocalHost));
        // Read before close(), since serverPort() is 0 once the server stops listening.
        const QString port = QString::number(server.serverPort());
        if (!listening)
            server.close();
        const Run text = cli({u"probe"_s, u"tcp"_s, u"127.0.0.1"_s, port}, locale);
        QCOMPARE(text.exitCode, exitCode);
        QVERIFY2(text.out.startsWith(status + u"  "_s + shown + u"\n"_s), qPrintable(text.out));
        QVERIFY2(text.err.isEmpty(), qPrintable(text.err));

        const Run json = cli({u"probe"_s, u"--json"_s, u"tcp"_s, u"127.0.0.1"_s, port}, locale);
        QCOMPARE(json.exitCode, exitCode);
        const QJsonObject object = QJsonDocument::fromJson(json.out.toUtf8()).object();
        QCOMPARE(object.value(u"kind"_s).toString(), u"tcp"_s);
        QCOMPARE(object.value(u"status"_s).toString(), status);
        // isNull() is false for a missing key, which reads as undefined, so these three must be
        // present and null.
        QVERIFY(object.value(u"statusCode"_s).isNull());
        QVERIFY(object.value(u"sent"_s).isNull());
        QVERIFY(object.value(u"received"_s).isNull());
        QVERIFY(object.value(u"elapsedMs"_s).isDouble());
        QVERIFY(!object.value(u"message"_s).toString().isEmpty());
    }

    void refusesBadInput_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("printed");
        // The "--" ends the options, so "-f" reaches the host check and gives 1, not the usage
        // error 2.
        QTest::newRow("option as host") << QStringList{u"probe"_s, u"ping"_s, u"--"_s, u"-f"_s} << 1
                                        << u"主机名不正确"_s;
        QTest::newRow("account in host") << QStringList{u"probe"_s, u"tcp"_s, u"user@127.0.0.1"_s, u"22"_s} << 1
                                         << u"主机名或端口不正确"_s;
        QTest::newRow("ftp url") << QStringList{u"probe"_s, u"http"_s, u"ftp://127.0.0.1/"_s} << 1
                                 << u"请输入不带账号信息的 http:// 或 https:// 地址"_s;
        QTest::newRow("unknown kind") << QStringList{u"probe"_s, u"udp"_s, u"x"_s} << 2 << u"用法：velmora-cli probe"_s;
        QTest::newRow("missing port") << QStringList{u"probe"_s, u"tcp"_s, u"127.0.0.1"_s} << 2
                                      << u"用法：velmora-cli probe"_s;
    }
    void refusesBadInput()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, printed);
        const Run run = cli(args);
        QCOMPARE(run.exitCode, exitCode);
        // Both streams are joined, so a row does not say which one carries the text.
        QVERIFY2((run.out + run.err).contains(printed), qPrintable(run.out + run.err));
    }

    void helpExitsZero()
    {
        const Run run = cli({u"probe"_s, u"--help"_s});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.contains(u"probe tcp HOST PORT"_s));
    }
};

QTEST_GUILESS_MAIN(TstCliProbe)
#include "tst_cli_probe.moc"
