// Every client program with all debug lines on (what support asks a user to turn on first): each
// velmora-cli command, and the window program started and quit, ends as it does with quiet logs,
// run after run: no crash at exit, no hang, no sanitizer report. The client log's handler stays
// installed until main() ends, and a message logged during the exit must not reach it once the
// statics it uses are gone.
#include "tests/support/cli_driver.h"
#include "tests/support/devcloud_process.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRuns = 20;
const QString kAdmin = u"admin@velmora.demo"_s;
const QString kAdminPhone = u"13800000001"_s;
const QString kAllDebug = u"*.debug=true"_s;

// What a sanitizer, glibc's heap checks or a failed assertion print when they stop a program.
QString crashReport(const QString &err)
{
    static const QRegularExpression report(
        uR"((ERROR: \w+Sanitizer|runtime error:|WARNING: ThreadSanitizer|double free|free\(\): |corrupted )"
        uR"(|malloc\(\): |ASSERT failure|<killed after))"_s);
    const QRegularExpressionMatch m = report.match(err);
    return m.hasMatch() ? err.mid(std::max<qsizetype>(0, m.capturedStart() - 2000), 6000) : QString();
}

} // namespace

class DebugLoggingExitTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_data.isValid());
        m_cloud = std::make_unique<DevcloudProcess>();
        QVERIFY2(m_cloud->start(), qPrintable(m_cloud->errorText()));
        const CliResult login = signIn(QString());
        QVERIFY2(login.exitCode == 0, qPrintable(login.err));
    }

    void everyCommand_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QList<QStringList>>("before"); // run first, with quiet logs, before each run of args
        QTest::addColumn<bool>("usesServices");         // so that Qt's and the client's debug lines show
        const QList<QStringList> none;
        const QString port = QString::number(m_cloud->port());
        QTest::newRow("no command") << QStringList{} << none << false;
        QTest::newRow("help") << QStringList{"--help"} << none << false;
        QTest::newRow("unknown command") << QStringList{"no-such-command"} << none << false;
        QTest::newRow("usage error") << QStringList{"probe", "tcp"} << none << false;
        QTest::newRow("command help") << QStringList{"status", "--help"} << none << false;
        QTest::newRow("version") << QStringList{"version"} << none << false;
        QTest::newRow("translate") << QStringList{"translate", "--lang", "en", "断开隧道"} << none << false;
        QTest::newRow("login") << QStringList{"login"} << QList<QStringList>{{"logout"}} << true;
        QTest::newRow("logout") << QStringList{"logout"} << QList<QStringList>{{"logout"}, {"login"}} << true;
        QTest::newRow("status, signed out") << QStringList{"status"} << QList<QStringList>{{"logout"}} << true;
        QTest::newRow("status") << QStringList{"status"} << QList<QStringList>{{"logout"}, {"login"}} << true;
        QTest::newRow("status json") << QStringList{"status", "--json"} << none << true;
        QTest::newRow("orgs") << QStringList{"orgs", "--json"} << none << true;
        QTest::newRow("switch") << QStringList{"switch", "personal"} << none << true;
        QTest::newRow("connect") << QStringList{"connect", "--accept-disclosure"} << none << true;
        QTest::newRow("disconnect") << QStringList{"disconnect"} << none << true;
        QTest::newRow("vcom list") << QStringList{"vcom", "list", "--json"} << none << true;
        QTest::newRow("probe") << QStringList{"probe", "tcp", "127.0.0.1", port} << none << false;
        QTest::newRow("doctor") << QStringList{"doctor", "127.0.0.1", port, "--json"} << none << true;
        QTest::newRow("resources") << QStringList{"resources", "--json"} << none << true;
        QTest::newRow("support bundle") << QStringList{"support-bundle", m_data.filePath(u"bundle.zip"_s), "--force"}
                                        << none << true;
    }

    // The command's own exit code, from a run with quiet logs, is what every run with debug lines
    // gives too.
    void everyCommand()
    {
        QFETCH(QStringList, args);
        QFETCH(QList<QStringList>, before);
        QFETCH(bool, usesServices);
        const auto prepare = [&] {
            for (const QStringList &step : before) {
                const CliResult r = run(step, QString());
                if (r.exitCode != 0) {
                    qWarning().noquote() << "before:" << step << "gave" << r.exitCode << r.err.right(2000);
                    return false;
                }
            }
            return true;
        };
        QVERIFY(prepare());
        const CliResult quiet = run(args, QString());
        QVERIFY2(quiet.exitCode >= 0, qPrintable(quiet.err.right(4000)));
        QVERIFY2(crashReport(quiet.err).isEmpty(), qPrintable(crashReport(quiet.err)));
        for (int i = 0; i < kRuns; ++i) {
            QVERIFY(prepare());
            const CliResult r = run(args, kAllDebug);
            QVERIFY2(crashReport(r.err).isEmpty(), qPrintable(u"run %1: "_s.arg(i) + crashReport(r.err)));
            QVERIFY2(r.exitCode == quiet.exitCode,
                     qPrintable(u"run %1 gave %2, with quiet logs %3\n"_s.arg(i).arg(r.exitCode).arg(quiet.exitCode) +
                                r.err.right(4000)));
            // Debug lines were written (through the handler at exit): the client's own categories
            // or Qt's.
            static const QRegularExpression categoryLine(u"^(velmora|qt)\\.[a-z.]+: "_s,
                                                         QRegularExpression::MultilineOption);
            if (usesServices)
                QVERIFY2(r.err.contains(u": D "_s) || r.err.contains(categoryLine), qPrintable(r.err.right(2000)));
        }
    }

    // The window program, signed in, started and quit from a second start with --quit.
    void windowStartAndQuit()
    {
        for (int i = 0; i < kRuns; ++i) {
            QProcess window;
            window.setProcessEnvironment(guiEnvironment());
            window.setProcessChannelMode(QProcess::SeparateChannels);
            window.start(guiProgram(), {});
            QVERIFY(window.waitForStarted(10000));
            QString err;
            // Up once its first frame is drawn (a debug line of its own); the bound only keeps a broken
            // run from hanging.
            const QDeadlineTimer up(60000);
            while (!err.contains(u"first frame shown"_s) && window.state() == QProcess::Running && !up.hasExpired()) {
                window.waitForReadyRead(200);
                err += QString::fromUtf8(window.readAllStandardError());
            }
            QVERIFY2(err.contains(u"first frame shown"_s), qPrintable(err.right(4000)));

            QProcess quit;
            quit.setProcessEnvironment(guiEnvironment());
            quit.start(guiProgram(), {u"--quit"_s});
            QVERIFY(quit.waitForFinished(60000));
            const QString quitErr = QString::fromUtf8(quit.readAllStandardError());
            QVERIFY2(crashReport(quitErr).isEmpty(), qPrintable(crashReport(quitErr)));
            QVERIFY2(quit.exitStatus() == QProcess::NormalExit && quit.exitCode() == 0,
                     qPrintable(quitErr.right(4000)));

            const QDeadlineTimer gone(60000);
            while (window.state() == QProcess::Running && !gone.hasExpired()) {
                window.waitForFinished(200);
                err += QString::fromUtf8(window.readAllStandardError());
            }
            if (window.state() == QProcess::Running) {
                window.kill();
                window.waitForFinished(5000);
                QFAIL(qPrintable(u"run %1: the window program did not end after --quit\n"_s.arg(i) + err.right(4000)));
            }
            err += QString::fromUtf8(window.readAllStandardError());
            QVERIFY2(crashReport(err).isEmpty(), qPrintable(u"run %1: "_s.arg(i) + crashReport(err)));
            QVERIFY2(window.exitStatus() == QProcess::NormalExit && window.exitCode() == 0,
                     qPrintable(u"run %1: exit %2\n"_s.arg(i).arg(window.exitCode()) + err.right(4000)));
        }
    }

