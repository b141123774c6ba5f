// velmora-cli's session commands against the local cloud: sign-in with its second steps, status,
// organizations, switching, sign-out, and what happens with bad input or no cloud.
#include "app/base/velmora_localizations.h"
#include "tests/support/cli_driver.h"
#include "tests/support/devcloud_process.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <functional>

namespace {

const QString kAdmin = QStringLiteral("admin@velmora.demo");
// The number the admin's SMS codes go to; loginAdmin asks the cloud for the last code sent to it.
const QString kAdminPhone = QStringLiteral("13800000001");

// velmora-cli on the local cloud, with quiet logs unless a test asks otherwise.
class Cli {
public:
    // Only a reference to the cloud and the path of the folder are kept, so the DevcloudProcess
    // and the QTemporaryDir behind them must outlive this object.
    Cli(const DevcloudProcess &cloud, const QString &dataDir) : m_cloud(cloud), m_dataDir(dataDir) {}

    // Runs a command. stdinLines are written at once; answers maps a prompt (its Chinese source
    // text, shown in the run's language before ": ") to the line to give when it appears on
    // standard error.
    CliResult run(const QStringList &args, const QStringList &stdinLines = {},
                  const QHash<QString, std::function<QString()>> &answers = {}) const
    {
        // A new driver is built for each run from the fields as they are now, so a change to
        // locale, quietRules or the extra environment counts from the next run on. Tests use this
        // to sign in under one language and look at a later command in another.
        CliDriver driver(m_cloud, m_dataDir);
        driver.setEnv(QStringLiteral("VELMORA_WEB_URL"), m_cloud.baseUrl());
        driver.setEnv(QStringLiteral("VELMORA_LOCALE"), locale);
        // No command of these tests may bring a tunnel up or touch one on this machine: no tunnel
        // service behind the socket they are given.
        driver.setEnv(QStringLiteral("VELMORA_TUNNELD_SOCKET"), m_dataDir + QStringLiteral("/no-tunnel-service.sock"));
        // Nor any interface: a tunnel of another test on this machine is not theirs to see.
        driver.setEnv(QStringLiteral("VELMORA_NET_CLASS_DIR"), m_dataDir);
        // Without the quiet rules the variable is removed, not just left alone, so that a value
        // from elsewhere does not decide what the command logs.
        if (quietRules)
            driver.setEnv(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("*.debug=false;velmora.*.info=false"));
        else
            driver.unsetEnv(QStringLiteral("QT_LOGGING_RULES"));
        // Applied last, so that a test's value wins over the defaults above, such as another
        // VELMORA_WEB_URL.
        for (auto it = m_env.cbegin(); it != m_env.cend(); ++it)
            driver.setEnv(it.key(), it.value());
        QList<CliDriver::Answer> prompts;
        // The command prints its prompts translated, so each Chinese key is translated the same
        // way before it is waited for. The same answers then work in a Chinese and in an English
        // run.
        const VelmoraLocalizations shownAs(VelmoraLocalizations::resolveLocale(locale));
        for (auto it = answers.cbegin(); it != answers.cend(); ++it)
            prompts.append({shownAs.text(it.key()) + QStringLiteral(": "), it.value()});
        return driver.run(args, stdinLines, prompts);
    }

    // Every call starts a run of its own, which matters for a notice that is told only once.
    // Output that is not a JSON object gives an empty object, where a missing value reads as false
    // or as an empty string.
    QJsonObject status() const
    {
        const CliResult r = run({QStringLiteral("status"), QStringLiteral("--json")});
        return QJsonDocument::fromJson(r.out.toUtf8()).object();
    }

    // The password is written to standard input at the start, but the SMS code is looked up only
    // when its prompt appears, because the cloud sends it during the sign-in. The result is
    // returned unchecked; callers test the exit code themselves.
    CliResult loginAdmin() const
    {
        return run(
            {QStringLiteral("login"), kAdmin, QStringLiteral("--password-stdin"), QStringLiteral("--accept-terms")},
            {m_cloud.password()},
            {{QStringLiteral("短信验证码"), [this] { return m_cloud.lastSmsCode(kAdminPhone); }}});
    }

    // Environment values that replace the ones above.
    void setEnv(const QString &name, const QString &value) { m_env.insert(name, value); }

    // Dev controls of the cloud; false when it refused.
    bool dev(const QString &path, const QJsonObject &body) const
    {
        // A refusal is recognised by an "_error" key in the cloud's reply.
        return !m_cloud.dev(QStringLiteral("POST"), path, body).contains(QStringLiteral("_error"));
    }

