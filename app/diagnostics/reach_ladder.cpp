/*
 * Walks a business target through seven checks in a fixed order: session, tunnel, handshake,
 * route, gateway, TCP port and web page. It stops at the first that fails. Each check turns facts
 * from LadderSources, or one finished probe, into a LadderStepResult with a state, a detail and an
 * advice, and Run stores it in the report's slot for that step. A skipped step lets the walk go
 * on; a failed one leaves the later slots at notRun and gives the report its verdict and
 * brokenStep. The slots are indexed by the enum's value, so the order of LadderStep, the word
 * tables and the prefilled list must agree.
 */
#include "app/diagnostics/reach_ladder.h"

#include "app/api/api.h"
#include "app/base/probe_input.h"
#include "app/base/velmora_translator.h"
#include "app/diagnostics/probes.h"

#include <QJsonArray>

#include <cstddef>
#include <exception>
#include <span>

using namespace Qt::StringLiterals;

namespace {

// Replaces {name} with its value, one pair after another, wherever it stands in the text.
// Translators can therefore move or repeat a placeholder; one without a pair stays visible as
// typed.
QString fill(QString text, std::initializer_list<std::pair<QString, QString>> values)
{
    for (const auto &[name, value] : values)
        text.replace(u'{' + name + u'}', value);
    return text;
}

// The lookup happens at each call, so the constexpr tables below can hold plain source strings and
// still be shown translated.
QString tr(QStringView source)
{
    return velmoraTr(source.toString());
}

// figure, figureUnit and probe stay unset here; toJson leaves out the figure and probe keys for
// such a step.
LadderStepResult result(LadderStep step, LadderState state, QString detail, QString advice = {})
{
    LadderStepResult r;
    r.step = step;
    r.state = state;
    r.detail = std::move(detail);
    r.advice = std::move(advice);
    return r;
}

// Takes the result by value and hands it back, so it can be wrapped around a call of result().
LadderStepResult withFigure(LadderStepResult r, qint64 figure, const QString &unit)
{
    r.figure = figure;
    r.figureUnit = unit;
    return r;
}

// Shared by the route step, when the name resolves to nothing, and by the TCP step, when the probe
// itself reports dns.
constexpr QStringView kDnsAdvice = u"这台电脑解析不了这个名称，请改用管理员提供的内网 IP 地址。";

// Being signed out is judged first, so a revocation notice counts only for a signed-in session.
LadderStepResult checkSession(const LadderSources::Session &s)
{
    if (!s.signedIn) {
        return result(LadderStep::session, LadderState::failed, s.signedOutReason.value_or(tr(u"未登录"_s)),
                      tr(QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "请先登录沃岚通，再检查业务。"))));
    }
    if (s.revokedNotice) {
        return result(LadderStep::session, LadderState::failed, *s.revokedNotice,
                      tr(QStringLiteral(
                          QT_TRANSLATE_NOOP("Velmora", "这台电脑已失去访问企业网络的权限，请联系企业管理员恢复。"))));
    }
    return result(
        LadderStep::session, LadderState::passed,
        fill(tr(QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "已登录：{account}"))), {{u"account"_s, s.account}}));
}

// Only connected passes. The switch names each status without a default, so a compiler can warn
// when a new one is added and not handled.
LadderStepResult checkTunnel(const LadderSources::Tunnel &t)
{
    switch (t.status) {
    case TunnelStatus::connected: {
        // duration_cast drops the fraction: an uptime of 59.9 seconds is reported as 59.
        const qint64 seconds = std::chrono::duration_cast<std::chrono::seconds>(t.uptime).count();
        return withFigure(result(LadderStep::tunnel, LadderState::passed,
                                 tr(QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "隧道已连接")))),
                          seconds, u"s"_s);
    }
    case TunnelStatus::connecting:
        return result(LadderStep::tunnel, LadderState::failed,
                      tr(QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "隧道正在连接"))),
                      tr(QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "隧道还在连接中，请等它连上后再检查。"))));
    // Kept apart from the disconnected states because the tunnel may still be up when its service
    // doesn't answer; telling the user to connect would be the wrong advice.
    case TunnelStatus::unknown:
        return result(LadderStep::tunnel, LadderState::failed,
                      t.lastError ? fill(tr(QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "无法确定隧道状态：{error}"))),
                                         {{u"error"_s, *t.lastError}})
                                  : tr(QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "无法确定隧道状态"))),
                      tr(QStringLiteral(QT_TRANSLATE_NOOP(
                          "Velmora", "隧道服务没有回答，隧道可能仍在运行。请先让隧道服务恢复运行，再检查。"))));
    // These three share the "not connected" result below, which adds the last error when there is
    // one.
    case TunnelStatus::disconnecting:
    case TunnelStatus::disconnected:
    case TunnelStatus::error:
        break;
    }
    const QString detail = t.lastError ? fill(tr(QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "隧道未连接：{error}"))),
                                              {{u"error"_s, *t.lastError}})
                                       : tr(QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "隧道未连接")));
    return result(LadderStep::tunnel, LadderState::failed, detail,
                  tr(QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "请先在接入页连接公司网络，连上后再检查。"))));
}

