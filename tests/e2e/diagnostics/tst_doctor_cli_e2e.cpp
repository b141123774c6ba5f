// `velmora-cli doctor` against the local cloud, the real tunnel service and the access node of the
// test's own namespaces: a run where every link holds, and runs that stop at the tunnel being down,
// a restricted destination, a gateway the cloud reports offline and a refused port, each with its
// advice. Then the support bundle made in that session holds its facts and none of its secrets. The
// client runs as an unprivileged member of the service's group.
#include "tests/support/cli_driver.h"
#include "tests/support/decoded_texts.h"
#include "tests/support/devcloud_process.h"
#include "tests/support/netns_sandbox.h"
#include "tests/support/tunnel_testbed.h"
#include "tests/support/tunneld_process.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The interface name that disconnects() searches for once the tunnel is down.
const QString kTunnel = u"VelmoraTunnel"_s;
// The testbed is set up with this group, and asMember() makes it the client's only supplementary
// group. The client's access to the service rests on it, as its user and primary group are both
// kMember.
constexpr gid_t kGroup = 61410;
constexpr uid_t kMember = 61411;

// The command put in front of the client. Changing user and groups needs root, so the test itself
// has to run as root while the client does not.
QStringList asMember()
{
    return {u"setpriv"_s, u"--reuid=%1"_s.arg(kMember), u"--regid=%1"_s.arg(kMember), u"--groups=%1"_s.arg(kGroup)};
}

// The step names with their states, "session=passed tunnel=failed ...".
QString statesOf(const QJsonObject &report)
{
    // Keeps the order of the report, so a comparison with this string checks the order of the
    // steps as well as their states.
    QStringList out;
    for (const QJsonValue &v : report.value(u"steps"_s).toArray())
        out << v[u"step"_s].toString() + u'=' + v[u"state"_s].toString();
    return out.join(u' ');
}

QJsonObject stepOf(const QJsonObject &report, const QString &name)
{
    // A step that is missing gives an empty object; its fields then read as empty strings or
    // defaults and the caller's comparison fails.
    for (const QJsonValue &v : report.value(u"steps"_s).toArray()) {
        if (v[u"step"_s].toString() == name)
            return v.toObject();
    }
    return {};
}

} // namespace

// The slots share one testbed and one login and run in the order they are declared. Those up to
// lineQualityOfTheWindowProgram() need the tunnel down, everyLinkHoldsForTheWebResource() brings
// it up, and the ones after it rely on that until disconnects() takes it down. A slot that is
// moved or run alone may therefore fail.
class DoctorCliE2eTest : public QObject {
    Q_OBJECT

private:
    TunnelTestbed m_bed{u"dr"_s, kGroup};
    // The client's home and data directory. It stays empty until the testbed is up, which
    // cleanupTestCase() uses to tell whether there can be a session.
    QString m_data;

    // Every call makes a new driver, so what one command leaves for the next is in m_data, the
    // cloud and the service. A phone number is given only for the login, which asks for a code.
    CliResult cli(const QStringList &args, const QString &password = {}, const QString &phone = {})
    {
        CliDriver driver(*m_bed.cloud, m_data);
        driver.setEnv(u"VELMORA_CA_FILE"_s, m_bed.caFile);
        driver.setEnv(u"HOME"_s, m_data);
        driver.setEnv(u"VELMORA_TUNNELD_SOCKET"_s, m_bed.service->socketPath());
        driver.setWrapper(asMember());
        // Every developer line on, so that the client's log (and the bundle) gets all it would log.
        driver.setEnv(u"QT_LOGGING_RULES"_s, u"velmora.*=true"_s);
        // The answer is a function, not a value, because the code exists only after the cloud has
        // sent it: it belongs to the prompt that says so.
        QList<CliDriver::Answer> answers;
        if (!phone.isEmpty())
            answers.append({u"短信验证码已发送到"_s, [this, phone] { return m_bed.cloud->lastSmsCode(phone); }});
        // Without a password the input list is empty, rather than one empty string.
        return driver.run(args, password.isEmpty() ? QStringList{} : QStringList{password}, answers);
    }

