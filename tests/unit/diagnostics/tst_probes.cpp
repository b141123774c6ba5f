/*
 * Checks the host, port and URL rules, the ping parser and the ping, TCP and HTTP probes against
 * tables of inputs and expected verdicts. The pure functions are called directly, while the probes
 * are coroutines that run() waits for. Ping mostly gets a prepared process result from a fake
 * runner, and one test starts the real program. The network probes mostly talk to servers on
 * loopback in the test's own thread, which can answer only while the wait lets events through.
 * Where a refused connection is wanted, a test listens, notes the port and closes the server
 * again.
 */
#include "app/diagnostics/probes.h"
#include "tests/support/fake_process_runner.h"
#include "tests/support/task_capture.h"
#include "tests/support/test_ca.h"
#include "tests/support/tls_test_server.h"

#include <QCoro/QCoroTask>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

// Needed so that these types can be columns of a data table and be read back with QFETCH.
Q_DECLARE_METATYPE(ProbeStatus)
Q_DECLARE_METATYPE(ProcessResult)

// A plain HTTP/1.1 server on loopback answering every request with one status (and a Location for
// 3xx); records the request heads it got.
class StatusServer : public QObject {
public:
    explicit StatusServer(int status) : m_status(status)
    {
        // No port is given, so the system picks a free one and tests cannot clash over a fixed
        // number. port() tells which it was.
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal can stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                // The socket is the context object, so the handler is disconnected when the socket
                // is destroyed.
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    // A request head may arrive in pieces, so they are gathered until the blank
                    // line. The buffer belongs to the server and not to the socket, which means
                    // requests have to come one after another.
                    m_buffer += s->readAll();
                    if (!m_buffer.contains("\r\n\r\n"))
                        return;
                    heads << m_buffer;
                    m_buffer.clear();
                    QByteArray answer = "HTTP/1.1 " + QByteArray::number(m_status) + " X\r\n";
                    // The redirect points back at this server. A client that followed it would
                    // leave a second entry in heads, which the tests can count.
                    if (m_status >= 300 && m_status < 400)
                        answer += "Location: http://127.0.0.1:" + QByteArray::number(port()) + "/elsewhere\r\n";
                    // The length matches the five bytes of "hello".
                    answer += "Content-Length: 5\r\nConnection: close\r\n\r\nhello";
                    s->write(answer);
                    // Closes only after the pending bytes are written, so the answer is not cut
                    // short.
                    s->disconnectFromHost();
                });
                // Deleted later, not at once, because the socket is still sending the signal at
                // this point.
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    QList<QByteArray> heads;

private:
    QTcpServer m_server;
    int m_status;
    QByteArray m_buffer;
};

// Lets a test use a coroutine like a plain call. The task is taken by value and moved on, because
// a QCoro task cannot be copied.
template <typename T> T run(QCoro::Task<T> task)
{
    return AWAIT_TASK(std::move(task));
}