private:
    CliResult run(const QStringList &args, const QString &rules) const
    {
        if (args == QStringList{u"login"_s})
            return signIn(rules);
        return driver(rules).run(args, {}, {}, 60000);
    }

    // The device is trusted after the first sign-in, so later ones ask for no SMS code.
    CliResult signIn(const QString &rules) const
    {
        return driver(rules).run({u"login"_s, kAdmin, u"--password-stdin"_s, u"--accept-terms"_s},
                                 {m_cloud->password()},
                                 {{u"短信验证码: "_s, [this] { return m_cloud->lastSmsCode(kAdminPhone); }}}, 60000);
    }

    CliDriver driver(const QString &rules) const
    {
        CliDriver d(*m_cloud, m_data.path());
        d.setEnv(u"VELMORA_WEB_URL"_s, m_cloud->baseUrl());
        // No tunnel service behind the socket: no command here may bring a tunnel up on this machine.
        d.setEnv(u"VELMORA_TUNNELD_SOCKET"_s, m_data.filePath(u"no-tunnel-service.sock"_s));
        if (rules.isEmpty())
            d.setEnv(u"QT_LOGGING_RULES"_s, u"*.debug=false;velmora.*.info=false"_s);
        else
            d.setEnv(u"QT_LOGGING_RULES"_s, rules);
        return d;
    }

    QProcessEnvironment guiEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"VELMORA_CLOUD_URL"_s, m_cloud->baseUrl());
        env.insert(u"VELMORA_WEB_URL"_s, m_cloud->baseUrl());
        env.insert(u"VELMORA_CA_FILE"_s, m_cloud->caFile());
        env.insert(u"VELMORA_DATA_DIR"_s, m_data.path());
        env.insert(u"VELMORA_LOCALE"_s, u"zh_CN"_s);
        env.insert(u"VELMORA_TUNNELD_SOCKET"_s, m_data.filePath(u"no-tunnel-service.sock"_s));
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.insert(u"QT_LOGGING_RULES"_s, kAllDebug);
        return env;
    }

    static QString guiProgram() { return QStringLiteral(VELMORA_BINARY_DIR "/host/velmora"); }

    QTemporaryDir m_data;
    std::unique_ptr<DevcloudProcess> m_cloud;
};

QTEST_GUILESS_MAIN(DebugLoggingExitTest)
#include "tst_debug_logging_exit.moc"