    // Used both for the command's VELMORA_LOCALE and for translating the prompts to wait for, so
    // the two cannot drift apart.
    QString locale = QStringLiteral("zh_CN");
    bool quietRules = true; // the run's own QT_LOGGING_RULES keeps developer lines out

private:
    const DevcloudProcess &m_cloud;
    QString m_dataDir;
    QHash<QString, QString> m_env;
};

// Builds the body for /_dev/status. The name of the id field depends on the target: an account is
// named under "account", a membership under "id", which is why the key is a parameter.
QJsonObject statusBody(const QString &target, const QString &key, const QString &id, const QString &status)
{
    return QJsonObject{{QStringLiteral("target"), target}, {key, id}, {QStringLiteral("status"), status}};
}

} // namespace

// The tests share one cloud but each makes its own data folder, so no session passes from one to
// the next, while changes on the cloud do. A test that changes an account's standing there has to
// put it back, and one that stops the cloud or needs an untouched one starts its own.
class CliSessionTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void signInStatusSwitchSignOut();
    void consentIsAskedFirst();
    void badInput_data();
    void badInput();
    void plainHttpIsRefused_data();
    void plainHttpIsRefused();
    void authenticatorCode();
    void employeeSteps_data();
    void employeeSteps();
    void offlineStatusKeepsTheSession();
    void helpOfEveryCommand_data();
    void helpOfEveryCommand();
    void developerLinesOnlyWhenAsked_data();
    void developerLinesOnlyWhenAsked();
    void connectTellsTheRevocation_data();
    void connectTellsTheRevocation();
    void preparationProgressInTheRunsLanguage();
    void ownTextsInTheRunsLanguage_data();
    void ownTextsInTheRunsLanguage();

private:
    std::unique_ptr<DevcloudProcess> m_cloud;
};

void CliSessionTest::initTestCase()
{
    m_cloud = std::make_unique<DevcloudProcess>();
    // When this fails Qt Test runs none of the test functions, so they can use m_cloud without
    // checking it.
    QVERIFY2(m_cloud->start(), qPrintable(m_cloud->errorText()));
}

