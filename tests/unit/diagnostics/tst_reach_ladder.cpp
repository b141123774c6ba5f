// The "why can't I reach it?" ladder over sources a row sets up: each broken link stops the run
// where it is, with its advice, and nothing after it is asked (no cloud call, no probe); skipped
// links say why; the gateway that serves an address is found by overlay address, LAN and route.
#include "app/diagnostics/reach_ladder.h"
#include "tests/support/task_capture.h"

#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The kind is left at its default, which has to count as a gateway. A test that wants an access
// client changes it afterwards.
Device gateway(const QString &sn, const QString &overlay, const QString &lan, bool online,
               const QString &status = u"active"_s)
{
    Device d;
    d.id = u"gw-"_s + sn;
    d.sn = sn;
    d.overlayIp = overlay;
    d.lanSubnet = lan;
    d.online = online;
    d.status = status;
    d.siteName = u"上海总部"_s;
    return d;
}

// The message is the same for every probe, so a row can tell that the text of the probe reached
// the step's detail. The code stays empty for TCP and for HTTP without an answer.
ProbeResult probe(ProbeKind kind, ProbeStatus status, int elapsedMs, std::optional<int> code = std::nullopt)
{
    ProbeResult r;
    r.kind = kind;
    r.status = status;
    r.elapsed = std::chrono::milliseconds(elapsedMs);
    r.statusCode = code;
    r.message = u"probe message"_s;
    return r;
}

// What the ladder will find; by default every link works for an administrator.
struct Facts {
    LadderSources::Session session{true, true, u"admin@velmora.demo"_s, std::nullopt, std::nullopt};
    LadderSources::Tunnel tunnel{TunnelStatus::connected, std::nullopt, std::chrono::seconds(90)};
    // Seconds before kNow. An empty value means there has been no handshake.
    std::optional<qint64> handshakeAgeS = 12;
    std::optional<TunnelRoutes> routes = TunnelRoutes{
        {u"10.77.0.0/16"_s, u"192.168.10.0/24"_s, u"192.168.30.0/24"_s},
        {RestrictedDst{u"192.168.30.0/24"_s, u"any"_s, 0}, RestrictedDst{u"10.77.0.11/32"_s, u"tcp"_s, 502}}};
    // The second name has only an IPv6 address, while the networks and restrictions above are all
    // IPv4.
    QHash<QString, QList<QHostAddress>> names{{u"gw.example"_s, {QHostAddress(u"10.77.0.10"_s)}},
                                              {u"v6.example"_s, {QHostAddress(u"fd00::1"_s)}}};
    bool gatewaysFail = false;
    // The first device owns the address of the default target, so rows break the gateway link by
    // changing devices[0].
    LadderSources::Gateways gateways{{gateway(u"VL-GW-1001"_s, u"10.77.0.10"_s, u"192.168.10.0/24"_s, true),
                                      gateway(u"VL-GW-1002"_s, u"10.77.0.11"_s, u"192.168.20.0/24"_s, true)},
                                     {}};
    ProbeResult tcp = probe(ProbeKind::tcp, ProbeStatus::success, 7);
    ProbeResult http = probe(ProbeKind::http, ProbeStatus::success, 15, 200);
    // Has a web address, so with the defaults all seven links are checked, including the last one.
    LadderTarget target{u"10.77.0.10"_s, 80, u"http://10.77.0.10:80/"_s, u"res-1"_s, u"网关 Web 管理页"_s};
};

// A fixed time keeps every handshake age exact, however long a test takes.
const QDateTime kNow = QDateTime::fromSecsSinceEpoch(1800000000, Qt::UTC);

// Answers from a copy of the facts and notes most questions in calls, in the order they came. The
// tests use that log to prove what the ladder did not ask.
class FakeSources final : public LadderSources {
public:
    explicit FakeSources(Facts facts) : m_facts(std::move(facts)) {}
    QStringList calls;