// No handshake at all and one that is too old both fail, with different advice; only the second
// has an age to report as its figure.
LadderStepResult checkHandshake(const std::optional<QDateTime> &handshake, const QDateTime &now)
{
    if (!handshake) {
        return result(LadderStep::handshake, LadderState::failed,
                      tr(QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "隧道还没有握手记录"))),
                      tr(QStringLiteral(QT_TRANSLATE_NOOP(
                          "Velmora", "接入节点没有回应隧道：请检查本机网络，或安全软件、防火墙是否拦截了沃岚通。"))));
    }
    // A handshake stamped later than now, as after a clock change, would give a negative age; it
    // counts as 0 seconds and so as fresh.
    const qint64 age = std::max<qint64>(0, handshake->secsTo(now));
    const qint64 limit = TunnelService::kStaleAfter.count();
    const QString ageText = QString::number(age);
    // The limit itself still passes; the step fails from one whole second above it.
    if (age > limit) {
        return withFigure(
            result(
                LadderStep::handshake, LadderState::failed,
                fill(tr(QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "最近一次握手在 {age} 秒前，超过了 {limit} 秒"))),
                     {{u"age"_s, ageText}, {u"limit"_s, QString::number(limit)}}),
                tr(QStringLiteral(QT_TRANSLATE_NOOP(
                    "Velmora", "隧道已有一段时间没有和接入节点握手：请检查本机网络，再断开并重新连接。")))),
            age, u"s"_s);
    }
    return withFigure(result(LadderStep::handshake, LadderState::passed,
                             fill(tr(QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "最近一次握手在 {age} 秒前"))),
                                  {{u"age"_s, ageText}})),
                      age, u"s"_s);
}

// A prefix of 32 names a single address only in IPv4. runReachLadder therefore passes on the IPv4
// address it picked and skips the route and gateway steps when there is none.
QString hostCidr(const QHostAddress &address)
{
    return address.toString() + u"/32"_s;
}

// Whether the tunnel carries address to port over TCP, by the configuration's networks and the
// organization's restrictions.
LadderStepResult checkRoute(const TunnelRoutes &routes, const QHostAddress &address, quint16 port)
{
    const QString ip = address.toString();
    const QString own = hostCidr(address);
    QString carrying;
    for (const QString &allowed : routes.allowedIps) {
        if (restricted::cidrWithin(own, allowed)) {
            carrying = allowed.trimmed();
            break;
        }
    }
    // An empty string stands for "no network matched". This is settled before the restrictions, so
    // an address outside the tunnel is reported as such even if a rule would block it too.
    if (carrying.isEmpty()) {
        return result(LadderStep::route, LadderState::failed,
                      fill(tr(QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "{ip} 不在隧道转发的网段内（{networks}）"))),
                           {{u"ip"_s, ip}, {u"networks"_s, routes.allowedIps.join(u", "_s)}}),
                      tr(QStringLiteral(QT_TRANSLATE_NOOP(
                          "Velmora", "这个地址不经过隧道：请让管理员把它所在的网段加入站点或路由。"))));
    }
    // A restriction blocks its network, or only its protocol and port there: the access node refuses
    // what the tunnel card lists as blocked.
    if (const std::optional<RestrictedDst> r = restricted::blockingTcp(routes.restricted, ip, port)) {
        return result(LadderStep::route, LadderState::failed,
                      fill(tr(u"{ip} 被访问规则 {rule} 禁止"_s), {{u"ip"_s, ip}, {u"rule"_s, r->label()}}),
                      tr(u"企业的访问规则禁止这台电脑访问这个地址，请联系管理员。"_s));
    }
    const QString detail = fill(tr(QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "{ip} 在隧道网段 {network} 内"))),
                                {{u"ip"_s, ip}, {u"network"_s, carrying}});
    return result(LadderStep::route, LadderState::passed, detail);
}