// Follows one session from sign-in to sign-out: personal context, a switch into an organization, a
// refused switch, back to personal, then logged out. Each step relies on the state the one before
// it left in the data folder, and status is read again after each change.
void CliSessionTest::signInStatusSwitchSignOut()
{
    QTemporaryDir data;
    Cli cli(*m_cloud, data.path());
    cli.locale = QStringLiteral("en_US");

    const CliResult login = cli.loginAdmin();
    QVERIFY2(login.exitCode == 0, qPrintable(login.err));
    // The notice shows only the first three and last four digits of the number: 13800000001
    // becomes 138****0001.
    QVERIFY(login.err.contains(QStringLiteral("SMS code sent to 138****0001")));
    QVERIFY2(login.out.startsWith(QStringLiteral("signed in as ") + kAdmin), qPrintable(login.out));
    // The password is never echoed back.
    QVERIFY(!login.err.contains(m_cloud->password()));
    QVERIFY(!login.out.contains(m_cloud->password()));

    QJsonObject s = cli.status();
    QCOMPARE(s.value(QStringLiteral("signedIn")).toBool(), true);
    QCOMPARE(s.value(QStringLiteral("account")).toString(), kAdmin);
    QCOMPARE(s.value(QStringLiteral("userType")).toString(), QStringLiteral("admin"));
    QCOMPARE(s.value(QStringLiteral("role")).toString(), QStringLiteral("admin"));
    // The personal context has an explicit null here. A missing key would be undefined, which does
    // not compare equal to null.
    QCOMPARE(s.value(QStringLiteral("membershipId")), QJsonValue(QJsonValue::Null));
    QVERIFY(!s.value(QStringLiteral("orgName")).toString().isEmpty());
    QVERIFY(s.value(QStringLiteral("plan")).toObject().contains(QStringLiteral("plan_code")));
    QVERIFY(s.value(QStringLiteral("plan")).toObject().contains(QStringLiteral("licensed_devices")));
    QCOMPARE(s.value(QStringLiteral("accessRevokedNotice")), QJsonValue(QJsonValue::Null));
    QVERIFY(s.value(QStringLiteral("tunnel")).toObject().contains(QStringLiteral("status")));
    // The context key is a JSON array in URL-safe base64. It is decoded here so that its parts can
    // be compared one by one instead of as an opaque string.
    const QJsonArray ctx =
        QJsonDocument::fromJson(QByteArray::fromBase64(s.value(QStringLiteral("contextKey")).toString().toLatin1(),
                                                       QByteArray::Base64UrlEncoding))
            .array();
    // The comparison covers the number and order of the parts as well as their values. The extra
    // parentheses are needed because QCOMPARE is a macro and would take the commas inside the
    // braces as separators of its own arguments.
    QCOMPARE(ctx, (QJsonArray{m_cloud->baseUrl(), QStringLiteral("admin"), kAdmin, QStringLiteral("home"),
                              s.value(QStringLiteral("orgName")), QStringLiteral("windows")}));

    // The memberships: one active, one still an invitation.
    const CliResult orgs = cli.run({QStringLiteral("orgs"), QStringLiteral("--json")});
    QCOMPARE(orgs.exitCode, 0);
    const QJsonArray memberships =
        QJsonDocument::fromJson(orgs.out.toUtf8()).object().value(QStringLiteral("memberships")).toArray();
    // The ids are found by status, not written into the test. Either string stays empty when no
    // membership has that status, which the checks after the loop catch before the ids are used.
    QString active;
    QString invited;
    for (const QJsonValue &v : memberships) {
        const QJsonObject m = v.toObject();
        if (m.value(QStringLiteral("status")).toString() == QLatin1String("active"))
            active = m.value(QStringLiteral("id")).toString();
        if (m.value(QStringLiteral("status")).toString() == QLatin1String("invited"))
            invited = m.value(QStringLiteral("id")).toString();
    }
    QVERIFY(!active.isEmpty());
    QVERIFY(!invited.isEmpty());
    const CliResult listed = cli.run({QStringLiteral("orgs")});
    // The asterisk marks the context in use, which is still the personal one right after sign-in.
    QVERIFY(listed.out.contains(QStringLiteral("* personal")));

    const CliResult sw = cli.run({QStringLiteral("switch"), active});
    QVERIFY2(sw.exitCode == 0, qPrintable(sw.err));
    s = cli.status();
    QCOMPARE(s.value(QStringLiteral("membershipId")).toString(), active);
    // The same admin account counts as an employee while it works inside the organization, and as
    // admin again once it is back in the personal context.
    QCOMPARE(s.value(QStringLiteral("userType")).toString(), QStringLiteral("employee"));
    QVERIFY(!s.value(QStringLiteral("orgId")).toString().isEmpty());
    // Kept to show that the refused switch below leaves the context exactly as it was.
    const QString memberContext = s.value(QStringLiteral("contextKey")).toString();

    // An invitation not yet accepted cannot be switched to; the session stays where it was.
    const CliResult refused = cli.run({QStringLiteral("switch"), invited});
    QCOMPARE(refused.exitCode, 1);
    QVERIFY(!refused.err.trimmed().isEmpty());
    QCOMPARE(cli.status().value(QStringLiteral("contextKey")).toString(), memberContext);

    QCOMPARE(cli.run({QStringLiteral("switch"), QStringLiteral("personal")}).exitCode, 0);
    s = cli.status();
    QCOMPARE(s.value(QStringLiteral("membershipId")), QJsonValue(QJsonValue::Null));
    QCOMPARE(s.value(QStringLiteral("userType")).toString(), QStringLiteral("admin"));

    const CliResult out = cli.run({QStringLiteral("logout")});
    QVERIFY2(out.exitCode == 0, qPrintable(out.err));
    s = cli.status();
    // Being signed out is a state that status can report, with user type "none", whereas orgs
    // needs a session and exits with 1.
    QCOMPARE(s.value(QStringLiteral("signedIn")).toBool(), false);
    QCOMPARE(s.value(QStringLiteral("userType")).toString(), QStringLiteral("none"));
    QCOMPARE(cli.run({QStringLiteral("orgs")}).exitCode, 1);
}

void CliSessionTest::consentIsAskedFirst()
{
    // A new data folder holds no consent from an earlier run, so leaving out --accept-terms is
    // what stops this login, although the password is right.
    QTemporaryDir data;
    Cli cli(*m_cloud, data.path());
    const CliResult r =
        cli.run({QStringLiteral("login"), kAdmin, QStringLiteral("--password-stdin")}, {m_cloud->password()});
    QCOMPARE(r.exitCode, 1);
    QVERIFY(r.err.contains(QStringLiteral("请先阅读并同意用户许可协议和隐私政策")));
    // The link is built on VELMORA_WEB_URL, which these runs set to the local cloud's address.
    QVERIFY(r.err.contains(m_cloud->baseUrl() + QStringLiteral("/privacy")));
    // The refused login must not have recorded a consent either.
    QCOMPARE(cli.status().value(QStringLiteral("consent")).toBool(), false);
}

