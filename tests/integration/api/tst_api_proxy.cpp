// The cloud client behind an HTTP proxy: a real tinyproxy on loopback between the client and a TLS
// server. The system's settings (https_proxy, no_proxy) are followed, VELMORA_PROXY overrides
// them ("direct" or an address with an account), the server's certificate is still checked
// through the CONNECT tunnel, and a proxy that is down, refuses or wants an account gives a text
// that names it, never its password. That a request really went through the proxy is read from
// the proxy's own log.
#include "app/api/api.h"
#include "app/api/api_exception.h"
#include "app/api/api_outcome.h"
#include "app/base/outcome.h"
#include "app/base/velmora_localizations.h"
#include "tests/unit/api/api_test_support.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QString kPassword = u"pr0xy-Secret"_s;

// One tinyproxy process on 127.0.0.1 with a configuration of the test's, gone with this object.
class Tinyproxy {
public:
    explicit Tinyproxy(const QStringList &extraLines = {})
    {
        const QString program = QStandardPaths::findExecutable(u"tinyproxy"_s);
        if (program.isEmpty() || !m_dir.isValid())
            return;
        // The port is found free first; should another program take it meanwhile, tinyproxy ends
        // at once and the next port is tried.
        for (int attempt = 0; attempt < 5 && !m_port; ++attempt) {
            QTcpServer probe;
            if (!probe.listen(QHostAddress::LocalHost))
                return;
            const quint16 port = probe.serverPort();
            probe.close();
            QFile conf(m_dir.filePath(u"tinyproxy.conf"_s));
            if (!conf.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return;
            QStringList lines{u"Port %1"_s.arg(port), u"Listen 127.0.0.1"_s,
                              u"Timeout 30"_s,        u"LogFile \"%1\""_s.arg(logPath()),
                              u"LogLevel Connect"_s,  u"MaxClients 20"_s};
            lines += extraLines;
            conf.write(lines.join(u'\n').toUtf8() + "\n");
            conf.close();
            m_process.setProcessChannelMode(QProcess::MergedChannels);
            m_process.start(program, {u"-d"_s, u"-c"_s, conf.fileName()});
            if (!m_process.waitForStarted())
                return;
            if (listening(port))
                m_port = port;
            else
                stop();
        }
    }
    ~Tinyproxy() { stop(); }

    quint16 port() const { return m_port; }
    QString url(const QString &account = {}) const
    {
        return u"http://"_s + (account.isEmpty() ? QString() : account + u"@"_s) + u"127.0.0.1:%1"_s.arg(m_port);
    }
    QString name() const { return u"127.0.0.1:%1"_s.arg(m_port); }
    // The CONNECT requests the proxy logged for this port.
    int connectsTo(quint16 port) const
    {
        QFile f(logPath());
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        return int(QString::fromUtf8(f.readAll()).count(u"CONNECT 127.0.0.1:%1 "_s.arg(port)));
    }

private:
    QString logPath() const { return m_dir.filePath(u"tinyproxy.log"_s); }

    // Whether tinyproxy accepts connections on port before it ends.
    bool listening(quint16 port)
    {
        for (int i = 0; i < 100 && m_process.state() == QProcess::Running; ++i) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, port);
            if (socket.waitForConnected(1000))
                return true;
            m_process.waitForFinished(50);
        }
        return false;
    }

    void stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(5000)) {
                m_process.kill();
                m_process.waitForFinished();
            }
        }
    }

    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};

// Sets environment variables for the lifetime of this object, and puts the old values back.
class EnvScope {
public:
    EnvScope(std::initializer_list<std::pair<const char *, QString>> values)
    {
        for (const auto &[name, value] : values) {
            m_old.append({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
            qputenv(name, value.toUtf8());
        }
    }
    ~EnvScope()
    {
        for (const auto &[name, value] : m_old) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }

private:
    QList<std::pair<const char *, std::optional<QByteArray>>> m_old;
};

// Every log line of the process while it lives.
class LogCapture {
public:
    LogCapture()
    {
        s_lines = &m_lines;
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &message) {
            if (s_lines)
                s_lines->append(message);
        });
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    QString all() const { return m_lines.join(u'\n'); }

private:
    static inline QStringList *s_lines = nullptr;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

} // namespace

class TstApiProxy : public QObject {
    Q_OBJECT
private:
    api_test::TlsFixture m_cloud;