QString gatewayName(const Device &d)
{
    return d.siteName.isEmpty() ? d.sn : d.sn + u" · "_s + d.siteName;
}

// An address that no gateway serves skips the step instead of failing it, so the probes still run
// and decide.
LadderStepResult checkGateway(const LadderSources::Gateways &gateways, const QHostAddress &address)
{
    const std::optional<Device> gateway = gatewayServing(address, gateways);
    if (!gateway) {
        return result(LadderStep::gateway, LadderState::skipped,
                      fill(tr(QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "设备列表中没有负责 {ip} 的网关"))),
                           {{u"ip"_s, address.toString()}}),
                      tr(QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "这个地址不属于任何网关的网段，这一步跳过。"))));
    }
    const QString name = gatewayName(*gateway);
    // Checked before online, so a gateway that is both suspended and offline leads to the advice
    // to restore it, not to check its power.
    if (gateway->status == u"suspended"_s || gateway->status == u"retired"_s) {
        return result(
            LadderStep::gateway, LadderState::failed,
            fill(tr(QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "网关 {gateway} 已停用"))), {{u"gateway"_s, name}}),
            tr(QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "网关已被停用：请管理员在设备页恢复它后再试。"))));
    }
    if (!gateway->online) {
        return result(
            LadderStep::gateway, LadderState::failed,
            fill(tr(QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "网关 {gateway} 离线"))), {{u"gateway"_s, name}}),
            tr(QStringLiteral(
                QT_TRANSLATE_NOOP("Velmora", "网关离线：请现场人员检查网关的电源和网络，恢复在线后再试。"))));
    }
    return result(
        LadderStep::gateway, LadderState::passed,
        fill(tr(QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "网关 {gateway} 在线"))), {{u"gateway"_s, name}}));
}

// Builds the detail from up to three parts: status text, HTTP code and message, as in "status ·
// HTTP 404 · message". The elapsed milliseconds become the figure, and a copy of the probe is kept
// for the JSON report.
LadderStepResult fromProbe(LadderStep step, LadderState state, const ProbeResult &probe, QString advice)
{
    QString detail = probeStatusText(probe.kind, probe.status);
    if (probe.statusCode)
        detail += u" · HTTP "_s + QString::number(*probe.statusCode);
    // A message equal to the detail built so far is left out, so the same words don't stand twice.
    if (!probe.message.isEmpty() && probe.message != detail)
        detail += u" · "_s + probe.message;
    LadderStepResult r = withFigure(result(step, state, detail, std::move(advice)), probe.elapsed.count(), u"ms"_s);
    r.probe = probe;
    return r;
}

// What one probe outcome means for its step: the state it leaves and the advice shown (none when
// empty). A status without a row fails the step with the table's last advice.
struct ProbeOutcome {
    ProbeStatus status;
    LadderState state;
    // Points into a string literal, which lives as long as the program, so the tables can hold
    // views.
    QStringView advice;
};

// The first row with the probe's status decides. A TCP timeout, for example, finds its row in
// kTcpOutcomes and fails with the advice about a switched-off device or a firewall, while a status
// that has no row there gets the text passed as otherwise.
LadderStepResult judgeProbe(LadderStep step, const ProbeResult &probe, std::span<const ProbeOutcome> outcomes,
                            QStringView otherwise)
{
    for (const ProbeOutcome &o : outcomes) {
        if (o.status == probe.status)
            return fromProbe(step, o.state, probe, o.advice.isEmpty() ? QString() : tr(o.advice));
    }
    return fromProbe(step, LadderState::failed, probe, tr(otherwise));
}

// Refused and timeout are kept apart because a refusal proves that something answered: the advice
// then points to the service and its port, not to the device.
constexpr ProbeOutcome kTcpOutcomes[] = {
    {ProbeStatus::success, LadderState::passed, {}},
    {ProbeStatus::refused, LadderState::failed,
     u"目标有回应，但这个端口没有服务在监听：请核对业务是否已启动、端口是否正确。"},
    {ProbeStatus::timeout, LadderState::failed, u"连接超时：目标设备可能已关机，或被防火墙拦截，请让现场人员检查。"},
    {ProbeStatus::dns, LadderState::failed, kDnsAdvice},
};

