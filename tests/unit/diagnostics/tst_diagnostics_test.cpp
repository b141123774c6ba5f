// The diagnostics screen's test: the form a resource fills in, which results are checks of the
// resource to record, the advice per status, the figures line, and the probe each type runs.
#include "app/diagnostics/diagnostics_test.h"
#include "tests/support/fake_process_runner.h"
#include "tests/support/task_capture.h"

#include <QTcpServer>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The path defaults to "/", which is what the address of a web resource then ends in.
BusinessResource resource(const QString &protocol, const QString &host, int port, const QString &path = u"/"_s)
{
    BusinessResource r;
    r.id = u"res-1"_s;
    r.name = u"业务"_s;
    r.protocol = protocol;
    r.host = host;
    r.port = port;
    r.path = path;
    return r;
}

// Times, status code and packet counts keep their defaults; the last check in figures() relies on
// the elapsed time being zero.
ProbeResult result(ProbeKind kind, ProbeStatus status)
{
    ProbeResult r;
    r.kind = kind;
    r.status = status;
    return r;
}

// Host and port are text as typed by a user, so a port that is not a number can be passed too.
DiagnosticsForm form(DiagnosticsTestType type, const QString &host, const QString &port, const QString &url = {})
{
    DiagnosticsForm f;
    f.type = type;
    f.host = host;
    f.port = port;
    f.url = url;
    return f;
}

} // namespace

class DiagnosticsTestTest : public QObject {
    Q_OBJECT
private slots:
    void formForResource_data()
    {
        QTest::addColumn<std::optional<BusinessResource>>("resource");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("url");

        // Without a resource the form starts as a TCP test on port 443, with only the scheme in
        // the address field.
        QTest::newRow("none") << std::optional<BusinessResource>() << int(DiagnosticsTestType::tcp) << QString()
                              << u"443"_s << u"https://"_s;
        // The address is put together from protocol, host, port and path. The port is written out
        // even where it is the default of the scheme, as 80 is here.
        QTest::newRow("web") << std::optional(resource(u"http"_s, u"10.77.0.10"_s, 80, u"/admin"_s))
                             << int(DiagnosticsTestType::web) << u"10.77.0.10"_s << u"80"_s
                             << u"http://10.77.0.10:80/admin"_s;
        // An IPv6 host needs brackets in the address, to keep its colons apart from the port's,
        // but stays bare in the host field.
        QTest::newRow("web on IPv6") << std::optional(resource(u"https"_s, u"fe80::1"_s, 443))
                                     << int(DiagnosticsTestType::web) << u"fe80::1"_s << u"443"_s
                                     << u"https://[fe80::1]:443/"_s;
        // A protocol that is not a web one becomes a TCP test of its port and leaves the address
        // empty.
        QTest::newRow("rdp") << std::optional(resource(u"rdp"_s, u"192.168.20.15"_s, 3389))
                             << int(DiagnosticsTestType::tcp) << u"192.168.20.15"_s << u"3389"_s << QString();
    }
    void formForResource()
    {
        QFETCH(std::optional<BusinessResource>, resource);
        QFETCH(int, type);
        QFETCH(QString, host);
        QFETCH(QString, port);
        QFETCH(QString, url);
        const DiagnosticsForm f = DiagnosticsForm::forResource(resource);
        QCOMPARE(int(f.type), type);
        QCOMPARE(f.host, host);
        QCOMPARE(f.port, port);
        QCOMPARE(f.url, url);
    }