    // Runs doctor with --json: its exit code and its report.
    std::pair<int, QJsonObject> doctor(const QStringList &target)
    {
        const CliResult r = cli(QStringList{u"doctor"_s} << target << u"--json"_s);
        const QJsonObject report = QJsonDocument::fromJson(r.out.toUtf8()).object();
        // Output that is not a JSON object parses to an empty one. This only warns, so that the
        // text is in the test log when the caller's comparison fails.
        if (report.isEmpty())
            qWarning("doctor printed no report: %s %s", qPrintable(r.out), qPrintable(r.err));
        return {r.exitCode, report};
    }

    // Sets what the cloud reports about gateway gw-1; the access node is not touched. A reply with
    // "_error" counts as failure.
    bool setGatewayOnline(bool online)
    {
        const QJsonObject reply =
            m_bed.cloud->dev(u"POST"_s, u"/online"_s, {{u"id"_s, u"gw-1"_s}, {u"online"_s, online}});
        return !reply.contains(u"_error"_s);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY_TUNNEL_TESTBED_UP(m_bed);

        m_data = m_bed.root.filePath(u"admin"_s);
        QVERIFY(QDir().mkpath(m_data));
        // The directory was made by root. Without the change of owner the client, running as
        // kMember, could not write its session there.
        QVERIFY(::chown(m_data.toLocal8Bit().constData(), kMember, kMember) == 0);
        QVERIFY(::chmod(m_data.toLocal8Bit().constData(), 0700) == 0);
        // The only login of the run: later commands find the session in m_data.
        const CliResult login = cli({u"login"_s, u"admin@velmora.demo"_s, u"--password-stdin"_s, u"--accept-terms"_s},
                                    m_bed.cloud->password(), u"13800000001"_s);
        QVERIFY2(login.exitCode == 0, qPrintable(login.err));
    }

    void cleanupTestCase()
    {
        // Qt Test calls this even when initTestCase() failed, so the service may not exist and
        // m_data may be empty. The disconnect covers a run in which disconnects() did not get its
        // turn or failed.
        if (m_bed.service && m_bed.service->running() && !m_data.isEmpty())
            cli({u"disconnect"_s});
        QVERIFY_TUNNEL_TESTBED_DOWN(m_bed);
    }

    void tunnelDownStopsAtTheTunnel()
    {
        const auto [rc, report] = doctor({u"res-1"_s});
        QCOMPARE(rc, 1);
        QCOMPARE(report.value(u"brokenStep"_s).toString(), u"tunnel"_s);
        // The first failed step ends the run: the session before it has passed and the five after
        // it are listed as notRun, not left out.
        QCOMPARE(statesOf(report), u"session=passed tunnel=failed handshake=notRun route=notRun gateway=notRun "
                                   u"tcp=notRun http=notRun"_s);
        QCOMPARE(report.value(u"verdict"_s).toString(), u"请先在接入页连接公司网络，连上后再检查。"_s);

        // The person's form says the same in words.
        const CliResult text = cli({u"doctor"_s, u"res-1"_s});
        QCOMPARE(text.exitCode, 1);
        QVERIFY2(text.out.contains(u"结论：请先在接入页连接公司网络，连上后再检查。"_s), qPrintable(text.out));
    }