// The step asks whether the web service answers, not whether the page can be used. A redirect,
// which the probe doesn't follow, and a 401 therefore pass, the latter with a hint to log in.
// Statuses without a row, such as timeout, refused and dns, fail with the general advice given in
// checkHttp.
constexpr ProbeOutcome kHttpOutcomes[] = {
    {ProbeStatus::success, LadderState::passed, {}},
    {ProbeStatus::redirect, LadderState::passed, {}},
    {ProbeStatus::unauthorized, LadderState::passed, u"网页服务有响应，接下来用业务自己的账号登录即可。"},
    {ProbeStatus::forbidden, LadderState::failed, u"网页服务拒绝了这次访问：请让管理员核对业务账号和权限。"},
    {ProbeStatus::notFound, LadderState::failed, u"网页服务有响应，但不认这个地址：请核对业务网址。"},
    {ProbeStatus::clientError, LadderState::failed, u"网页服务有响应，但不认这个地址：请核对业务网址。"},
    {ProbeStatus::serverError, LadderState::failed, u"网络是通的，但业务应用出错了：请联系业务的维护人员。"},
    {ProbeStatus::tls, LadderState::failed, u"业务证书未被这台电脑信任：请让管理员核对证书，不要跳过安全警告。"},
};

LadderStepResult checkTcp(const ProbeResult &probe)
{
    return judgeProbe(LadderStep::tcp, probe, kTcpOutcomes, u"端口连接失败：请保留这份结果，并联系管理员继续检查。");
}

LadderStepResult checkHttp(const ProbeResult &probe)
{
    return judgeProbe(LadderStep::http, probe, kHttpOutcomes,
                      u"网页服务没有正常回应：请保留这份结果，并联系管理员继续检查。");
}

QString failureText(const std::exception_ptr &error)
{
    return tr(Api::userFacingError(error));
}

// A step's or a state's name in the JSON report and the text shown for it, one row for each value
// in the order of the enum.
template <typename E> struct Words {
    E value;
    QStringView name;
    QStringView shown;
};

constexpr Words<LadderStep> kStepWords[] = {
    {LadderStep::session, u"session", u"登录状态"},     {LadderStep::tunnel, u"tunnel", u"隧道连接"},
    {LadderStep::handshake, u"handshake", u"隧道握手"}, {LadderStep::route, u"route", u"隧道网段与访问规则"},
    {LadderStep::gateway, u"gateway", u"网关在线"},     {LadderStep::tcp, u"tcp", u"TCP 端口"},
    {LadderStep::http, u"http", u"网页服务"},
};

constexpr Words<LadderState> kStateWords[] = {
    {LadderState::passed, u"passed", u"通过"},
    {LadderState::failed, u"failed", u"未通过"},
    {LadderState::skipped, u"skipped", u"跳过"},
    {LadderState::notRun, u"notRun", u"未检查"},
};

// Holds when row i has the enum value i and the table ends exactly at last. For the steps, http
// has the value 6 and the table 7 rows, so 6 + 1 == 7. wordsOf relies on this to index without
// searching.
template <typename E, std::size_t N> constexpr bool inEnumOrder(const Words<E> (&table)[N], E last)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (std::size_t(table[i].value) != i)
            return false;
    }
    return std::size_t(last) + 1 == N;
}
// The last value is named by hand: a step added after http needs its row in the table, its name
// here and the new end in the loop of runReachLadder that fills the report.
static_assert(inEnumOrder(kStepWords, LadderStep::http));
static_assert(inEnumOrder(kStateWords, LadderState::notRun));

// Gives null for a value outside the table. A negative one becomes a huge std::size_t in the cast
// and is caught by the same comparison; callers turn null into an empty string.
template <typename E, std::size_t N> const Words<E> *wordsOf(const Words<E> (&table)[N], E value)
{
    const auto i = std::size_t(value);
    return i < N ? &table[i] : nullptr;
}

// The steps after the first failed one stay as they are: notRun.
class Run {
public:
    // Keeps only a reference, so the report must outlive the Run.
    explicit Run(LadderReport &report) : m_report(report) {}