// input holds the lines written to standard input and message a piece of the expected error text.
// Exit code 2 is for arguments the command cannot accept, 1 for a sign-in that was tried and
// failed.
void CliSessionTest::badInput_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    const QString accept = QStringLiteral("--accept-terms");
    const QString stdinFlag = QStringLiteral("--password-stdin");
    QTest::newRow("password as an argument")
        << QStringList{"login", kAdmin, "secret"} << QStringList{} << 2 << "用法：velmora-cli";
    QTest::newRow("no account") << QStringList{"login"} << QStringList{} << 2 << "用法：velmora-cli";
    QTest::newRow("no terminal and no --password-stdin")
        << QStringList{"login", kAdmin, accept} << QStringList{} << 2 << "--password-stdin";
    // A list with one empty string sends an empty line, so the password is read and found empty.
    // The empty list in the rows above sends no line at all.
    QTest::newRow("empty password") << QStringList{"login", kAdmin, stdinFlag, accept} << QStringList{""} << 1
                                    << "请输入账号和密码";
    // The wording is left open: every string contains the empty one, so for this row the check
    // that some error text was printed does the work.
    QTest::newRow("wrong password") << QStringList{"login", kAdmin, stdinFlag, accept}
                                    << QStringList{"not-the-password"} << 1 << "";
    QTest::newRow("switch without target") << QStringList{"switch"} << QStringList{} << 2 << "用法：velmora-cli";
    QTest::newRow("status with junk") << QStringList{"status", "--yaml"} << QStringList{} << 2 << "用法：velmora-cli";
}

void CliSessionTest::badInput()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, input);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QTemporaryDir data;
    Cli cli(*m_cloud, data.path());
    cli.locale = QStringLiteral("zh_CN");
    const CliResult r = cli.run(args, input);
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY(!r.err.trimmed().isEmpty());
    // Whatever the bad input was, no session may come of it.
    QCOMPARE(cli.status().value(QStringLiteral("signedIn")).toBool(), false);
}

// Each row points one address variable at the local cloud under a scheme that must be turned down.
// The upper-case "HTTP" shows that letter case makes no difference, and the empty scheme stands
// for a bare host and port.
void CliSessionTest::plainHttpIsRefused_data()
{
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QStringList>("args");
    const QStringList login{"login", kAdmin, "--password-stdin", "--accept-terms"};
    QTest::newRow("cloud over http, login") << "VELMORA_CLOUD_URL"
                                            << "http" << login;
    QTest::newRow("cloud over http, status") << "VELMORA_CLOUD_URL"
                                             << "HTTP" << QStringList{"status"};
    QTest::newRow("web site over http") << "VELMORA_WEB_URL"
                                        << "http" << login;
    QTest::newRow("cloud without a scheme") << "VELMORA_CLOUD_URL"
                                            << "" << login;
}

void CliSessionTest::plainHttpIsRefused()
{
    QFETCH(QString, variable);
    QFETCH(QString, scheme);
    QFETCH(QStringList, args);
    QTemporaryDir data;
    Cli cli(*m_cloud, data.path());
    // The authority is the host and port without the scheme, so the address differs from the
    // working one only in what comes before it.
    const QString hostPort = QUrl(m_cloud->baseUrl()).authority();
    const QString address = scheme.isEmpty() ? hostPort : scheme + QStringLiteral("://") + hostPort;
    // Replaces the value run() would use, since these entries are applied after its own.
    cli.setEnv(variable, address);
    // The password is supplied to every row, status included, so a refusal cannot be put down to
    // missing input.
    const CliResult r = cli.run(args, {m_cloud->password()});
    QCOMPARE(r.exitCode, 1);
    // The message has to repeat the address just as it was given, with "HTTP" still in capitals.
    QVERIFY2(r.err.contains(QStringLiteral("服务地址必须以 https:// 开头：") + address), qPrintable(r.err));
}

// This account has an authenticator as a second step. Answers are ready for its code and for an
// SMS code; each is fetched at the moment its prompt shows, which keeps the time-based code
// current.
void CliSessionTest::authenticatorCode()
{
    QTemporaryDir data;
    Cli cli(*m_cloud, data.path());
    const QString account = QStringLiteral("mfa@velmora.demo");
    const CliResult r = cli.run(
        {QStringLiteral("login"), account, QStringLiteral("--password-stdin"), QStringLiteral("--accept-terms")},
        {m_cloud->password()},
        {{QStringLiteral("动态码（6 位）"), [&] { return m_cloud->totp(account); }},
         {QStringLiteral("短信验证码"), [&] { return m_cloud->lastSmsCode(QStringLiteral("13800000002")); }}});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QVERIFY(r.err.contains(QStringLiteral("请输入验证器上的 6 位动态码")));
    QCOMPARE(cli.status().value(QStringLiteral("account")).toString(), account);
}

void CliSessionTest::employeeSteps_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("phone");   // receives the code
    QTest::addColumn<bool>("bindsPhone"); // the account has none yet and binds this one
    QTest::newRow("SMS to the bound phone") << "demo-employee"
                                            << "13900000001" << false;
    QTest::newRow("phone bound first") << "wang.fang"
                                       << "13900000088" << true;
}

