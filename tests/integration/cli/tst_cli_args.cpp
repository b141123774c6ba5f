// One way of reading a command line for every command: options before and after the command and
// its operands, "--" ending the options (what follows is taken as it is, "--" and "--json"
// included), unknown options refused with the usage, --help and --version. Run against the built
// velmora-cli and velmora, with probes to a port the test listens on; nothing reaches a cloud.
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

Run runProgram(const QString &program, const QStringList &args, const QString &workDir, const QString &dataDir,
               const QString &loggingRules = {}, const QByteArray &input = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"VELMORA_DATA_DIR"_s, dataDir);
    env.insert(u"VELMORA_LOCALE"_s, u"en_US"_s);
    // A cloud nobody answers at: no command of this table may need one.
    env.insert(u"VELMORA_CLOUD_URL"_s, u"https://127.0.0.1:9"_s);
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    if (loggingRules.isEmpty())
        env.remove(u"QT_LOGGING_RULES"_s);
    else
        env.insert(u"QT_LOGGING_RULES"_s, loggingRules);
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(workDir);
    p.start(program, args);
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

class TstCliArgs : public QObject {
    Q_OBJECT
private:
    QTcpServer m_server;
    QTemporaryDir m_dir;

    QString port() const { return QString::number(m_server.serverPort()); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(m_server.listen(QHostAddress::LocalHost));
    }

    void argumentLists_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out"); // what standard output starts with; "" for nothing
        QTest::addColumn<QString>("err"); // what standard error contains; "" for nothing
        const QString version = QStringLiteral(VELMORA_VERSION "\n");
        const QString probeUsage = u"usage: velmora-cli probe"_s;
        const QString json = u"{\"elapsedMs\":"_s;
        const QString p = port();

        QTest::newRow("--version") << QStringList{u"--version"_s} << 0 << version << QString();
        QTest::newRow("--verbose before --version")
            << QStringList{u"--verbose"_s, u"--version"_s} << 0 << version << QString();
        QTest::newRow("the version command") << QStringList{u"version"_s} << 0 << version << QString();
        QTest::newRow("--verbose before the command")
            << QStringList{u"--verbose"_s, u"version"_s} << 0 << version << QString();
        QTest::newRow("--verbose after the command")
            << QStringList{u"version"_s, u"--verbose"_s} << 0 << version << QString();
        QTest::newRow("an operand the command takes none of")
            << QStringList{u"version"_s, u"x"_s} << 2 << QString() << u"usage: velmora-cli version"_s;
        QTest::newRow("an unknown option before the command")
            << QStringList{u"--bogus"_s, u"version"_s} << 2 << QString() << u"velmora-cli: unknown option '--bogus'"_s;
        QTest::newRow("an unknown option after the command")
            << QStringList{u"status"_s, u"--yaml"_s} << 2 << QString() << u"velmora-cli: unknown option '--yaml'"_s;
        QTest::newRow("an unknown short option")
            << QStringList{u"status"_s, u"-x"_s} << 2 << QString() << u"velmora-cli: unknown option '-x'"_s;
        QTest::newRow("an option that takes no value given one")
            << QStringList{u"status"_s, u"--json=yes"_s} << 2 << QString() << u"usage: velmora-cli status"_s;
        QTest::newRow("nothing") << QStringList{} << 2 << QString() << u"usage: velmora-cli COMMAND"_s;

        QTest::newRow("--json before the kind")
            << QStringList{u"probe"_s, u"--json"_s, u"tcp"_s, u"127.0.0.1"_s, p} << 0 << json << QString();
        QTest::newRow("--json between the operands")
            << QStringList{u"probe"_s, u"tcp"_s, u"127.0.0.1"_s, u"--json"_s, p} << 0 << json << QString();
        QTest::newRow("--json at the end")
            << QStringList{u"probe"_s, u"tcp"_s, u"127.0.0.1"_s, p, u"--json"_s} << 0 << json << QString();
        QTest::newRow("--json before the command") << QStringList{u"--json"_s, u"probe"_s, u"tcp"_s, u"127.0.0.1"_s, p}
                                                   << 2 << QString() << u"velmora-cli: unknown option '--json'"_s;
        QTest::newRow("--json after -- is an operand")
            << QStringList{u"probe"_s, u"tcp"_s, u"--"_s, u"127.0.0.1"_s, p, u"--json"_s} << 2 << QString()
            << probeUsage;
        QTest::newRow("operands after --")
            << QStringList{u"probe"_s, u"--json"_s, u"tcp"_s, u"--"_s, u"127.0.0.1"_s, p} << 0 << json << QString();
        QTest::newRow("a second -- is an operand")
            << QStringList{u"probe"_s, u"ping"_s, u"--"_s, u"--"_s} << 1 << u"failed"_s << QString();
        QTest::newRow("an option-like host after --")
            << QStringList{u"probe"_s, u"ping"_s, u"--"_s, u"-f"_s} << 1 << u"failed"_s << QString();
        QTest::newRow("an option-like host without --")
            << QStringList{u"probe"_s, u"ping"_s, u"-f"_s} << 2 << QString() << u"velmora-cli: unknown option '-f'"_s;