    // Returns whether the ladder may go on: false only for failed, so passed and skipped both
    // continue.
    bool record(LadderStepResult r)
    {
        // Read before the move below, which may leave r emptied.
        const bool failed = r.state == LadderState::failed;
        // Overwrites the slot at the step's enum value, so the list must already hold an entry for
        // each step.
        m_report.steps[int(r.step)] = std::move(r);
        return !failed;
    }

private:
    LadderReport &m_report;
};

} // namespace

// The untranslated name, which stays the same in each language; ladderStepTitle gives the
// translated text for people.
QString ladderStepName(LadderStep step)
{
    const auto *words = wordsOf(kStepWords, step);
    return words ? words->name.toString() : QString();
}

QString ladderStateName(LadderState state)
{
    const auto *words = wordsOf(kStateWords, state);
    return words ? words->name.toString() : QString();
}

QString ladderStepTitle(LadderStep step)
{
    const auto *words = wordsOf(kStepWords, step);
    return words ? tr(words->shown) : QString();
}

QString ladderStateText(LadderState state)
{
    const auto *words = wordsOf(kStateWords, state);
    return words ? tr(words->shown) : QString();
}

LadderTarget LadderTarget::forResource(const BusinessResource &resource)
{
    LadderTarget t;
    t.host = resource.host.trimmed();
    // The range is checked before the cast, since quint16(65616) would wrap to 80 and probe a
    // wrong port. 0 marks an unusable port, which runReachLadder reports at the route step.
    t.port = resource.port >= 1 && resource.port <= 65535 ? quint16(resource.port) : 0;
    // An empty webUrl is what makes the ladder skip its HTTP step.
    t.webUrl = resource.isWeb() ? resource.webUrl() : QString();
    t.resourceId = resource.id;
    t.resourceName = resource.name;
    return t;
}

// Checks the host first, so with both inputs wrong only the host's complaint is given. problem may
// be null and is left untouched on success. The target has no web address, so its ladder ends with
// the TCP step.
std::optional<LadderTarget> LadderTarget::forHostPort(const QString &host, const QString &port, QString *problem)
{
    const QString typed = host.trimmed();
    if (const auto complaint = validateHost(typed)) {
        if (problem)
            *problem = *complaint;
        return std::nullopt;
    }
    const std::optional<quint16> number = parseProbePort(port.trimmed());
    if (!number) {
        if (problem)
            *problem = tr(QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "端口应为 1-65535 之间的数字")));
        return std::nullopt;
    }
    LadderTarget t;
    t.host = typed;
    t.port = *number;
    return t;
}

QString LadderTarget::label() const
{
    // A colon in the host means IPv6, which needs brackets to keep the port apart: fd00::5 with
    // port 443 becomes [fd00::5]:443. Other hosts are shown as they were given.
    const QString shownHost = normalizeHost(host).contains(u':') ? u'[' + normalizeHost(host) + u']' : host;
    const QString address = shownHost + u':' + QString::number(port);
    return resourceName.isEmpty() ? address : resourceName + u" ("_s + address + u')';
}

// Skipped and notRun don't count against it, so a report whose steps have not run yet passes too.
bool LadderReport::passed() const
{
    return !broken();
}

// runReachLadder returns right after a failure, so its reports hold at most one failed step and
// the first found is the one that stopped it.
std::optional<LadderStepResult> LadderReport::broken() const
{
    for (const LadderStepResult &s : steps) {
        if (s.state == LadderState::failed)
            return s;
    }
    return std::nullopt;
}

QString LadderReport::verdict() const
{
    // Advice attached to a passed step, such as the login hint after a 401, stays with that step
    // and doesn't become the verdict.
    if (const auto step = broken())
        return step->advice;
    return tr(
        QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "各个环节都正常；如果业务仍打不开，请检查业务自身的账号和应用。")));
}