// Signs an employee in, with one more question when the account has no phone yet. The code is
// always looked up under the row's number, whether that was bound before or is being bound in this
// run.
void CliSessionTest::employeeSteps()
{
    QFETCH(QString, account);
    QFETCH(QString, phone);
    QFETCH(bool, bindsPhone);
    QTemporaryDir data;
    Cli cli(*m_cloud, data.path());
    QHash<QString, std::function<QString()>> answers{
        {QStringLiteral("短信验证码"), [&] { return m_cloud->lastSmsCode(phone); }}};
    // The phone prompt gets an answer only in the row that binds one. The lambdas hold references
    // to local variables, which is fine because they are called within the run below.
    if (bindsPhone)
        answers.insert(QStringLiteral("手机号"), [&] { return phone; });
    const CliResult r = cli.run(
        {QStringLiteral("login"), account, QStringLiteral("--password-stdin"), QStringLiteral("--accept-terms")},
        {m_cloud->password()}, answers);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    const QJsonObject s = cli.status();
    QCOMPARE(s.value(QStringLiteral("account")).toString(), account);
    QCOMPARE(s.value(QStringLiteral("userType")).toString(), QStringLiteral("employee"));
    QCOMPARE(s.value(QStringLiteral("role")).toString(), QStringLiteral("employee"));
    QVERIFY(!s.value(QStringLiteral("orgName")).toString().isEmpty());
    // The masked number still ends in the last four digits, so binding 13900000088 has to leave a
    // text ending in "0088".
    if (bindsPhone)
        QVERIFY(s.value(QStringLiteral("phoneMasked")).toString().endsWith(phone.right(4)));
}

void CliSessionTest::offlineStatusKeepsTheSession()
{
    // A cloud of its own, since this test stops it and the tests after it still need the shared
    // one.
    DevcloudProcess cloud;
    QVERIFY2(cloud.start(), qPrintable(cloud.errorText()));
    QTemporaryDir data;
    Cli cli(cloud, data.path());
    const CliResult login = cli.loginAdmin();
    QVERIFY2(login.exitCode == 0, qPrintable(login.err));
    // Read while the cloud still answers, to be compared with what the command reports from its
    // own data once the cloud is gone.
    const QJsonObject online = cli.status();
    cloud.stop();
    const QJsonObject offline = cli.status();
    // Losing the cloud must not count as being signed out: session, context and plan all stay as
    // they were.
    QCOMPARE(offline.value(QStringLiteral("signedIn")).toBool(), true);
    QCOMPARE(offline.value(QStringLiteral("contextKey")), online.value(QStringLiteral("contextKey")));
    QCOMPARE(offline.value(QStringLiteral("plan")), online.value(QStringLiteral("plan")));
    // Commands that need the cloud say so.
    const CliResult orgs = cli.run({QStringLiteral("orgs")});
    QCOMPARE(orgs.exitCode, 1);
    QVERIFY2(orgs.err.contains(QStringLiteral("网络异常，请稍后重试")), qPrintable(orgs.err));
}

// Nine commands get three help rows each, six of them one more for an unknown option, and the
// program's own help makes 34 rows in all. An empty out or err means that nothing may be printed
// on that stream.
void CliSessionTest::helpOfEveryCommand_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    for (const char *command :
         {"version", "translate", "login", "logout", "status", "orgs", "switch", "connect", "disconnect"}) {
        const QString name = QString::fromLatin1(command);
        const QString usage = QStringLiteral("usage: velmora-cli ") + name;
        for (const char *flag : {"--help", "-h"}) {
            QTest::addRow("%s %s", command, flag) << QStringList{name, QString::fromLatin1(flag)} << 0 << usage << "";
        }
        // Among other arguments too.
        QTest::addRow("%s with arguments --help", command) << QStringList{name, "x", "--help"} << 0 << usage << "";
        // These three commands get no row for an unknown option.
        if (name != QLatin1String("translate") && name != QLatin1String("login") && name != QLatin1String("switch"))
            QTest::addRow("%s unknown option", command)
                << QStringList{name, "--bogus"} << 2 << "" << QStringLiteral("usage: velmora-cli ") + name;
    }
    QTest::newRow("help of the program") << QStringList{"--help"} << 0 << "usage: velmora-cli COMMAND"
                                         << "";
}