    // Only a TCP or web answer about the resource's own host and port is its check.
    void recordable_data()
    {
        QTest::addColumn<BusinessResource>("resource");
        QTest::addColumn<DiagnosticsForm>("form");
        QTest::addColumn<ProbeResult>("result");
        QTest::addColumn<bool>("recorded");

        // The host has capital letters while the forms below use lower case, so hosts must be
        // compared without regard to case.
        const BusinessResource web = resource(u"http"_s, u"Intranet.Example"_s, 8080);
        const BusinessResource tcp = resource(u"tcp"_s, u"fe80::1"_s, 4001);
        const auto webForm = [](const QString &url) { return form(DiagnosticsTestType::web, {}, {}, url); };
        QTest::newRow("web as filled in") << web << webForm(u"http://intranet.example:8080/"_s)
                                          << result(ProbeKind::http, ProbeStatus::success) << true;
        // Path and query play no part in the match, and a server error still counts, because the
        // resource did answer.
        QTest::newRow("web, another path") << web << webForm(u"http://intranet.example:8080/login?x=1"_s)
                                           << result(ProbeKind::http, ProbeStatus::serverError) << true;
        QTest::newRow("web, another host") << web << webForm(u"http://other.example:8080/"_s)
                                           << result(ProbeKind::http, ProbeStatus::success) << false;
        // An http address without a port means port 80, while the resource is on 8080.
        QTest::newRow("web, default port is not the resource's")
            << web << webForm(u"http://intranet.example/"_s) << result(ProbeKind::http, ProbeStatus::success) << false;
        // The kind of test need not match the kind of resource; the same host and port are enough,
        // and a refused connection is a result worth recording.
        QTest::newRow("web resource, TCP of its port")
            << web << form(DiagnosticsTestType::tcp, u"intranet.example"_s, u"8080"_s)
            << result(ProbeKind::tcp, ProbeStatus::refused) << true;
        // Both spellings are the same IPv6 address, so a plain text comparison would miss the
        // match. A timeout is recorded as well.
        QTest::newRow("tcp, address written another way")
            << tcp << form(DiagnosticsTestType::tcp, u"[fe80:0::1]"_s, u"4001"_s)
            << result(ProbeKind::tcp, ProbeStatus::timeout) << true;
        QTest::newRow("tcp, another port") << tcp << form(DiagnosticsTestType::tcp, u"fe80::1"_s, u"4002"_s)
                                           << result(ProbeKind::tcp, ProbeStatus::success) << false;
        // The port contains the letter o. It must count as no match instead of being read as some
        // other number.
        QTest::newRow("tcp, port that does not parse") << tcp << form(DiagnosticsTestType::tcp, u"fe80::1"_s, u"40o1"_s)
                                                       << result(ProbeKind::tcp, ProbeStatus::failed) << false;
        // A ping says nothing about a port, so it is not recorded even though host and port in the
        // form agree with the resource.
        QTest::newRow("ping") << tcp << form(DiagnosticsTestType::ping, u"fe80::1"_s, u"4001"_s)
                              << result(ProbeKind::ping, ProbeStatus::success) << false;
        // Host, port and kind all match here; the status alone keeps the result from being
        // recorded.
        QTest::newRow("no reply") << tcp << form(DiagnosticsTestType::tcp, u"fe80::1"_s, u"4001"_s)
                                  << result(ProbeKind::tcp, ProbeStatus::noReply) << false;
    }
    void recordable()
    {
        QFETCH(BusinessResource, resource);
        QFETCH(DiagnosticsForm, form);
        QFETCH(ProbeResult, result);
        QFETCH(bool, recorded);
        QCOMPARE(isResourceCheck(form, result, resource), recorded);
    }

    void advice_data()
    {
        QTest::addColumn<ProbeStatus>("status");
        QTest::addColumn<QString>("advice");

        // Timeout and no reply share this text, since neither tells where the connection got lost.
        const QString network = u"先确认这台设备已连接公司网络；仍失败时，让现场人员检查目标设备和防火墙。"_s;
        // The general text for a server error, a missing page and a plain failure, which have no
        // advice of their own.
        const QString other = u"目前只能确认到上述结果。请保留时间和提示，再联系管理员继续检查。"_s;
        QTest::newRow("success") << ProbeStatus::success
                                 << u"检查通过只代表本机当前这一层可用，请再实际打开业务确认。"_s;
        QTest::newRow("unauthorized") << ProbeStatus::unauthorized
                                      << u"业务系统有响应，接下来输入业务自身的账号密码；它不一定是沃岚通登录密码。"_s;
        QTest::newRow("forbidden") << ProbeStatus::forbidden
                                   << u"业务系统拒绝了本次访问，请让管理员核对业务账号和访问权限。"_s;
        QTest::newRow("timeout") << ProbeStatus::timeout << network;
        QTest::newRow("no reply") << ProbeStatus::noReply << network;
        QTest::newRow("refused") << ProbeStatus::refused
                                 << u"目标设备有回应，但这个服务端口没有接受连接，请核对服务是否启动及地址端口。"_s;
        QTest::newRow("dns") << ProbeStatus::dns << u"当前设备无法解析这个名称，可改用管理员提供的内网 IP 后重试。"_s;
        QTest::newRow("tls") << ProbeStatus::tls
                             << u"业务证书未被当前设备信任。请让管理员核对证书和访问地址，不要直接跳过安全警告。"_s;
        QTest::newRow("server error") << ProbeStatus::serverError << other;
        QTest::newRow("not found") << ProbeStatus::notFound << other;
        QTest::newRow("failed") << ProbeStatus::failed << other;
    }
    void advice()
    {
        QFETCH(ProbeStatus, status);
        QFETCH(QString, advice);
        QCOMPARE(probeAdvice(status), advice);
    }