// Step and state go out as fixed names, while detail, advice and verdict are in the language of
// the user. figure, unit and probe are present only when the step has them; within a probe, a
// missing status code is written as null.
QJsonObject LadderReport::toJson() const
{
    QJsonArray list;
    for (const LadderStepResult &s : steps) {
        QJsonObject o{{u"step"_s, ladderStepName(s.step)},
                      {u"state"_s, ladderStateName(s.state)},
                      {u"detail"_s, s.detail},
                      {u"advice"_s, s.advice}};
        if (s.figure) {
            o.insert(u"figure"_s, *s.figure);
            o.insert(u"unit"_s, s.figureUnit);
        }
        if (s.probe) {
            o.insert(u"probe"_s, QJsonObject{{u"kind"_s, probeKindName(s.probe->kind)},
                                             {u"status"_s, probeStatusName(s.probe->status)},
                                             {u"statusCode"_s, s.probe->statusCode ? QJsonValue(*s.probe->statusCode)
                                                                                   : QJsonValue(QJsonValue::Null)},
                                             {u"elapsedMs"_s, qint64(s.probe->elapsed.count())},
                                             {u"message"_s, s.probe->message}});
        }
        list.append(o);
    }
    // Looked up once, so that passed and brokenStep come from the same step and can't contradict
    // each other.
    const std::optional<LadderStepResult> stop = broken();
    return QJsonObject{
        {u"target"_s, QJsonObject{{u"host"_s, target.host},
                                  {u"port"_s, int(target.port)},
                                  {u"webUrl"_s, target.webUrl},
                                  {u"resourceId"_s, target.resourceId},
                                  {u"resourceName"_s, target.resourceName}}},
        {u"startedAt"_s, startedAt.toUTC().toString(Qt::ISODate)},
        {u"passed"_s, !stop.has_value()},
        {u"brokenStep"_s, stop ? QJsonValue(ladderStepName(stop->step)) : QJsonValue(QJsonValue::Null)},
        {u"verdict"_s, verdict()},
        {u"steps"_s, list},
    };
}

std::optional<Device> gatewayServing(const QHostAddress &address, const LadderSources::Gateways &gateways)
{
    const QString own = hostCidr(address);
    std::optional<Device> best;
    // Lies below each real prefix, so even a /0 route can win when nothing narrower matches.
    int bestPrefix = -1;
    const auto consider = [&](const Device &d, const QString &cidr) {
        const auto parsed = restricted::parseCidr(cidr);
        // The strict comparison keeps the earlier candidate on a tie: a device's own LAN beats an
        // equally wide route, since the routes are considered last.
        if (parsed && parsed->prefix > bestPrefix && restricted::cidrWithin(own, cidr)) {
            best = d;
            bestPrefix = parsed->prefix;
        }
    };
    for (const Device &d : gateways.devices) {
        if (d.isClient())
            continue;
        // Without this test an empty address would be handed on as the bare text "/32".
        if (!d.overlayIp.isEmpty())
            consider(d, d.overlayIp.trimmed() + u"/32"_s);
        if (!d.lanSubnet.isEmpty())
            consider(d, d.lanSubnet);
    }
    for (const Route &r : gateways.routes) {
        if (!r.isApproved())
            continue;
        for (const Device &d : gateways.devices) {
            // The serial number ties a route to its device. Empty ones are excluded, or a route
            // without a serial number would match a device without one.
            if (!d.isClient() && !d.sn.isEmpty() && d.sn == r.deviceSn)
                consider(d, r.cidr);
        }
    }
    return best;
}