        QTest::newRow("a value after its option") << QStringList{u"translate"_s, u"--lang"_s, u"ko"_s, u"未登录"_s} << 0
                                                  << u"로그인되어 있지 않음\n"_s << QString();
        QTest::newRow("a value joined with =")
            << QStringList{u"translate"_s, u"未登录"_s, u"--lang=en"_s} << 0 << u"not signed in\n"_s << QString();
        QTest::newRow("an option's value missing") << QStringList{u"translate"_s, u"未登录"_s, u"--lang"_s} << 2
                                                   << QString() << u"usage: velmora-cli translate"_s;
        QTest::newRow("an option given twice")
            << QStringList{u"translate"_s, u"--lang=en"_s, u"--lang=ko"_s, u"未登录"_s} << 2 << QString()
            << u"usage: velmora-cli translate"_s;
        QTest::newRow("--help after -- is a text")
            << QStringList{u"translate"_s, u"--lang=en"_s, u"--"_s, u"--help"_s} << 0 << u"--help\n"_s << QString();

        QTest::newRow("--help among wrong options")
            << QStringList{u"status"_s, u"--yaml"_s, u"--help"_s} << 0 << u"usage: velmora-cli status"_s << QString();
        QTest::newRow("--help before the command")
            << QStringList{u"--help"_s, u"probe"_s} << 0 << probeUsage << QString();
        QTest::newRow("help COMMAND") << QStringList{u"help"_s, u"probe"_s} << 0 << probeUsage << QString();
        QTest::newRow("-h") << QStringList{u"probe"_s, u"-h"_s} << 0 << probeUsage << QString();
        QTest::newRow("--json only for vcom list")
            << QStringList{u"vcom"_s, u"run"_s, u"--json"_s} << 2 << QString() << u"usage: velmora-cli vcom"_s;
    }

    void argumentLists()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QTemporaryDir data;
        const Run r =
            runProgram(QStringLiteral(VELMORA_BINARY_DIR "/cli/velmora-cli"), args, m_dir.path(), data.path());
        QVERIFY2(r.exitCode == exitCode, qPrintable(QString::number(r.exitCode) + u"\n"_s + r.out + r.err));
        QVERIFY2(out.isEmpty() ? r.out.isEmpty() : r.out.startsWith(out), qPrintable(r.out));
        QVERIFY2(err.isEmpty() ? r.err.isEmpty() : r.err.contains(err), qPrintable(r.err));
        if (out.startsWith(u"{"_s)) {
            const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
            QCOMPARE(o.value(u"kind"_s).toString(), u"tcp"_s);
            QCOMPARE(o.value(u"status"_s).toString(), u"success"_s);
        }
    }

    // A file name that looks like an option is written as named once it follows "--".
    void fileNameAfterDoubleDash()
    {
        QTemporaryDir work;
        QTemporaryDir data;
        const Run r = runProgram(QStringLiteral(VELMORA_BINARY_DIR "/cli/velmora-cli"),
                                 {u"support-bundle"_s, u"--"_s, u"--force"_s}, work.path(), data.path());
        QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
        QVERIFY(QFileInfo(QDir(work.path()).filePath(u"--force"_s)).isFile());
        const Run again = runProgram(QStringLiteral(VELMORA_BINARY_DIR "/cli/velmora-cli"),
                                     {u"support-bundle"_s, u"--"_s, u"--force"_s}, work.path(), data.path());
        QCOMPARE(again.exitCode, 1);
        QVERIFY2(again.err.contains(u"already exists"_s), qPrintable(again.err));
    }

    // With every developer line asked for, Qt still logs as its libraries unload at exit: the
    // program ends with its own exit code, not a crash in the log's handler.
    void everyLogLineUntilTheEnd()
    {
        QTemporaryDir data;
        const Run r = runProgram(QStringLiteral(VELMORA_BINARY_DIR "/cli/velmora-cli"),
                                 {u"login"_s, u"someone"_s, u"--password-stdin"_s, u"--accept-terms"_s}, m_dir.path(),
                                 data.path(), u"*.debug=true"_s, "password\n");
        QVERIFY2(r.exitCode == 1, qPrintable(QString::number(r.exitCode) + u"\n"_s + r.err.right(2000)));
        QVERIFY2(r.err.contains(u"Network error"_s), qPrintable(r.err.right(2000)));
    }

    void windowProgram_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("--version") << QStringList{u"--version"_s} << 0
                                   << QStringLiteral("velmora " VELMORA_VERSION "\n") << QString();
        QTest::newRow("--help") << QStringList{u"--help"_s} << 0 << u"Usage: velmora [--verbose]"_s << QString();
        QTest::newRow("an unknown option")
            << QStringList{u"--bogus"_s} << 2 << QString() << u"velmora: unknown option '--bogus'"_s;
    }

    // velmora answers --version and --help without a window and refuses what it does not know.
    void windowProgram()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QTemporaryDir data;
        const Run r = runProgram(QStringLiteral(VELMORA_BINARY_DIR "/host/velmora"), args, m_dir.path(), data.path());
        QVERIFY2(r.exitCode == exitCode, qPrintable(QString::number(r.exitCode) + u"\n"_s + r.out + r.err));
        QVERIFY2(out.isEmpty() ? r.out.isEmpty() : r.out.startsWith(out), qPrintable(r.out));
        QVERIFY2(err.isEmpty() ? r.err.isEmpty() : r.err.contains(err), qPrintable(r.err));
    }
};

QTEST_GUILESS_MAIN(TstCliArgs)
#include "tst_cli_args.moc"