    Session session() override
    {
        calls << u"session"_s;
        return m_facts.session;
    }
    Tunnel tunnel() override
    {
        calls << u"tunnel"_s;
        return m_facts.tunnel;
    }
    QCoro::Task<std::optional<QDateTime>> lastHandshake() override
    {
        calls << u"handshake"_s;
        if (!m_facts.handshakeAgeS)
            co_return std::nullopt;
        // Turns the age back into a time, which the ladder has to compare with now(): an age of 12
        // gives kNow minus 12 seconds.
        co_return kNow.addSecs(-*m_facts.handshakeAgeS);
    }
    QDateTime now() override { return kNow; }
    std::optional<TunnelRoutes> routes() override
    {
        calls << u"routes"_s;
        return m_facts.routes;
    }
    QCoro::Task<QList<QHostAddress>> resolve(QString host) override
    {
        calls << u"resolve"_s;
        // A literal address resolves to itself, so only real names need an entry in the table.
        QHostAddress literal;
        if (literal.setAddress(host))
            co_return QList<QHostAddress>{literal};
        // An unknown name gives an empty list and no exception. That is how a name that does not
        // resolve looks to the ladder.
        co_return m_facts.names.value(host);
    }
    QCoro::Task<Gateways> gateways() override
    {
        calls << u"gateways"_s;
        // Thrown inside a coroutine, so it is kept in the task and comes out where the ladder
        // awaits it.
        if (m_facts.gatewaysFail)
            throw std::runtime_error("网络异常，请稍后重试");
        const Gateways result = m_facts.gateways;
        co_return result;
    }
    QCoro::Task<ProbeResult> probeTcp(QString host, QString port) override
    {
        // The entry holds the full destination, so a test can check where the probe went as well
        // as whether it ran.
        calls << u"tcp %1:%2"_s.arg(host, port);
        const ProbeResult result = m_facts.tcp;
        co_return result;
    }
    QCoro::Task<ProbeResult> probeHttp(QString url) override
    {
        calls << u"http "_s + url;
        const ProbeResult result = m_facts.http;
        co_return result;
    }

private:
    Facts m_facts;
};

// One letter per step: P passed, F failed, S skipped, N not run.
QString statesOf(const LadderReport &report)
{
    // The letters are picked by the numeric value of the state, so their order has to match the
    // order of the LadderState enumerators.
    QString out;
    for (const LadderStepResult &s : report.steps)
        out += QStringLiteral("PFSN").at(int(s.state));
    return out;
}

LadderReport runWith(FakeSources &sources, const LadderTarget &target)
{
    return AWAIT_TASK(runReachLadder(sources, target));
}

// Leaves the web address empty, which makes the ladder skip its last link.
LadderTarget tcpTarget(const QString &host, quint16 port)
{
    return LadderTarget{host, port, {}, {}, {}};
}

} // namespace

// Lets whole sets of facts be a table column. It has to stand outside the unnamed namespace,
// because the macro specializes a template of Qt.
Q_DECLARE_METATYPE(Facts)