    // One GET through a client of its own.
    api_test::Outcome<QJsonObject> get(const Settings &settings)
    {
        Api api(settings);
        return api_test::run(api._get(api._v1(u"/echo"_s)));
    }

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(u"tinyproxy"_s).isEmpty())
            QSKIP("tinyproxy is not installed (scripts/setup installs it)");
        QLoggingCategory::setFilterRules(u"velmora.*.debug=true"_s);
        QVERIFY(m_cloud.start());
        m_cloud.server.setResponse(u"/api/v1/echo"_s, TlsTestServer::Response::json({{u"ok"_s, true}}));
        // No proxy of the machine the test runs on may stand in between.
        for (const char *name : {"http_proxy", "https_proxy", "all_proxy", "no_proxy", "HTTP_PROXY", "HTTPS_PROXY",
                                 "ALL_PROXY", "NO_PROXY"})
            qunsetenv(name);
    }

    // Where the request goes for each setting: the proxy (its log has the CONNECT) or direct.
    void route_data()
    {
        QTest::addColumn<QString>("httpsProxy"); // "proxy": the running one, "dead": a closed port
        QTest::addColumn<QString>("noProxy");
        QTest::addColumn<QString>("setting"); // VELMORA_PROXY; "proxy" for the running one
        QTest::addColumn<bool>("throughProxy");
        QTest::newRow("the system's https_proxy") << u"proxy"_s << QString() << QString() << true;
        QTest::newRow("no_proxy names the cloud") << u"proxy"_s << u"localhost,127.0.0.1"_s << QString() << false;
        QTest::newRow("no proxy set") << QString() << QString() << QString() << false;
        QTest::newRow("VELMORA_PROXY over a dead https_proxy") << u"dead"_s << QString() << u"proxy"_s << true;
        QTest::newRow("VELMORA_PROXY over no_proxy") << u"proxy"_s << u"127.0.0.1"_s << u"proxy"_s << true;
        QTest::newRow("direct over a dead https_proxy") << u"dead"_s << QString() << u"direct"_s << false;
    }

    void route()
    {
        QFETCH(QString, httpsProxy);
        QFETCH(QString, noProxy);
        QFETCH(QString, setting);
        QFETCH(bool, throughProxy);
        Tinyproxy proxy;
        QVERIFY(proxy.port());
        const QString dead = u"http://127.0.0.1:1"_s;
        EnvScope env{{"https_proxy", httpsProxy == u"proxy"_s  ? proxy.url()
                                     : httpsProxy == u"dead"_s ? dead
                                                               : QString()},
                     {"no_proxy", noProxy}};
        Settings settings = m_cloud.settings;
        settings.proxy = setting == u"proxy"_s ? proxy.url() : setting;
        const int before = m_cloud.server.requests().size();
        const auto outcome = get(settings);
        QVERIFY2(!outcome.error, qPrintable(failureOf(outcome.error).text));
        QCOMPARE(outcome.value->value(u"ok"_s).toBool(), true);
        QCOMPARE(m_cloud.server.requests().size(), before + 1);
        QCOMPARE(proxy.connectsTo(m_cloud.server.port()), throughProxy ? 1 : 0);
    }

    // The CONNECT tunnel carries TLS end to end: a certificate the client does not trust is
    // refused as it is without a proxy.
    void certificateCheckedThroughTheProxy()
    {
        Tinyproxy proxy;
        QVERIFY(proxy.port());
        Settings settings = m_cloud.settings;
        settings.caFile.clear();
        settings.proxy = proxy.url();
        const auto outcome = get(settings);
        const auto error = api_test::errorAs<NetworkError>(outcome);
        QVERIFY(error);
        QVERIFY(error->tls);
        QCOMPARE(failureOf(outcome.error).kind, FailureKind::tls);
        QCOMPARE(proxy.connectsTo(m_cloud.server.port()), 1);
    }

    void proxyFailures_data()
    {
        QTest::addColumn<QStringList>("conf"); // tinyproxy's lines; {"down"} for no proxy at the port
        QTest::addColumn<QString>("account");  // in VELMORA_PROXY
        QTest::addColumn<QString>("text");     // the Chinese text shown, "%1" the proxy
        QTest::addColumn<QString>("english");  // the same in English
        const QString auth =
            u"代理服务器 %1 要求登录：用户名或密码缺失或不正确（VELMORA_PROXY=http://用户名:密码@主机:端口）"_s;
        const QString refused = u"代理服务器 %1 拒绝了到云服务的连接"_s;
        QTest::newRow("refuses this client") << QStringList{u"Allow 127.0.0.2"_s} << QString() << refused
                                             << u"The proxy server %1 refused the connection to the cloud service"_s;
        QTest::newRow("refuses the cloud's port")
            << QStringList{u"ConnectPort 443"_s} << QString() << refused
            << u"The proxy server %1 refused the connection to the cloud service"_s;
        QTest::newRow("wants an account, none given")
            << QStringList{u"BasicAuth alice "_s + kPassword} << QString() << auth
            << u"The proxy server %1 asks for an account: the user name or password is missing or wrong "
               u"(VELMORA_PROXY=http://user:password@host:port)"_s;
        QTest::newRow("wants an account, wrong password")
            << QStringList{u"BasicAuth alice "_s + kPassword} << u"alice:"_s + kPassword + u"-old"_s << auth
            << u"The proxy server %1 asks for an account: the user name or password is missing or wrong "
               u"(VELMORA_PROXY=http://user:password@host:port)"_s;
        QTest::newRow("down") << QStringList{u"down"_s} << QString() << u"无法连接代理服务器 %1"_s
                              << u"Cannot reach the proxy server %1"_s;
    }

    void proxyFailures()
    {
        QFETCH(QStringList, conf);
        QFETCH(QString, account);
        QFETCH(QString, text);
        QFETCH(QString, english);
        Settings settings = m_cloud.settings;
        QString name;
        std::optional<Tinyproxy> proxy;
        if (conf == QStringList{u"down"_s}) {
            // A port nothing listens on any more.
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            name = u"127.0.0.1:%1"_s.arg(closed.serverPort());
            closed.close();
            settings.proxy = u"http://"_s + name;
        } else {
            proxy.emplace(conf);
            QVERIFY(proxy->port());
            name = proxy->name();
            settings.proxy = proxy->url(account);
        }
        LogCapture log;
        const auto outcome = get(settings);
        QVERIFY(outcome.error);
        const Failure failure = failureOf(outcome.error);
        QCOMPARE(failure.kind, FailureKind::network);
        QCOMPARE(failure.text, text.arg(name));
        QCOMPARE(VelmoraLocalizations(QLocale(u"en"_s)).text(failure.text), english.arg(name));
        QVERIFY2(!log.all().contains(kPassword), qPrintable(log.all()));
        QVERIFY(log.all().contains(u"/echo"_s)); // the request's own lines were captured
    }

    // The right account gets through.
    void account()
    {
        Tinyproxy proxy({u"BasicAuth alice "_s + kPassword});
        QVERIFY(proxy.port());
        Settings settings = m_cloud.settings;
        settings.proxy = proxy.url(u"alice:"_s + kPassword);
        LogCapture log;
        const auto outcome = get(settings);
        QVERIFY2(!outcome.error, qPrintable(failureOf(outcome.error).text));
        // Asked without the account first, then with it.
        QVERIFY(proxy.connectsTo(m_cloud.server.port()) >= 1);
        QVERIFY2(!log.all().contains(kPassword), qPrintable(log.all()));
    }

    // velmora-cli behind a proxy that does not take its account: the reason on standard error,
    // and the password nowhere in what it prints (developer lines included) or writes.
    void commandLine()
    {
        Tinyproxy proxy({u"BasicAuth alice "_s + kPassword});
        QVERIFY(proxy.port());
        QTemporaryDir data;
        QProcess cli;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"VELMORA_DATA_DIR"_s, data.path());
        env.insert(u"VELMORA_LOCALE"_s, u"en_US"_s);
        env.insert(u"VELMORA_CLOUD_URL"_s, m_cloud.settings.cloudBaseUrl);
        env.insert(u"VELMORA_WEB_URL"_s, m_cloud.settings.webUrl);
        env.insert(u"VELMORA_CA_FILE"_s, m_cloud.settings.caFile);
        const QString wrong = kPassword + u"-old"_s;
        env.insert(u"VELMORA_PROXY"_s, proxy.url(u"alice:"_s + wrong));
        env.insert(u"QT_LOGGING_RULES"_s, u"velmora.*.debug=true"_s);
        cli.setProcessEnvironment(env);
        cli.start(QStringLiteral(VELMORA_BINARY_DIR "/cli/velmora-cli"),
                  {u"--verbose"_s, u"login"_s, u"alice"_s, u"--password-stdin"_s, u"--accept-terms"_s});
        cli.write("account-password\n");
        cli.closeWriteChannel();
        QVERIFY(cli.waitForFinished(60000));
        const QString err = QString::fromUtf8(cli.readAllStandardError());
        const QString out = QString::fromUtf8(cli.readAllStandardOutput());
        QVERIFY2(cli.exitStatus() == QProcess::NormalExit && cli.exitCode() == 1, qPrintable(err));
        QVERIFY2(err.contains(u"The proxy server %1 asks for an account"_s.arg(proxy.name())), qPrintable(err));
        QVERIFY2(!(out + err).contains(wrong), qPrintable(out + err));
        QDirIterator files(data.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile f(files.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY2(!f.readAll().contains(wrong.toUtf8()), qPrintable(f.fileName()));
        }
        QVERIFY(proxy.connectsTo(m_cloud.server.port()) >= 1);
    }

    void badSetting_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("shown"); // the address in the message, "" when usable
        QTest::newRow("an address") << u"http://proxy.example:3128"_s << QString();
        QTest::newRow("with an account") << u"http://alice:pw@proxy.example:3128"_s << QString();
        QTest::newRow("direct") << u"direct"_s << QString();
        QTest::newRow("no port") << u"http://proxy.example"_s << u"http://proxy.example"_s;
        QTest::newRow("https") << u"https://proxy.example:3128"_s << u"https://proxy.example:3128"_s;
        QTest::newRow("no scheme") << u"proxy.example:3128"_s << u"proxy.example:3128"_s;
        QTest::newRow("a path") << u"http://proxy.example:3128/x"_s << u"http://proxy.example:3128/x"_s;
        QTest::newRow("a bad one with a password")
            << u"http://alice:pw@proxy.example"_s << u"http://alice:***@proxy.example"_s;
        QTest::newRow("a password with @") << u"alice:p@ss@proxy"_s << u"alice:***@proxy"_s;
    }

    // A VELMORA_PROXY that cannot be used is refused at start, shown without its password.
    void badSetting()
    {
        QFETCH(QString, setting);
        QFETCH(QString, shown);
        Settings settings = m_cloud.settings;
        settings.proxy = setting;
        const auto problem = settings.addressProblem();
        QCOMPARE(bool(problem), !shown.isEmpty());
        if (problem) {
            const QString text = problem->shown([](const QString &t) { return t; });
            QVERIFY2(text.endsWith(u"："_s + shown), qPrintable(text));
            QVERIFY2(!text.contains(u"pw"_s) && !text.contains(u"p@ss"_s), qPrintable(text));
        }
    }
};

QTEST_GUILESS_MAIN(TstApiProxy)
#include "tst_api_proxy.moc"