class TstProbes : public QObject {
    Q_OBJECT
private slots:
    void validatesHosts_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("complaint");
        // The four complaints validateHost can give in this table. An accepted host has a null
        // string in that column.
        const QString empty = u"请输入主机名或 IP 地址"_s;
        const QString shape = u"主机名格式不正确"_s;
        const QString extra = u"主机名不能包含协议、路径或账号信息"_s;
        const QString chars = u"主机名或 IP 地址格式不正确"_s;
        QTest::newRow("name") << u"intranet.example.com"_s << QString();
        QTest::newRow("ipv4") << u"10.0.0.5"_s << QString();
        QTest::newRow("ipv6 scoped in brackets") << u"[fe80::1%12]"_s << QString();
        QTest::newRow("ipv6 bare") << u"fe80::1"_s << QString();
        // 253 characters is the longest a DNS name can be in text form. This one is a single
        // label, so the row also shows that the length of a label is not checked.
        QTest::newRow("253 characters") << QString(253, u'a') << QString();
        QTest::newRow("empty") << QString() << empty;
        QTest::newRow("254 characters") << QString(254, u'a') << shape;
        QTest::newRow("space inside") << u"a b"_s << shape;
        // Space at the end is refused, not trimmed away, unlike the padding around a port.
        QTest::newRow("tab") << u"host\t"_s << shape;
        QTest::newRow("account") << u"user@host"_s << extra;
        QTest::newRow("scheme") << u"http://x"_s << extra;
        // A leading hyphen would let ping take the host for an option.
        QTest::newRow("option") << u"-n"_s << extra;
        QTest::newRow("path") << u"host/x"_s << extra;
        QTest::newRow("query") << u"host?x"_s << extra;
        QTest::newRow("fragment") << u"host#x"_s << extra;
        // The brackets must not hide an option: once they are removed, this would be -n again.
        QTest::newRow("option in brackets") << u"[-n]"_s << chars;
        QTest::newRow("empty brackets") << u"[]"_s << chars;
        QTest::newRow("semicolon") << u"host;reboot"_s << chars;
        // Only ASCII is taken, so an international name in its native letters is refused.
        QTest::newRow("not ascii") << u"主机"_s << chars;
        QTest::newRow("one bracket") << u"[fe80::1"_s << chars;
    }
    void validatesHosts()
    {
        QFETCH(QString, host);
        QFETCH(QString, complaint);
        // An accepted host gives nullopt, which becomes the null string the table holds.
        QCOMPARE(validateHost(host).value_or(QString()), complaint);
    }

    // Brackets go only as a pair, and the scope after the percent sign stays. A lone opening
    // bracket leaves the text as it was.
    void normalizesHosts()
    {
        QCOMPARE(normalizeHost(u"[fe80::1%12]"_s), u"fe80::1%12"_s);
        QCOMPARE(normalizeHost(u"host"_s), u"host"_s);
        QCOMPARE(normalizeHost(u"[x"_s), u"[x"_s);
    }

    void parsesPorts_data()
    {
        QTest::addColumn<QString>("text");
        // The column holds -1 where the text must be refused.
        QTest::addColumn<int>("port");
        QTest::newRow("low") << u"1"_s << 1;
        QTest::newRow("high") << u"65535"_s << 65535;
        // Spaces around the number are the one liberty allowed here.
        QTest::newRow("padded") << u" 443 "_s << 443;
        QTest::newRow("zero") << u"0"_s << -1;
        QTest::newRow("too high") << u"65536"_s << -1;
        // The value would be in range, but digits alone are accepted, so a plus sign is refused
        // just like a minus sign.
        QTest::newRow("sign") << u"+80"_s << -1;
        QTest::newRow("negative") << u"-1"_s << -1;
        QTest::newRow("hex") << u"0x50"_s << -1;
        QTest::newRow("empty") << QString() << -1;
        // Worth 80 as a number, yet refused: six characters are more than the five that the
        // highest port needs.
        QTest::newRow("long") << u"000080"_s << -1;
        // Unicode counts these characters as digits too, so a check with QChar::isDigit alone
        // would let them in.
        QTest::newRow("arabic digits") << u"٨٠"_s << -1;
    }
    void parsesPorts()
    {
        QFETCH(QString, text);
        QFETCH(int, port);
        const auto parsed = parseProbePort(text);
        // The cast gives both branches the type int, since -1 does not fit a port's own type.
        QCOMPARE(parsed ? int(*parsed) : -1, port);
    }

    void checksUrls_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("http") << u"http://intranet/x?y=1"_s << true;
        QTest::newRow("https with port") << u"https://10.0.0.5:8443/"_s << true;
        // The scheme is compared without regard to case.
        QTest::newRow("upper-case scheme") << u"HTTPS://host"_s << true;
        QTest::newRow("ipv6") << u"http://[fe80::1]/"_s << true;
        QTest::newRow("account") << u"http://user@host/"_s << false;
        QTest::newRow("account with password") << u"https://u:p@host/"_s << false;
        // The account part is empty but its separator is there, and that is enough to refuse the
        // address.
        QTest::newRow("empty account") << u"http://@host/"_s << false;
        QTest::newRow("ftp") << u"ftp://host/"_s << false;
        QTest::newRow("file") << u"file:///etc/passwd"_s << false;
        QTest::newRow("no scheme") << u"host/x"_s << false;
        // The third slash starts the path, so nothing is left for the host.
        QTest::newRow("no host") << u"http:///x"_s << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("javascript") << u"javascript:alert(1)"_s << false;
    }
    void checksUrls()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QCOMPARE(parseProbeHttpUrl(text).has_value(), accepted);
    }

    void buildsPingArguments()
    {
        // Windows takes the wait for a reply in milliseconds and Linux in seconds, so 2000 and 2
        // are the same two seconds. The brackets are gone from the address because ping expects
        // the bare form with its scope.
        QCOMPARE(pingArgumentsFor(u"[fe80::1%12]"_s, PingStyle::windows),
                 (QStringList{u"-n"_s, u"4"_s, u"-w"_s, u"2000"_s, u"fe80::1%12"_s}));
        QCOMPARE(pingArgumentsFor(u"10.0.0.5"_s, PingStyle::linux),
                 (QStringList{u"-c"_s, u"4"_s, u"-W"_s, u"2"_s, u"10.0.0.5"_s}));
    }

    void parsesPingOutput_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<int>("sent");
        QTest::addColumn<int>("received");
        // Other lines contain numbers as well, such as bytes=32 and TTL=64. Only the line with the
        // packet counts may decide: 4 sent, 3 received.
        QTest::newRow("windows english") << u"\r\nPinging 10.0.0.5 with 32 bytes of data:\r\n"
                                            "Reply from 10.0.0.5: bytes=32 time<1ms TTL=64\r\n"
                                            "Request timed out.\r\n\r\nPing statistics for 10.0.0.5:\r\n"
                                            "    Packets: Sent = 4, Received = 3, Lost = 1 (25% loss),\r\n"
                                            "Approximate round trip times in milli-seconds:\r\n"
                                            "    Minimum = 0ms, Maximum = 1ms, Average = 0ms\r\n"_s
                                         << 4 << 3;
        // The words and the commas differ from the English text, so the counts have to be found
        // without relying on English labels.
        QTest::newRow("windows chinese")
            << u"\r\n正在 Ping 10.0.0.9 具有 32 字节的数据:\r\n请求超时。\r\n请求超时。\r\n"
               "请求超时。\r\n请求超时。\r\n\r\n10.0.0.9 的 Ping 统计信息:\r\n"
               "    数据包: 已发送 = 4，已接收 = 0，丢失 = 4 (100% 丢失)，\r\n"_s
            << 4 << 0;
        QTest::newRow("linux") << u"PING 127.0.0.1 (127.0.0.1) 56(84) bytes of data.\n"
                                  "64 bytes from 127.0.0.1: icmp_seq=1 ttl=64 time=0.031 ms\n\n"
                                  "--- 127.0.0.1 ping statistics ---\n"
                                  "4 packets transmitted, 4 received, 0% packet loss, time 3060ms\n"
                                  "rtt min/avg/max/mdev = 0.031/0.041/0.049/0.007 ms\n"_s
                               << 4 << 4;
        // The errors stand between the received count and the loss, and must not be taken for
        // either count.
        QTest::newRow("linux no reply with errors")
            << u"--- 10.1.2.3 ping statistics ---\n4 packets transmitted, 0 received, +4 errors, 100% packet loss\n"_s
            << 4 << 0;
        // Here the word "packets" comes again before "received", so the parser has to allow for
        // both forms.
        QTest::newRow("busybox") << u"4 packets transmitted, 2 packets received, 50% packet loss\n"_s << 4 << 2;
        QTest::newRow("unknown host") << u"ping: nosuch.invalid: Name or service not known\n"_s << -1 << -1;
        // Both counts have to be on one line. Numbers picked from separate lines are not accepted
        // as statistics.
        QTest::newRow("counts on two lines") << u"Sent = 4\nReceived = 4"_s << -1 << -1;
        // The first number is too large for an integer. The whole result is dropped, so no wrapped
        // or cut value gets out.
        QTest::newRow("overlong count") << u"Sent = 99999999999999999999, Received = 1"_s << -1 << -1;
        QTest::newRow("empty") << QString() << -1 << -1;
    }
    void parsesPingOutput()
    {
        QFETCH(QString, output);
        QFETCH(int, sent);
        QFETCH(int, received);
        const auto counts = parsePingOutput(output);
        // Without counts both columns are -1, so a missing result cannot be mixed up with zero
        // replies.
        QCOMPARE(counts ? counts->sent : -1, sent);
        QCOMPARE(counts ? counts->received : -1, received);
    }

    // The rows take both ends of each range. 401, 403 and 404 have a status of their own, other
    // 4xx codes such as 418 share clientError, and codes outside 200 to 599 count as failed.
    void mapsHttpCodes_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<ProbeStatus>("status");
        QTest::newRow("200") << 200 << ProbeStatus::success;
        QTest::newRow("299") << 299 << ProbeStatus::success;
        QTest::newRow("300") << 300 << ProbeStatus::redirect;
        QTest::newRow("399") << 399 << ProbeStatus::redirect;
        QTest::newRow("400") << 400 << ProbeStatus::clientError;
        QTest::newRow("401") << 401 << ProbeStatus::unauthorized;
        QTest::newRow("403") << 403 << ProbeStatus::forbidden;
        QTest::newRow("404") << 404 << ProbeStatus::notFound;
        QTest::newRow("418") << 418 << ProbeStatus::clientError;
        QTest::newRow("499") << 499 << ProbeStatus::clientError;
        QTest::newRow("500") << 500 << ProbeStatus::serverError;
        QTest::newRow("599") << 599 << ProbeStatus::serverError;
        QTest::newRow("199") << 199 << ProbeStatus::failed;
        QTest::newRow("600") << 600 << ProbeStatus::failed;
    }
    void mapsHttpCodes()
    {
        QFETCH(int, code);
        QFETCH(ProbeStatus, status);
        QCOMPARE(probeStatusForHttpCode(code), status);
    }

    // The ping run as the process runner reports it, classified.
    void classifiesPingRuns_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<ProcessResult>("run");
        QTest::addColumn<ProbeStatus>("status");
        QTest::addColumn<int>("received");
        const QByteArray linuxAll = "4 packets transmitted, 4 received, 0% packet loss\n";
        const QByteArray linuxNone = "4 packets transmitted, 0 received, 100% packet loss\n";
        const QByteArray chineseNone = "数据包: 已发送 = 4，已接收 = 0，丢失 = 4 (100% 丢失)，\r\n";
        // Only the way the run ended is set. There is no output to parse, so the row expects
        // timeout and no count.
        ProcessResult timedOut;
        timedOut.end = ProcessResult::End::timedOut;
        QTest::newRow("answered") << u"127.0.0.1"_s << FakeProcessRunner::exited(0, linuxAll) << ProbeStatus::success
                                  << 4;
        QTest::newRow("no reply") << u"10.9.9.9"_s << FakeProcessRunner::exited(1, linuxNone) << ProbeStatus::noReply
                                  << 0;
        QTest::newRow("chinese no reply")
            << u"10.9.9.9"_s << FakeProcessRunner::exited(1, chineseNone) << ProbeStatus::noReply << 0;
        // The exit code outweighs the statistics: 4 replies with exit code 1 still give noReply,
        // while the received count is reported as parsed.
        QTest::newRow("replies but failing exit")
            << u"10.9.9.9"_s << FakeProcessRunner::exited(1, linuxAll) << ProbeStatus::noReply << 4;
        // Statistics count wherever they were printed, so the error stream has to be parsed as
        // well.
        QTest::newRow("statistics on stderr")
            << u"10.9.9.9"_s << FakeProcessRunner::exited(0, {}, linuxAll) << ProbeStatus::success << 4;
        // A failing exit without statistics is failed and not noReply, since nothing shows that a
        // packet was ever sent.
        QTest::newRow("no statistics") << u"nosuch"_s
                                       << FakeProcessRunner::exited(2, {}, "ping: nosuch: Name or service not known\n")
                                       << ProbeStatus::failed << -1;
        QTest::newRow("no program") << u"10.9.9.9"_s << FakeProcessRunner::notFound() << ProbeStatus::unsupported << -1;
        QTest::newRow("killed at deadline") << u"10.9.9.9"_s << timedOut << ProbeStatus::timeout << -1;
    }
    void classifiesPingRuns()
    {
        QFETCH(QString, host);
        QFETCH(ProcessResult, run);
        QFETCH(ProbeStatus, status);
        QFETCH(int, received);
        FakeProcessRunner runner;
        runner.fallback = run;
        // The leading colons are needed because the fetched variable run hides the function of the
        // same name.
        const ProbeResult result = ::run(probePing(runner, host));
        QCOMPARE(result.kind, ProbeKind::ping);
        // Comparing names and not enum values makes a failing check print readable text.
        QCOMPARE(probeStatusName(result.status), probeStatusName(status));
        QCOMPARE(result.received.value_or(-1), received);
        QCOMPARE(runner.requests.size(), 1);
        QCOMPARE(runner.requests.first().program, u"ping"_s);
        // The host comes last, after the options, and is passed on unchanged.
        QCOMPARE(runner.requests.first().arguments.last(), host);
        QVERIFY(!result.message.isEmpty());
    }

    // The text begins with a hyphen, so ping would read it as an option. The host check has to
    // come before the process is started, which the empty request list proves.
    void refusesBadPingHostWithoutRunning()
    {
        FakeProcessRunner runner;
        const ProbeResult result = run(probePing(runner, u"-f"_s));
        QCOMPARE(result.status, ProbeStatus::failed);
        QCOMPARE(result.message, u"主机名不正确"_s);
        QVERIFY(runner.requests.isEmpty());
    }

    void pingsLoopback()
    {
        SystemProcessRunner runner;
        const ProbeResult result = run(probePing(runner, u"127.0.0.1"_s));
        // A machine without ping says nothing about the code, so the test is skipped there and
        // does not fail.
        if (result.status == ProbeStatus::unsupported)
            QSKIP("no ping program on this machine");
        QCOMPARE(probeStatusName(result.status), u"success"_s);
        QCOMPARE(result.sent.value_or(0), 4);
        // One reply is enough, so a single lost packet does not fail the test.
        QVERIFY(result.received.value_or(0) > 0);
    }

    void probesTcp()
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        // The server never takes the connection from its queue. The system completes the handshake
        // for a listening socket, and that is all a TCP probe needs.
        const ProbeResult open = run(probeTcp(u"127.0.0.1"_s, QString::number(server.serverPort())));
        QCOMPARE(probeStatusName(open.status), u"success"_s);
        QCOMPARE(open.message, u"TCP 握手成功"_s);

        // Read before close(), because a server that no longer listens reports port 0. The probe
        // would then complain about the port instead of being refused.
        const quint16 closedPort = server.serverPort();
        server.close();
        const ProbeResult refused = run(probeTcp(u"127.0.0.1"_s, QString::number(closedPort)));
        QCOMPARE(probeStatusName(refused.status), u"refused"_s);
        QVERIFY(!refused.message.isEmpty());

        const ProbeResult badPort = run(probeTcp(u"127.0.0.1"_s, u"0"_s));
        QCOMPARE(badPort.status, ProbeStatus::failed);
        QCOMPARE(badPort.message, u"主机名或端口不正确"_s);
        // An account in the host gets the same message as a bad port, since one text covers both
        // fields.
        const ProbeResult badHost = run(probeTcp(u"user@127.0.0.1"_s, u"80"_s));
        QCOMPARE(badHost.message, u"主机名或端口不正确"_s);
    }

    void unresolvableNameIsDns()
    {
        // ".invalid" never resolves.
        const ProbeResult tcp = run(probeTcp(u"nosuch-host.invalid"_s, u"80"_s));
        QCOMPARE(probeStatusName(tcp.status), u"dns"_s);
        // The HTTP probe has to give dns for this as well, and not the general failed.
        const ProbeResult http = run(probeHttp(u"http://nosuch-host.invalid/"_s, u"1.0"_s));
        QCOMPARE(probeStatusName(http.status), u"dns"_s);
    }

    void classifiesHttpAnswers_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("status");
        QTest::newRow("200") << 200 << u"success"_s;
        QTest::newRow("301 not followed") << 301 << u"redirect"_s;
        QTest::newRow("401") << 401 << u"unauthorized"_s;
        QTest::newRow("403") << 403 << u"forbidden"_s;
        QTest::newRow("404") << 404 << u"notFound"_s;
        QTest::newRow("418") << 418 << u"clientError"_s;
        QTest::newRow("500") << 500 << u"serverError"_s;
    }
    void classifiesHttpAnswers()
    {
        QFETCH(int, code);
        QFETCH(QString, status);
        StatusServer server(code);
        const QString url = u"http://127.0.0.1:%1/app"_s.arg(server.port());
        const ProbeResult result = run(probeHttp(url, u"2.3.4"_s));
        QCOMPARE(probeStatusName(result.status), status);
        // The code is reported next to the status, so 418 can still be told from another
        // clientError.
        QCOMPARE(result.statusCode.value_or(-1), code);
        // In this table only 200 gets the plain message. A redirect is worded like an error,
        // although the service did answer.
        QCOMPARE(result.message, code == 200 ? u"服务有响应"_s : u"服务有响应，但应用返回异常状态"_s);
        // One request: a redirect is reported, not followed.
        QCOMPARE(server.heads.size(), 1);
        // The path must arrive as given, and the version must follow the product name in the
        // User-Agent header.
        QVERIFY(server.heads.first().startsWith("GET /app HTTP/1.1\r\n"));
        QVERIFY(server.heads.first().contains("\r\nUser-Agent: Velmora-Diagnostics/2.3.4\r\n"));
    }

    void userAgentWithoutVersion()
    {
        StatusServer server(204);
        const ProbeResult result = run(probeHttp(u"http://127.0.0.1:%1/"_s.arg(server.port()), QString()));
        QCOMPARE(result.status, ProbeStatus::success);
        QCOMPARE(server.heads.size(), 1);
        // Without a version the slash goes too, so the header line ends right after the name.
        QVERIFY(server.heads.first().contains("\r\nUser-Agent: Velmora-Diagnostics\r\n"));
    }

    void refusedHttp()
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        const quint16 port = server.serverPort();
        server.close();
        const ProbeResult result = run(probeHttp(u"http://127.0.0.1:%1/"_s.arg(port), QString()));
        QCOMPARE(probeStatusName(result.status), u"refused"_s);
        // No answer came, so there must be no code at all, not even 0.
        QVERIFY(!result.statusCode);
    }

    // A server that accepts and never answers: the opening limit ends the probe.
    void silentHttpServerTimesOut()
    {
        // The system still completes the TCP handshake for this listening server, so the probe
        // connects and then waits for an answer that nobody writes.
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        ProbeTimeouts timeouts;
        // Short limits keep the test quick. Both are set to 300 ms, leaving no longer default for
        // the connect or opening phase.
        timeouts.connect = std::chrono::milliseconds(300);
        timeouts.httpOpen = std::chrono::milliseconds(300);
        const ProbeResult result =
            run(probeHttp(u"http://127.0.0.1:%1/"_s.arg(server.serverPort()), QString(), timeouts));
        QCOMPARE(probeStatusName(result.status), u"timeout"_s);
    }

    // The probe trusts what the system trusts; a certificate of an unknown authority is tls.
    void untrustedCertificateIsTls()
    {
        // This authority is made for the test and is not in the system's store, so its server
        // certificate cannot be verified.
        TestCa ca;
        TlsTestServer server;
        QVERIFY(server.listen(ca.serverCertificatePem(), ca.serverKeyPem()));
        server.setDefaultResponse(TlsTestServer::Response{});
        const ProbeResult result = run(probeHttp(server.baseUrl() + u"/"_s, QString()));
        QCOMPARE(probeStatusName(result.status), u"tls"_s);
        QVERIFY(!result.statusCode);
        // The client gives up during the TLS handshake, before any HTTP is sent, so the server
        // must not have seen a request.
        QVERIFY(server.requests().isEmpty());
    }

    void badUrlIsRefusedWithoutRequest()
    {
        // The address itself would be usable. The account in front of it is what gets it refused,
        // with a message that asks for a URL without one.
        const ProbeResult result = run(probeHttp(u"http://user@127.0.0.1/"_s, QString()));
        QCOMPARE(result.status, ProbeStatus::failed);
        QCOMPARE(result.message, u"请输入不带账号信息的 http:// 或 https:// 地址"_s);
    }
};

// None of these tests needs a window, so a core application with an event loop is enough.
QTEST_GUILESS_MAIN(TstProbes)
#include "tst_probes.moc"