class TstReachLadder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The letters stand for session, tunnel, handshake, route, gateway, TCP and HTTP, in that
    // order. One set of facts is changed from row to row, and a fresh Facts{} is taken where an
    // earlier change must not carry over.
    void stopsAtTheFirstBrokenLink_data()
    {
        QTest::addColumn<Facts>("facts");
        QTest::addColumn<QString>("states");
        QTest::addColumn<QString>("detailPart"); // in the detail of the step that decided the run

        Facts f;
        QTest::newRow("every link works, web resource") << f << u"PPPPPPP"_s << u"200"_s;
        // A 401 shows that the web application was reached, so the link passes and the code
        // appears in the detail.
        f.http = probe(ProbeKind::http, ProbeStatus::unauthorized, 9, 401);
        QTest::newRow("a login page still counts as reached") << f << u"PPPPPPP"_s << u"401"_s;
        f = Facts{};
        f.target = tcpTarget(u"10.77.0.10"_s, 4001);
        QTest::newRow("a TCP target skips the web check") << f << u"PPPPPPS"_s << u"probe message"_s;

        f = Facts{};
        f.session = {false, false, {}, std::nullopt, u"登录已过期，请重新登录"_s};
        QTest::newRow("signed out") << f << u"FNNNNNN"_s << u"登录已过期"_s;
        f = Facts{};
        // The user is still signed in here. The notice alone is enough to fail the first link.
        f.session.revokedNotice = u"已失去访问企业网络资源的权限"_s;
        QTest::newRow("access revoked") << f << u"FNNNNNN"_s << u"已失去"_s;

        f = Facts{};
        f.tunnel = {TunnelStatus::disconnected, std::nullopt, {}};
        QTest::newRow("tunnel down") << f << u"PFNNNNN"_s << u"隧道未连接"_s;
        f.tunnel = {TunnelStatus::error, u"未收到网关响应"_s, {}};
        QTest::newRow("tunnel in error tells its error") << f << u"PFNNNNN"_s << u"未收到网关响应"_s;
        // Still connecting counts as broken for this run. The ladder does not wait for the tunnel
        // to come up.
        f.tunnel = {TunnelStatus::connecting, std::nullopt, {}};
        QTest::newRow("tunnel still connecting") << f << u"PFNNNNN"_s << u"正在连接"_s;

        f = Facts{};
        f.handshakeAgeS.reset();
        QTest::newRow("no handshake") << f << u"PPFNNNN"_s << u"握手"_s;
        // One second over the limit. The next row has exactly 200, which must still pass, so the
        // limit itself is included.
        f.handshakeAgeS = 201;
        QTest::newRow("handshake older than the stale limit") << f << u"PPFNNNN"_s << u"201"_s;
        f.handshakeAgeS = 200;
        // The run passes, so the text is looked up in the last step. The 200 matched here is the
        // HTTP code, not the age.
        QTest::newRow("handshake at the stale limit") << f << u"PPPPPPP"_s << u"200"_s;

        f = Facts{};
        // In none of the three carried networks. The detail has to name the networks that are
        // carried.
        f.target = tcpTarget(u"172.16.5.5"_s, 22);
        QTest::newRow("outside the tunnel's networks") << f << u"PPPFNNN"_s << u"10.77.0.0/16"_s;
        f.target = tcpTarget(u"192.168.30.7"_s, 80);
        QTest::newRow("inside a blocked network") << f << u"PPPFNNN"_s << u"192.168.30.0/24"_s;
        f.target = tcpTarget(u"10.77.0.11"_s, 502);
        QTest::newRow("the blocked port") << f << u"PPPFNNN"_s << u"10.77.0.11:502（TCP）"_s;
        // The same host on port 80: the restriction names port 502 only, so the run goes on.
        f.target = tcpTarget(u"10.77.0.11"_s, 80);
        QTest::newRow("another port of a blocked service's host") << f << u"PPPPPPS"_s << u"probe message"_s;
        f.target = tcpTarget(u"nowhere.example"_s, 80);
        QTest::newRow("name that does not resolve") << f << u"PPPFNNN"_s << u"nowhere.example"_s;
        f.target = tcpTarget(u"gw.example"_s, 80);
        QTest::newRow("name checked by its address") << f << u"PPPPPPS"_s << u"probe message"_s;
        f.target = tcpTarget(u"v6.example"_s, 80);
        // Route and gateway cannot be judged from IPv4 data, so they are skipped and not failed.
        // The TCP probe still runs and decides.
        QTest::newRow("IPv6 only: networks and gateway skipped") << f << u"PPPSSPS"_s << u"probe message"_s;
        // A host that looks like an option must be refused even when it comes from the cloud. It
        // stops at the route link, so no probe ever gets it.
        f.target = LadderTarget{u"-oProxyCommand=x"_s, 80, {}, u"res-9"_s, u"坏业务"_s};
        QTest::newRow("cloud sent an unusable host") << f << u"PPPFNNN"_s << u"主机名"_s;
        f = Facts{};
        // Without a configuration nothing can be said about the route. That is no proof of a
        // fault, so the later links are still tried.
        f.routes.reset();
        QTest::newRow("no stored configuration") << f << u"PPPSPPP"_s << u"200"_s;

        f = Facts{};
        f.session.administrator = false;
        QTest::newRow("employee: gateway skipped") << f << u"PPPPSPP"_s << u"200"_s;
        f = Facts{};
        f.gateways.devices[0].online = false;
        QTest::newRow("gateway offline") << f << u"PPPPFNN"_s << u"VL-GW-1001"_s;
        f = Facts{};
        // Still online, but the status is no longer active, and that breaks the link by itself.
        f.gateways.devices[0].status = u"suspended"_s;
        QTest::newRow("gateway suspended") << f << u"PPPPFNN"_s << u"VL-GW-1001"_s;
        f = Facts{};
        // An exception from the device list only skips the gateway link. The probes can still show
        // whether the target is reachable.
        f.gatewaysFail = true;
        QTest::newRow("device list unreadable") << f << u"PPPPSPP"_s << u"200"_s;
        f = Facts{};
        f.target = LadderTarget{u"192.168.10.99"_s, 80, u"http://192.168.10.99:80/"_s, {}, {}};
        f.gateways.devices[0].online = false;
        QTest::newRow("LAN of an offline gateway") << f << u"PPPPFNN"_s << u"VL-GW-1001"_s;

        f = Facts{};
        f.tcp = probe(ProbeKind::tcp, ProbeStatus::refused, 3);
        QTest::newRow("port refused") << f << u"PPPPPFN"_s << u"probe message"_s;
        f.tcp = probe(ProbeKind::tcp, ProbeStatus::timeout, 6000);
        QTest::newRow("port timed out") << f << u"PPPPPFN"_s << u"probe message"_s;
        f = Facts{};
        f.http = probe(ProbeKind::http, ProbeStatus::serverError, 20, 500);
        QTest::newRow("web application error") << f << u"PPPPPPF"_s << u"500"_s;
        // No code this time, because the connection failed before any HTTP answer. The detail
        // falls back to the message of the probe.
        f.http = probe(ProbeKind::http, ProbeStatus::tls, 20);
        QTest::newRow("untrusted certificate") << f << u"PPPPPPF"_s << u"probe message"_s;
    }

    void stopsAtTheFirstBrokenLink()
    {
        QFETCH(Facts, facts);
        QFETCH(QString, states);
        QFETCH(QString, detailPart);

        FakeSources sources(facts);
        const LadderReport report = runWith(sources, facts.target);
        QCOMPARE(statesOf(report), states);

        // Is -1 when no link failed, and the checks below use that as the sign of a passed run.
        const qsizetype failedAt = states.indexOf(u'F');
        QCOMPARE(report.passed(), failedAt < 0);
        const LadderStepResult &decisive = failedAt >= 0 ? report.steps.at(failedAt) : report.steps.last();
        // A run for a TCP target ends with a skipped step, whose detail is not the result. The TCP
        // step is looked at instead.
        const LadderStepResult &shown =
            decisive.state == LadderState::skipped ? report.steps.at(int(LadderStep::tcp)) : decisive;
        QVERIFY2(shown.detail.contains(detailPart), qPrintable(shown.detail));

        for (const LadderStepResult &s : report.steps) {
            // A failed or skipped link always says what to do or why.
            if (s.state == LadderState::failed || s.state == LadderState::skipped)
                QVERIFY2(!s.advice.isEmpty(), qPrintable(ladderStepName(s.step)));
            if (s.state == LadderState::notRun)
                QVERIFY(s.detail.isEmpty() && s.advice.isEmpty());
        }
        if (failedAt >= 0) {
            // Works because a position in the string is also the value of the LadderStep
            // enumerator.
            QCOMPARE(report.broken()->step, LadderStep(failedAt));
            QCOMPARE(report.verdict(), report.steps.at(failedAt).advice);
        }

        // Nothing after the broken link was asked: no device list, no probe.
        const auto asked = [&](const QString &prefix) {
            return std::any_of(sources.calls.cbegin(), sources.calls.cend(),
                               [&](const QString &c) { return c.startsWith(prefix); });
        };
        // A skipped link counts as run here. Only the links after the broken one are notRun.
        const auto ran = [&](LadderStep step) { return report.steps.at(int(step)).state != LadderState::notRun; };
        // Compared both ways: the handshake must be asked for when its link ran, and must not be
        // when it did not.
        QCOMPARE(asked(u"handshake"_s), ran(LadderStep::handshake));
        // Checked one way only, since a gateway link that was skipped may have needed no device
        // list.
        if (!ran(LadderStep::gateway))
            QVERIFY(!asked(u"gateways"_s));
        QCOMPARE(asked(u"tcp "_s), ran(LadderStep::tcp));
        // For a TCP target the last link is skipped, which counts as run above, so the web address
        // has to be part of the condition.
        QCOMPARE(asked(u"http "_s), ran(LadderStep::http) && !facts.target.webUrl.isEmpty());
    }

    void figuresAndJson()
    {
        Facts f;
        f.tcp = probe(ProbeKind::tcp, ProbeStatus::refused, 3);
        FakeSources sources(f);
        const LadderReport report = runWith(sources, f.target);
        // The tunnel figure is its 90 seconds of uptime and the handshake figure its age of 12
        // seconds. The TCP figure is the probe's 3 ms, present although the port was refused.
        QCOMPARE(report.steps.at(int(LadderStep::tunnel)).figure, std::optional<qint64>(90));
        QCOMPARE(report.steps.at(int(LadderStep::handshake)).figure, std::optional<qint64>(12));
        QCOMPARE(report.steps.at(int(LadderStep::handshake)).figureUnit, u"s"_s);
        QCOMPARE(report.steps.at(int(LadderStep::tcp)).figure, std::optional<qint64>(3));
        QCOMPARE(report.steps.at(int(LadderStep::tcp)).figureUnit, u"ms"_s);
        QVERIFY(!report.steps.at(int(LadderStep::route)).figure);
        // Exactly one TCP probe was made, to the target's own address and port.
        QCOMPARE(sources.calls.filter(u"tcp "_s), QStringList{u"tcp 10.77.0.10:80"_s});

        const QJsonObject json = report.toJson();
        // The default is true, so a missing key fails the check instead of passing as false.
        QCOMPARE(json.value(u"passed"_s).toBool(true), false);
        QCOMPARE(json.value(u"brokenStep"_s).toString(), u"tcp"_s);
        QCOMPARE(json.value(u"target"_s).toObject().value(u"resourceId"_s).toString(), u"res-1"_s);
        const QJsonArray steps = json.value(u"steps"_s).toArray();
        QCOMPARE(steps.size(), 7);
        // Position 2 is the handshake and position 5 the TCP link, the same order as in the
        // report.
        QCOMPARE(steps.at(2).toObject().value(u"figure"_s).toInt(), 12);
        QCOMPARE(steps.at(5).toObject().value(u"probe"_s).toObject().value(u"status"_s).toString(), u"refused"_s);
        // The link after the broken one stays in the list, marked as not run, so there are still
        // seven entries.
        QCOMPARE(steps.at(6).toObject().value(u"state"_s).toString(), u"notRun"_s);
        QCOMPARE(json.value(u"verdict"_s).toString(), steps.at(5).toObject().value(u"advice"_s).toString());
    }

    void gatewayServing_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("expected"); // sn, "" for none

        QTest::newRow("overlay address") << u"10.77.0.11"_s << u"VL-GW-1002"_s;
        QTest::newRow("LAN") << u"192.168.20.4"_s << u"VL-GW-1002"_s;
        QTest::newRow("narrower LAN wins") << u"192.168.10.130"_s << u"VL-GW-1003"_s;
        QTest::newRow("approved route") << u"10.20.3.4"_s << u"VL-GW-1002"_s;
        QTest::newRow("pending route does not count") << u"10.30.0.4"_s << u""_s;
        // The address is exactly that client's overlay address, so only its kind keeps it from
        // being returned.
        QTest::newRow("access client does not count") << u"10.77.1.2"_s << u""_s;
        QTest::newRow("nobody's network") << u"172.16.0.1"_s << u""_s;
    }

    void gatewayServing()
    {
        QFETCH(QString, address);
        QFETCH(QString, expected);
        LadderSources::Gateways g;
        g.devices = {gateway(u"VL-GW-1001"_s, u"10.77.0.10"_s, u"192.168.10.0/24"_s, true),
                     gateway(u"VL-GW-1002"_s, u"10.77.0.11"_s, u"192.168.20.0/24"_s, true),
                     gateway(u"VL-GW-1003"_s, u"10.77.0.12"_s, u"192.168.10.128/25"_s, false)};
        Device client = gateway(u"CL-1"_s, u"10.77.1.2"_s, {}, true);
        client.kind = u"client"_s;
        g.devices << client;
        Route approved;
        approved.status = u"approved"_s;
        approved.cidr = u"10.20.0.0/16"_s;
        approved.deviceSn = u"VL-GW-1002"_s;
        // Copied from the approved route, so it names the same gateway. Only the status can be the
        // reason that its network is ignored.
        Route pending = approved;
        pending.status = u"pending"_s;
        pending.cidr = u"10.30.0.0/24"_s;
        g.routes = {approved, pending};
        // The leading colons reach the free function, which this test method of the same name
        // would otherwise hide.
        const std::optional<Device> found = ::gatewayServing(QHostAddress(address), g);
        QCOMPARE(found ? found->sn : QString(), expected);
    }

    void typedTargetsAreChecked_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("usable");
        QTest::newRow("address and port") << u"10.77.0.10"_s << u"4001"_s << true;
        // Brackets around an IPv6 address are accepted, as in the host check of the probes.
        QTest::newRow("bracketed IPv6") << u"[fd00::1]"_s << u"22"_s << true;
        QTest::newRow("option-like host") << u"-n"_s << u"22"_s << false;
        QTest::newRow("host with a scheme") << u"http://x"_s << u"80"_s << false;
        QTest::newRow("port zero") << u"10.0.0.1"_s << u"0"_s << false;
        QTest::newRow("port not a number") << u"10.0.0.1"_s << u"80a"_s << false;
    }

    void typedTargetsAreChecked()
    {
        QFETCH(QString, host);
        QFETCH(QString, port);
        QFETCH(bool, usable);
        QString problem;
        const std::optional<LadderTarget> t = LadderTarget::forHostPort(host, port, &problem);
        QCOMPARE(t.has_value(), usable);
        // The text is filled in exactly when the target is refused, so a caller can show it
        // without checking twice.
        QCOMPARE(problem.isEmpty(), usable);
    }
};

// Runs without a GUI. The event loop of the core application is there for the coroutines the
// ladder awaits.
QTEST_GUILESS_MAIN(TstReachLadder)
#include "tst_reach_ladder.moc"