    // The line's quality as the window program last sampled it: none yet, then its last figures.
    void lineQualityOfTheWindowProgram()
    {
        const QString path = QDir(m_data).filePath(u"line-quality.json"_s);
        QFile::remove(path);
        CliResult text = cli({u"doctor"_s, u"res-1"_s});
        QVERIFY2(text.out.contains(u"线路质量：没有记录（客户端运行并有 COM 口时才测量）"_s), qPrintable(text.out));
        {
            // The inner block closes the file, and so flushes it, before the client reads it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(R"j({"target":"总部网关 (10.77.0.10:4001)","samples":[)j"
                       R"j({"at":"2027-01-04T10:00:00.000Z","rtt_ms":40,"handshake_age_s":12},)j"
                       R"j({"at":"2027-01-04T10:00:20.000Z","rtt_ms":37,"handshake_age_s":32}]})j");
        }
        // Written by root, so it is handed to the client's user like a file the client made
        // itself.
        QVERIFY(::chown(path.toLocal8Bit().constData(), kMember, kMember) == 0);
        text = cli({u"doctor"_s, u"res-1"_s});
        // The figures are those of the second sample, 37 ms and 32 seconds, not the 40 and 12 of
        // the first. Both samples have a round trip, hence two measured and two successful.
        QVERIFY2(text.out.contains(u"线路质量（总部网关 (10.77.0.10:4001)）："_s) &&
                     text.out.contains(u"往返 37 ms · 握手于 32 秒前 · 近一小时 2 次测量，2 次成功"_s),
                 qPrintable(text.out));
        const auto [rc, report] = doctor({u"res-1"_s});
        // The tunnel is still down, so the exit code stays 1 whatever the line quality says.
        QCOMPARE(rc, 1);
        const QJsonObject line = report.value(u"line_quality"_s).toObject();
        QCOMPARE(line.value(u"target"_s).toString(), u"总部网关 (10.77.0.10:4001)"_s);
        QCOMPARE(line.value(u"last"_s).toObject().value(u"rtt_ms"_s).toInt(), 37);
        // Removed so that the made-up samples do not reach the later slots.
        QFile::remove(path);
    }

    void everyLinkHoldsForTheWebResource()
    {
        // The tunnel stays up after this slot; the following ones depend on it.
        const CliResult up = cli({u"connect"_s, u"--accept-disclosure"_s});
        QVERIFY2(up.exitCode == 0, qPrintable(up.err));
        const auto [rc, report] = doctor({u"res-1"_s});
        QVERIFY2(rc == 0, qPrintable(QJsonDocument(report).toJson()));
        QCOMPARE(statesOf(report), u"session=passed tunnel=passed handshake=passed route=passed gateway=passed "
                                   u"tcp=passed http=passed"_s);
        QCOMPARE(report.value(u"target"_s)[u"webUrl"_s].toString(), u"http://10.77.0.10:80/"_s);
        const QJsonObject handshake = stepOf(report, u"handshake"_s);
        QCOMPARE(handshake.value(u"unit"_s).toString(), u"s"_s);
        // The default of -1 makes a missing figure fail, where 0 would pass as a fresh handshake.
        QVERIFY(handshake.value(u"figure"_s).toInt(-1) >= 0 && handshake.value(u"figure"_s).toInt() <= 200);
        QVERIFY(stepOf(report, u"route"_s).value(u"detail"_s).toString().contains(u"10.77.0.0/16"_s));
        QVERIFY(stepOf(report, u"gateway"_s).value(u"detail"_s).toString().contains(u"VL-GW-1001"_s));
        QCOMPARE(stepOf(report, u"http"_s)[u"probe"_s][u"statusCode"_s].toInt(), 200);
        QCOMPARE(stepOf(report, u"tcp"_s).value(u"unit"_s).toString(), u"ms"_s);
    }

    void restrictedDestinationStopsAtTheRoute()
    {
        // The organization blocks TCP 502 of the Modbus gateway, and the access node refuses it.
        const auto [rc, report] = doctor({u"10.77.0.11"_s, u"502"_s});
        QCOMPARE(rc, 1);
        QCOMPARE(report.value(u"brokenStep"_s).toString(), u"route"_s);
        // The detail has to name port and protocol, since the rule blocks this one port and not
        // the host.
        QVERIFY(stepOf(report, u"route"_s).value(u"detail"_s).toString().contains(u"10.77.0.11:502（TCP）"_s));
        QCOMPARE(report.value(u"verdict"_s).toString(), u"企业的访问规则禁止这台电脑访问这个地址，请联系管理员。"_s);
        QCOMPARE(stepOf(report, u"tcp"_s).value(u"state"_s).toString(), u"notRun"_s);

        // Another port of the same host is not blocked: the route passes and the probe decides.
        const auto [other, otherReport] = doctor({u"10.77.0.11"_s, u"80"_s});
        QCOMPARE(other, 1);
        // Port 80 gets past the route step and fails only at the connection, which shows that the
        // rule was matched by port as well as by address.
        QCOMPARE(stepOf(otherReport, u"route"_s).value(u"state"_s).toString(), u"passed"_s);
        QCOMPARE(otherReport.value(u"brokenStep"_s).toString(), u"tcp"_s);
    }

    void offlineGatewayStopsAtTheGateway()
    {
        QVERIFY(setGatewayOnline(false));
        const auto [rc, report] = doctor({u"res-1"_s});
        // Put back online before any result is compared: a failing QCOMPARE returns from the slot
        // at once and would leave the gateway offline for the slots that follow.
        QVERIFY(setGatewayOnline(true));
        QCOMPARE(rc, 1);
        QCOMPARE(report.value(u"brokenStep"_s).toString(), u"gateway"_s);
        QVERIFY(stepOf(report, u"gateway"_s).value(u"detail"_s).toString().contains(u"VL-GW-1001"_s));
        QCOMPARE(report.value(u"verdict"_s).toString(),
                 u"网关离线：请现场人员检查网关的电源和网络，恢复在线后再试。"_s);
        // Only the cloud's report was changed, so this shows that doctor stops on that report
        // without trying the connection.
        QCOMPARE(stepOf(report, u"tcp"_s).value(u"state"_s).toString(), u"notRun"_s);
    }

    void refusedPortStopsAtTheProbe()
    {
        // The host is the one that served the web resource on port 80, so it is reachable and only
        // the port differs.
        const auto [rc, report] = doctor({u"10.77.0.10"_s, u"5999"_s});
        QCOMPARE(rc, 1);
        QCOMPARE(report.value(u"brokenStep"_s).toString(), u"tcp"_s);
        const QJsonObject tcp = stepOf(report, u"tcp"_s);
        QCOMPARE(tcp[u"probe"_s][u"status"_s].toString(), u"refused"_s);
        // A refusal is an answer, so the step has a time even though it failed; -1 stands for a
        // missing figure.
        QVERIFY(tcp.value(u"figure"_s).toInt(-1) >= 0);
        QCOMPARE(report.value(u"verdict"_s).toString(),
                 u"目标有回应，但这个端口没有服务在监听：请核对业务是否已启动、端口是否正确。"_s);
    }

    void supportBundleHoldsNoSecret()
    {
        // Inside m_data, where the client's user may write. The search through m_data further down
        // meets this file too and skips it, as it does not parse as a JSON object.
        const QString path = m_data + u"/bundle.zip"_s;
        const CliResult made = cli({u"support-bundle"_s, path});
        QVERIFY2(made.exitCode == 0, qPrintable(made.err));
        // An existing file is not overwritten without being told to: the command fails and names
        // the option. The third call uses it, and the checks below read the bundle that call made.
        const CliResult again = cli({u"support-bundle"_s, path});
        QCOMPARE(again.exitCode, 1);
        QVERIFY2(again.err.contains(u"--force"_s), qPrintable(again.err));
        QCOMPARE(cli({u"support-bundle"_s, path, u"--force"_s}).exitCode, 0);

        QProcess test;
        test.start(u"unzip"_s, {u"-t"_s, path});
        QVERIFY(test.waitForFinished(30000));
        QVERIFY2(test.exitCode() == 0, test.readAllStandardOutput().constData());
        // Reads one entry through standard output, without unpacking to disk. A missing entry
        // gives empty bytes, which the checks on each of the three entries below turn into a
        // failure.
        const auto entry = [&](const QString &name) {
            QProcess p;
            p.start(u"unzip"_s, {u"-p"_s, path, u"velmora-support/"_s + name});
            p.waitForFinished(30000);
            return p.readAllStandardOutput();
        };
        const QByteArray summaryBytes = entry(u"summary.json"_s);
        const QByteArray diagnostics = entry(u"diagnostics.json"_s);
        const QByteArray log = entry(u"client.log"_s);
        const QJsonObject summary = QJsonDocument::fromJson(summaryBytes).object();
        QCOMPARE(summary[u"client"_s][u"version"_s].toString(), QStringLiteral(VELMORA_VERSION));
        QVERIFY(!summary[u"client"_s][u"platform"_s].toString().isEmpty());
        QCOMPARE(summary[u"session"_s][u"userType"_s].toString(), u"admin"_s);
        // The organization's id is not written into the test; it is taken from the status command,
        // so the two outputs must agree.
        const QJsonObject status = QJsonDocument::fromJson(cli({u"status"_s, u"--json"_s}).out.toUtf8()).object();
        QCOMPARE(summary[u"session"_s][u"orgId"_s], status.value(u"orgId"_s));
        QCOMPARE(summary[u"session"_s][u"orgName"_s].toString(), u"沃岚演示科技"_s);
        QCOMPARE(summary[u"session"_s][u"cloud"_s].toString(), m_bed.cloud->baseUrl());
        QVERIFY(!summary[u"session"_s][u"role"_s].toString().isEmpty());
        // The context key is the account in Base64: nothing derived from the account goes in.
        QVERIFY(!summary[u"session"_s].toObject().contains(u"contextKey"_s));
        // Holds only while the tunnel of everyLinkHoldsForTheWebResource() is still up.
        QCOMPARE(summary[u"tunnel"_s][u"status"_s].toString(), u"connected"_s);
        QVERIFY(summary[u"tunnel"_s][u"handshakeAgeS"_s].toInt(-1) >= 0);
        QVERIFY(QJsonDocument::fromJson(diagnostics)[u"results"_s].toArray().size() >= 5);
        // An empty log would pass the search for secrets without proving anything, so it must hold
        // lines of the client first.
        QVERIFY2(log.contains("velmora."), log.left(2000).constData());

        // Every secret this session holds: the password, the tokens and keys of its store, the
        // configuration text and the phone number.
        QStringList secrets{m_bed.cloud->password(), u"13800000001"_s, u"138****0001"_s};
        // The store is recognised by its "format" field and not by a file name, so every file
        // under m_data is opened, hidden ones included.
        QDirIterator it(m_data, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        bool storeSeen = false;
        while (it.hasNext()) {
            QFile f(it.next());
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
            if (o.value(u"format"_s).toString() != u"velmora-secure-store"_s)
                continue;
            storeSeen = true;
            const QJsonObject values = o.value(u"values"_s).toObject();
            for (auto v = values.begin(); v != values.end(); ++v) {
                // The store keeps each value in Base64; the plain value is what must not turn up
                // in the bundle.
                const QString value = QString::fromUtf8(QByteArray::fromBase64(v.value().toString().toLatin1()));
                if (v.key().startsWith(u"vl_priv_"_s) || v.key().contains(u"token"_s))
                    secrets << value;
                if (v.key().startsWith(u"velmora_conf_"_s)) {
                    // Only the private key is taken from a configuration. section() from field 1
                    // on returns all that follows the first "=", so the padding at the end of the
                    // key is kept.
                    for (const QString &line : value.split(u'\n')) {
                        if (line.startsWith(u"PrivateKey"_s))
                            secrets << line.section(u'=', 1).trimmed();
                    }
                }
                // A session value is JSON itself, with one object for the personal side and one
                // for the active side; each may hold tokens of its own.
                if (v.key().startsWith(u"velmora_session"_s)) {
                    const QJsonObject session = QJsonDocument::fromJson(value.toUtf8()).object();
                    for (const QString &side : {u"personal"_s, u"active"_s}) {
                        const QJsonObject snap = session.value(side).toObject();
                        for (auto s = snap.begin(); s != snap.end(); ++s) {
                            if (s.key().contains(u"token"_s) && s.value().isString())
                                secrets << s.value().toString();
                        }
                    }
                }
            }
        }
        // Without a store the list would hold just the three fixed entries, and the search would
        // pass without having looked for a token or key.
        QVERIFY(storeSeen);
        // Every text contains the empty string, so one empty entry would make the search below
        // fail on any bundle.
        secrets.removeAll(QString());
        // Three entries were there from the start, so five means that at least two came out of the
        // store.
        QVERIFY2(secrets.size() >= 5, "expected tokens and a private key in the secure store");
        // Looked for in every Base64 or percent-encoded run of each line too.
        for (const QByteArray &part : {summaryBytes, diagnostics, log}) {
            for (const QString &line : QString::fromUtf8(part).split(u'\n')) {
                for (const QString &text : decodedTexts(line)) {
                    // On a hit the message shows the first four characters only, so that the test
                    // log does not hold the secret in turn.
                    for (const QString &secret : std::as_const(secrets))
                        QVERIFY2(!text.contains(secret), qPrintable(u"the bundle holds a secret: "_s + secret.left(4)));
                    // Section headers give away a configuration text even if its private key was
                    // cut out.
                    QVERIFY2(!text.contains(u"[Interface]"_s) && !text.contains(u"[Peer]"_s),
                             "the bundle holds a configuration text");
                }
            }
        }
    }

    void disconnects()
    {
        QCOMPARE(cli({u"disconnect"_s}).exitCode, 0);
        // Disconnecting has to remove what the tunnel set up, not just report success: nothing
        // under the interface name may remain.
        QCOMPARE(NetnsSandbox::leftovers(kTunnel), QStringList());
    }
};

// Runs the slots with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(DoctorCliE2eTest)
#include "tst_doctor_cli_e2e.moc"