// sources is held by reference across each co_await, so the caller must keep it alive until the
// task has ended; target is copied into the coroutine. Checks of the client's own state come
// first, so no name is resolved and no probe sent while the user is signed out or the tunnel is
// down.
QCoro::Task<LadderReport> runReachLadder(LadderSources &sources, LadderTarget target)
{
    LadderReport report;
    report.target = target;
    report.startedAt = sources.now();
    // Fills one notRun entry per step in enum order. Run::record indexes into this list, and the
    // entries it never reaches show as not checked.
    for (int i = 0; i <= int(LadderStep::http); ++i)
        report.steps.append(result(LadderStep(i), LadderState::notRun, {}));
    Run run(report);

    // Kept for the whole run, because the gateway step needs its administrator flag later.
    const LadderSources::Session session = sources.session();
    if (!run.record(checkSession(session)))
        co_return report;
    if (!run.record(checkTunnel(sources.tunnel())))
        co_return report;
    const std::optional<QDateTime> handshake = co_await sources.lastHandshake();
    // The time is read after the wait for the handshake, so the age includes that wait.
    if (!run.record(checkHandshake(handshake, sources.now())))
        co_return report;

    // A resource whose address the cloud sent unusable is not probed at all.
    QString targetProblem = validateHost(target.host).value_or(QString());
    // A complaint about the host takes precedence; the port is looked at only when the host is
    // valid.
    if (targetProblem.isEmpty() && target.port == 0)
        targetProblem = tr(QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "端口应为 1-65535 之间的数字")));
    QList<QHostAddress> addresses;
    if (targetProblem.isEmpty()) {
        auto resolving = sources.resolve(normalizeHost(target.host));
        addresses = co_await std::move(resolving);
    }
    // The route and gateway checks judge only the first IPv4 address in the answer, even when the
    // name has several.
    std::optional<QHostAddress> v4;
    for (const QHostAddress &a : addresses) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol) {
            v4 = a;
            break;
        }
    }
    const std::optional<TunnelRoutes> routes = sources.routes();
    // The cases go from unusable to checkable, and the order matters: v4 is dereferenced only
    // after the tests for an empty answer and for a missing IPv4 address, and routes only after
    // its own. A bad target or an unresolved name fails the step; an address that is not IPv4 or a
    // missing configuration merely skips it.
    if (!targetProblem.isEmpty()) {
        if (!run.record(result(LadderStep::route, LadderState::failed, targetProblem,
                               tr(QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "业务地址不正确，请联系管理员核对。"))))))
            co_return report;
    } else if (addresses.isEmpty()) {
        if (!run.record(result(
                LadderStep::route, LadderState::failed,
                fill(tr(QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "无法解析 {host}"))), {{u"host"_s, target.host}}),
                tr(kDnsAdvice))))
            co_return report;
    } else if (!v4) {
        run.record(result(
            LadderStep::route, LadderState::skipped,
            fill(tr(QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "{host} 不是 IPv4 地址"))), {{u"host"_s, target.host}}),
            tr(QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "隧道网段只按 IPv4 地址核对，这一步跳过。")))));
    } else if (!routes) {
        run.record(result(
            LadderStep::route, LadderState::skipped,
            tr(QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "没有找到本机的接入配置"))),
            tr(QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "本机没有保存接入配置，无法核对隧道网段，这一步跳过。")))));
    } else if (!run.record(checkRoute(*routes, *v4, target.port))) {
        co_return report;
    }

    if (!session.administrator) {
        run.record(
            result(LadderStep::gateway, LadderState::skipped,
                   tr(QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "需要管理员权限"))),
                   tr(QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "只有管理员能看到网关是否在线，这一步跳过。")))));
    } else if (!v4) {
        run.record(result(LadderStep::gateway, LadderState::skipped,
                          tr(QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "没有可核对的 IPv4 地址"))),
                          tr(QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "网关按 IPv4 网段查找，这一步跳过。")))));
    } else {
        std::optional<LadderSources::Gateways> gateways;
        QString error;
        // A failed listing says nothing about the gateway itself, so the exception is turned into
        // text and the step skipped; uncaught, it would end the task without a report.
        try {
            auto listing = sources.gateways();
            gateways = co_await std::move(listing);
        } catch (...) {
            error = failureText(std::current_exception());
        }
        // Still empty only when the listing threw, and then error holds the reason.
        if (!gateways) {
            run.record(result(
                LadderStep::gateway, LadderState::skipped,
                fill(tr(QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "设备列表读取失败：{error}"))),
                     {{u"error"_s, error}}),
                tr(QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "读不到设备列表，无法确认网关状态，这一步跳过。")))));
        } else if (!run.record(checkGateway(*gateways, *v4))) {
            co_return report;
        }
    }

    // Host and port are known to be valid here, since a target problem has already ended the run
    // at the route step. The probe gets the host as given, not the IPv4 address picked above.
    auto tcp = sources.probeTcp(target.host, QString::number(target.port));
    const ProbeResult tcpResult = co_await std::move(tcp);
    if (!run.record(checkTcp(tcpResult)))
        co_return report;

    // The ladder ends here for a target without a web page; the skipped step leaves it passed.
    if (target.webUrl.isEmpty()) {
        run.record(result(
            LadderStep::http, LadderState::skipped, tr(QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "不是网页业务"))),
            tr(QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "只有网页业务才检查网页服务，这一步跳过。")))));
        co_return report;
    }
    auto http = sources.probeHttp(target.webUrl);
    const ProbeResult httpResult = co_await std::move(http);
    // The returned flag is not needed, as no step follows this one.
    run.record(checkHttp(httpResult));
    co_return report;
}