void CliSessionTest::helpOfEveryCommand()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    // The folder starts empty and this single run is all that uses it, so anything found there
    // afterwards was written by the help request. A call to status() in between would blur that.
    QTemporaryDir data;
    Cli cli(*m_cloud, data.path());
    cli.locale = QStringLiteral("en_US");
    const CliResult r = cli.run(args);
    QCOMPARE(r.exitCode, exitCode);
    if (out.isEmpty())
        QVERIFY2(r.out.isEmpty(), qPrintable(r.out));
    else
        QVERIFY2(r.out.startsWith(out), qPrintable(r.out));
    if (err.isEmpty())
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    else
        QVERIFY2(r.err.contains(err), qPrintable(r.err));
    // Asking for help changes nothing.
    QVERIFY(QDir(data.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

void CliSessionTest::developerLinesOnlyWhenAsked_data()
{
    QTest::addColumn<bool>("verbose");
    QTest::newRow("quiet by default") << false;
    QTest::newRow("--verbose") << true;
}

void CliSessionTest::developerLinesOnlyWhenAsked()
{
    QFETCH(bool, verbose);
    QTemporaryDir data;
    Cli cli(*m_cloud, data.path());
    cli.locale = QStringLiteral("en_US");
    // Takes QT_LOGGING_RULES out of the run, so that --verbose alone decides whether developer
    // lines appear.
    cli.quietRules = false;
    QStringList args{QStringLiteral("login"), kAdmin, QStringLiteral("--password-stdin"),
                     QStringLiteral("--accept-terms")};
    if (verbose)
        args.append(QStringLiteral("--verbose"));
    // A wrong password makes the command call the cloud and then fail, so one run can show both
    // developer lines and a message meant for the person.
    const CliResult r = cli.run(args, {QStringLiteral("not-the-password")});
    QCOMPARE(r.exitCode, 1);
    // Comparing with the flag checks both directions: the lines must be there with --verbose and
    // must be absent without it.
    QCOMPARE(r.err.contains(QStringLiteral("velmora.api:")), verbose);
    // What the person is told comes either way.
    QVERIFY2(r.err.contains(QStringLiteral("Password: ")), qPrintable(r.err));
    QVERIFY2(r.err.contains(QStringLiteral("velmora-cli: ")), qPrintable(r.err));
}

// The two rows differ in what is left afterwards: a suspended account loses its session, while a
// suspended membership only drops the person back to the personal context.
void CliSessionTest::connectTellsTheRevocation_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("notice"); // in English: the run's language
    QTest::addColumn<bool>("signedIn");
    QTest::newRow("account suspended: signed out with the reason")
        << "account"
        << "Your account has been disabled by your organization administrator. Access to corporate network "
           "resources has been revoked and the connection has been closed."
        << false;
    QTest::newRow("membership suspended: back to personal, told before any configuration failure")
        << "membership"
        << "Your membership in this organization has been disabled or removed. Access to this organization's "
           "network resources has been revoked and the connection has been closed."
        << true;
}

// Signs in first, then suspends the account or the membership on the cloud, so that connect is the
// command that finds out. The revocation has to be told in the run's language and must not be
// buried under the errors it causes.
void CliSessionTest::connectTellsTheRevocation()
{
    QFETCH(QString, kind);
    QFETCH(QString, notice);
    QFETCH(bool, signedIn);
    QTemporaryDir data;
    Cli cli(*m_cloud, data.path());
    const QJsonObject reset{{QStringLiteral("phone"), QStringLiteral("13900000001")}};
    QJsonObject suspend;
    QJsonObject restore;
    if (kind == QLatin1String("account")) {
        // The shared cloud has already sent codes to this number in earlier tests, so its SMS
        // state is reset before this sign-in. The other branch does the same for the admin's
        // number.
        QVERIFY(cli.dev(QStringLiteral("/_dev/sms/reset"), reset));
        const QString employee = QStringLiteral("demo-employee");
        const CliResult login = cli.run(
            {QStringLiteral("login"), employee, QStringLiteral("--password-stdin"), QStringLiteral("--accept-terms")},
            {m_cloud->password()},
            {{QStringLiteral("SMS code"), [&] { return m_cloud->lastSmsCode(QStringLiteral("13900000001")); }}});
        QVERIFY2(login.exitCode == 0, qPrintable(login.err));
        suspend =
            statusBody(QStringLiteral("account"), QStringLiteral("account"), employee, QStringLiteral("suspended"));
        restore = statusBody(QStringLiteral("account"), QStringLiteral("account"), employee, QStringLiteral("active"));
    } else {
        QVERIFY(cli.dev(QStringLiteral("/_dev/sms/reset"), QJsonObject{{QStringLiteral("phone"), kAdminPhone}}));
        const CliResult login = cli.loginAdmin();
        QVERIFY2(login.exitCode == 0, qPrintable(login.err));
        const CliResult orgs = cli.run({QStringLiteral("orgs"), QStringLiteral("--json")});
        QString active;
        const QJsonArray list =
            QJsonDocument::fromJson(orgs.out.toUtf8()).object().value(QStringLiteral("memberships")).toArray();
        for (const QJsonValue &v : list) {
            if (v.toObject().value(QStringLiteral("status")).toString() == QLatin1String("active"))
                active = v.toObject().value(QStringLiteral("id")).toString();
        }
        QVERIFY(!active.isEmpty());
        // The membership has to be the context in use before it is suspended, otherwise connect
        // would not be working with the access that is withdrawn.
        QCOMPARE(cli.run({QStringLiteral("switch"), active}).exitCode, 0);
        suspend = statusBody(QStringLiteral("membership"), QStringLiteral("id"), active, QStringLiteral("suspended"));
        restore = statusBody(QStringLiteral("membership"), QStringLiteral("id"), active, QStringLiteral("active"));
    }
    QVERIFY(cli.dev(QStringLiteral("/_dev/status"), suspend));
    // Runs on every way out, including the early return of a failed check, so the shared cloud
    // does not keep the suspension for later tests. It is declared after cli and restore, which it
    // refers to, and so runs before they are destroyed.
    const auto restored = qScopeGuard([&] { cli.dev(QStringLiteral("/_dev/status"), restore); });

    // The commands from here on run in English, so any Chinese looked for below would be text that
    // was passed on untranslated.
    cli.locale = QStringLiteral("en_US");
    const CliResult r = cli.run({QStringLiteral("connect"), QStringLiteral("--accept-disclosure")});
    QCOMPARE(r.exitCode, 1);
    // The notice has to follow the program's prefix directly, which rules out other text put in
    // front of it on that line.
    QVERIFY2(r.err.contains(QStringLiteral("velmora-cli: ") + notice), qPrintable(r.err));
    // The revocation alone: neither Chinese nor the configuration failure that followed from it.
    QVERIFY2(!r.err.contains(QStringLiteral("Failed to get access configuration")), qPrintable(r.err));
    QVERIFY2(!r.err.contains(QStringLiteral("获取接入配置失败")), qPrintable(r.err));
    QVERIFY2(!r.err.contains(QStringLiteral("已失去")), qPrintable(r.err));
    QVERIFY(!r.out.contains(QStringLiteral("connected")));

    // Taken once and kept, because a reading can use up the sign-out reason: the second status
    // call below must already find null. The reason in the JSON is the Chinese source text even
    // though this run is in English.
    const QJsonObject s = cli.status();
    QCOMPARE(s.value(QStringLiteral("signedIn")).toBool(), signedIn);
    if (!signedIn) {
        // The reason is kept for the next command, which tells it once.
        QVERIFY(s.value(QStringLiteral("signedOutReason")).toString().startsWith(QStringLiteral("您的账号已被")));
        QCOMPARE(cli.status().value(QStringLiteral("signedOutReason")), QJsonValue(QJsonValue::Null));
    } else {
        // Still signed in, but no longer in the organization: the membership id is null, as in the
        // personal context.
        QCOMPARE(s.value(QStringLiteral("membershipId")), QJsonValue(QJsonValue::Null));
    }
}

void CliSessionTest::preparationProgressInTheRunsLanguage()
{
    // A cloud of its own: its organization has never had access nodes, so the first configuration
    // waits for them to be prepared.
    DevcloudProcess cloud;
    QVERIFY2(cloud.start(), qPrintable(cloud.errorText()));
    QTemporaryDir data;
    Cli cli(cloud, data.path());
    // Signed in while the locale is still Chinese; only the connect run below is looked at in
    // English.
    const CliResult login = cli.loginAdmin();
    QVERIFY2(login.exitCode == 0, qPrintable(login.err));
    cli.locale = QStringLiteral("en_US");
    // No tunnel comes up here (the run has no tunnel service); the wait before it is what is looked at.
    const CliResult r = cli.run({QStringLiteral("connect"), QStringLiteral("--accept-disclosure")});
    // None of the two access nodes is ready at first, hence "0 / 2". The exit code is not checked,
    // as only the progress text matters here.
    QVERIFY2(r.err.contains(QStringLiteral("Setting up your organization's secure channel: access nodes ready 0 / 2")),
             qPrintable(r.err));
    QVERIFY2(!r.err.contains(QStringLiteral("正在为企业开通")), qPrintable(r.err));
}

// The main function needs just the class declaration above, so it can stand before the last two
// test functions are defined.
QTEST_GUILESS_MAIN(CliSessionTest)
void CliSessionTest::ownTextsInTheRunsLanguage_data()
{
    // Six rows for each of three languages, 18 in all, built from one small table so that every
    // language is held to the same cases.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out"); // the start of standard output, or "" for none
    QTest::addColumn<QString>("err"); // the start of standard error, or "" for none
    // The texts are UTF-8 literals and go through fromUtf8 below. signedOut holds the first two
    // lines that status prints without a session.
    const struct {
        const char *locale;
        const char *usage;
        const char *summary;
        const char *signedOut;
        const char *unknownCommand;
    } languages[] = {
        {"zh_CN", "用法：", "会话、套餐和隧道", "未登录\n隧道：未连接", "velmora-cli: 未知命令“bogus”"},
        {"en_US", "usage: ", "the session, its plan and the tunnel", "not signed in\ntunnel:    disconnected",
         "velmora-cli: unknown command 'bogus'"},
        {"ko_KR", "사용법: ", "세션, 요금제와 터널", "로그인되어 있지 않음\n터널:     연결 안 됨",
         "velmora-cli: 알 수 없는 명령 'bogus'"},
    };
    for (const auto &l : languages) {
        // In English this is "usage: velmora-cli status [--json]" and a line break. The help row
        // adds two spaces and the summary to it; the bad option row expects it on standard error
        // instead.
        const QString usage = QString::fromUtf8(l.usage) + QStringLiteral("velmora-cli status [--json]\n");
        QTest::addRow("%s: help of a command", l.locale)
            << l.locale << QStringList{"status", "--help"} << 0
            << usage + QStringLiteral("  ") + QString::fromUtf8(l.summary) << "";
        // Asking for the status without a session is not an error, so the exit code is 0 and the
        // answer is on standard output.
        QTest::addRow("%s: status signed out", l.locale)
            << l.locale << QStringList{"status"} << 0 << QString::fromUtf8(l.signedOut) << "";
        QTest::addRow("%s: a bad option", l.locale) << l.locale << QStringList{"status", "--yaml"} << 2 << "" << usage;
        QTest::addRow("%s: an unknown command", l.locale)
            << l.locale << QStringList{"bogus"} << 2 << "" << QString::fromUtf8(l.unknownCommand);
        QTest::addRow("%s: a bad serial port verb", l.locale)
            << l.locale << QStringList{"vcom", "bogus"} << 2 << ""
            << QString::fromUtf8(l.usage) + QStringLiteral("velmora-cli vcom list");
        // Only the beginning is given here; the check on every line in the test below covers the
        // language of the rest.
        QTest::addRow("%s: the program's help", l.locale)
            << l.locale << QStringList{"--help"} << 0 << QString::fromUtf8(l.usage) + QStringLiteral("velmora-cli ")
            << "";
    }
}

// The command line's own lines (usage, prompts, states) are in the run's language like the
// notices it passes on, and nothing of another language slips in.
void CliSessionTest::ownTextsInTheRunsLanguage()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    // A new folder holds no session, which the signed-out rows depend on.
    QTemporaryDir data;
    Cli cli(*m_cloud, data.path());
    cli.locale = locale;
    const CliResult r = cli.run(args);
    QCOMPARE(r.exitCode, exitCode);
    // Nothing expected on a stream: nothing there.
    QVERIFY2(out.isEmpty() ? r.out.isEmpty() : r.out.startsWith(out), qPrintable(r.out));
    QVERIFY2(err.isEmpty() ? r.err.isEmpty() : r.err.startsWith(err), qPrintable(r.err));
    // The language rules apply to whatever is printed, so both streams are examined together.
    const QString all = r.out + r.err;
    // Without any output the language checks below would pass with nothing to look at.
    QVERIFY(!all.trimmed().isEmpty());
    // The two ranges cover the common Chinese characters and the Hangul syllables. Being static,
    // the expressions are built once and reused by all rows.
    static const QRegularExpression han(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
    static const QRegularExpression hangul(QStringLiteral("[\\x{ac00}-\\x{d7af}]"));
    const bool zh = locale.startsWith(QLatin1String("zh"));
    const bool ko = locale.startsWith(QLatin1String("ko"));
    // A Chinese run may contain Chinese characters but no Hangul, a Korean run the reverse, and an
    // English run neither.
    QVERIFY2(zh || !all.contains(han), qPrintable(all));
    QVERIFY2(ko || !all.contains(hangul), qPrintable(all));
    // Every line is text in the language, not only the lines looked at above.
    if (zh || ko) {
        // One character of the language is enough for a line, so command names and options may
        // stay in Latin letters: "用法：velmora-cli status [--json]" passes because of its first
        // word. English has no such test, since its letters also appear in the other languages'
        // lines.
        for (const QString &line : all.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            QVERIFY2(line.contains(zh ? han : hangul), qPrintable(line));
    }
}

#include "tst_cli_session.moc"