    void figures()
    {
        ProbeResult http = result(ProbeKind::http, ProbeStatus::notFound);
        http.elapsed = std::chrono::milliseconds(37);
        http.statusCode = 404;
        // The status code is added after the time for a web result; the TCP result at the end has
        // the time alone.
        QCOMPARE(probeFiguresText(http), u"耗时 37 ms · HTTP 404"_s);
        ProbeResult ping = result(ProbeKind::ping, ProbeStatus::noReply);
        ping.elapsed = std::chrono::milliseconds(8001);
        ping.sent = 4;
        ping.received = 0;
        // Received comes before sent, and the packet count is shown even when nothing came back.
        QCOMPARE(probeFiguresText(ping), u"耗时 8001 ms  收包 0/4"_s);
        QCOMPARE(probeFiguresText(result(ProbeKind::tcp, ProbeStatus::refused)), u"耗时 0 ms"_s);
    }

    // Each type runs its own probe on the form's fields.
    void runsTheChosenProbe()
    {
        QTcpServer server;
        // No port is given, so the system picks a free one; the forms below read it from
        // serverPort().
        QVERIFY(server.listen(QHostAddress::LocalHost));
        FakeProcessRunner runner;
        // The ping test gets its output from this prepared answer, so the result does not depend
        // on the machine's own ping command.
        runner.answer(u"ping"_s, {},
                      FakeProcessRunner::exited(0, "4 packets transmitted, 4 received, 0% packet loss\n"));

        const auto tcp = runTask(runDiagnosticsTest(
            form(DiagnosticsTestType::tcp, u"127.0.0.1"_s, QString::number(server.serverPort())), runner, {}));
        // Stops the test before the lines below read a value that is not there.
        QVERIFY(tcp.finished && tcp.value);
        QCOMPARE(tcp.value->kind, ProbeKind::tcp);
        QCOMPARE(tcp.value->status, ProbeStatus::success);

        const auto ping = runTask(runDiagnosticsTest(form(DiagnosticsTestType::ping, u"127.0.0.1"_s, {}), runner, {}));
        QVERIFY(ping.finished && ping.value);
        QCOMPARE(ping.value->kind, ProbeKind::ping);
        QCOMPARE(ping.value->status, ProbeStatus::success);
        // One request in all shows that the TCP test before it started no process.
        QCOMPARE(runner.requests.size(), 1);
        QVERIFY(runner.requests.first().arguments.contains(u"127.0.0.1"_s));

        // The web probe reads the address field, not the host field.
        const auto web = runTask(runDiagnosticsTest(
            form(DiagnosticsTestType::web, u"127.0.0.1"_s, QString::number(server.serverPort()), u"ftp://x/"_s), runner,
            {}));
        QVERIFY(web.finished && web.value);
        QCOMPARE(web.value->kind, ProbeKind::http);
        // Host and port name a server that is listening, so the failure has to come from the
        // address, whose ftp scheme is not a web one.
        QCOMPARE(web.value->status, ProbeStatus::failed);
        // Still one request: the web test did not fall back to running a process.
        QCOMPARE(runner.requests.size(), 1);
    }
};

QTEST_GUILESS_MAIN(DiagnosticsTestTest)
#include "tst_diagnostics_test.moc"
