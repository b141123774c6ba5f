/*
 * Turns what was typed on the diagnostics screen into a probe, and the probe's result into text
 * and decisions. forResource() fills the form and runDiagnosticsTest() hands its fields to the
 * matching probe. Afterwards isResourceCheck() compares the tested endpoint with a resource, and
 * blockingRestriction() compares it with the tunnel's rules. Both work from the form's text and
 * look up no names. The functions keep no state between calls.
 */
#include "app/diagnostics/diagnostics_test.h"

#include "app/base/probe_input.h"
#include "app/base/velmora_translator.h"
#include "app/diagnostics/probes.h"

#include <QHostAddress>

using namespace Qt::StringLiterals;

DiagnosticsForm DiagnosticsForm::forResource(const std::optional<BusinessResource> &resource)
{
    DiagnosticsForm form;
    if (!resource)
        return form;
    form.type = resource->isWeb() ? DiagnosticsTestType::web : DiagnosticsTestType::tcp;
    form.host = resource->host;
    // A port below 1 gives an empty field, which replaces the form's default of 443.
    form.port = resource->port >= 1 ? QString::number(resource->port) : QString();
    form.url = resource->webUrl();
    return form;
}

ProbeKind probeKindFor(DiagnosticsTestType type)
{
    switch (type) {
    case DiagnosticsTestType::web:
        return ProbeKind::http;
    case DiagnosticsTestType::ping:
        return ProbeKind::ping;
    case DiagnosticsTestType::tcp:
        break;
    }
    // Reached for tcp and for a value outside the enumeration. With no default case, the compiler
    // can warn about a new enumerator.
    return ProbeKind::tcp;
}

// The form and version are taken by value because the coroutine's frame must hold them while it is
// suspended. The runner is only referenced.
QCoro::Task<ProbeResult> runDiagnosticsTest(DiagnosticsForm form, ProcessRunner &runner, QString version)
{
    ProbeResult result;
    if (form.type == DiagnosticsTestType::web) {
        auto probing = probeHttp(form.url, version);
        result = co_await std::move(probing);
    } else if (form.type == DiagnosticsTestType::ping) {
        auto probing = probePing(runner, form.host);
        result = co_await std::move(probing);
    } else {
        auto probing = probeTcp(form.host, form.port);
        result = co_await std::move(probing);
    }
    co_return result;
}

namespace {

// Two literal addresses compare by value, so "::1" equals "0:0:0:0:0:0:0:1". Otherwise the
// normalized texts compare without regard to case, and a name does not match its own IP address.
bool sameHost(const QString &a, const QString &b)
{
    const QString x = normalizeHost(a.trimmed());
    const QString y = normalizeHost(b.trimmed());
    const QHostAddress ax(x);
    const QHostAddress ay(y);
    if (!ax.isNull() && !ay.isNull())
        return ax == ay;
    return x.compare(y, Qt::CaseInsensitive) == 0;
}

} // namespace

bool isResourceCheck(const DiagnosticsForm &form, const ProbeResult &result, const BusinessResource &resource)
{
    // Other failures, such as refused or timeout, still count as a check of the resource.
    if (result.kind == ProbeKind::ping || result.status == ProbeStatus::noReply)
        return false;
    if (form.type == DiagnosticsTestType::web) {
        const std::optional<QUrl> url = parseProbeHttpUrl(form.url);
        if (!url)
            return false;
        const int port = url->port(url->scheme() == u"https"_s ? 443 : 80);
        return sameHost(url->host(), resource.host) && port == resource.port;
    }
    if (form.type == DiagnosticsTestType::tcp) {
        const std::optional<quint16> port = parseProbePort(form.port.trimmed());
        return port && int(*port) == resource.port && sameHost(form.host, resource.host);
    }
    return false;
}

std::optional<RestrictedDst> blockingRestriction(const DiagnosticsForm &form, const TunnelRoutes &routes)
{
    // A ping fills neither variable, so the missing port ends the function below.
    QString host;
    std::optional<quint16> port;
    if (form.type == DiagnosticsTestType::web) {
        const std::optional<QUrl> url = parseProbeHttpUrl(form.url.trimmed());
        if (!url)
            return std::nullopt;
        host = url->host();
        port = quint16(url->port(url->scheme() == u"https"_s ? 443 : 80));
    } else if (form.type == DiagnosticsTestType::tcp) {
        host = form.host.trimmed();
        port = parseProbePort(form.port.trimmed());
    }
    // A host name parses to a null address, whose protocol is not IPv4, so names and IPv6
    // addresses both leave here.
    const QHostAddress address(normalizeHost(host));
    if (!port || address.protocol() != QAbstractSocket::IPv4Protocol)
        return std::nullopt;
    const QString ip = address.toString();
    bool carried = false;
    for (const QString &allowed : routes.allowedIps)
        carried = carried || restricted::cidrWithin(ip + u"/32"_s, allowed);
    // A restriction matters only for traffic the tunnel takes, so an address outside its ranges
    // has none.
    if (!carried)
        return std::nullopt;
    return restricted::blockingTcp(routes.restricted, ip, *port);
}

QString probeAdvice(ProbeStatus status)
{
    // QT_TRANSLATE_NOOP only marks the text for extraction; the chosen one is translated once, at
    // the end. This general advice stays for statuses without a case below, such as notFound or
    // serverError.
    const char *advice =
        QT_TRANSLATE_NOOP("Velmora", "目前只能确认到上述结果。请保留时间和提示，再联系管理员继续检查。");
    switch (status) {
    case ProbeStatus::unauthorized:
        advice =
            QT_TRANSLATE_NOOP("Velmora", "业务系统有响应，接下来输入业务自身的账号密码；它不一定是沃岚通登录密码。");
        break;
    case ProbeStatus::forbidden:
        advice = QT_TRANSLATE_NOOP("Velmora", "业务系统拒绝了本次访问，请让管理员核对业务账号和访问权限。");
        break;
    case ProbeStatus::timeout:
    case ProbeStatus::noReply:
        advice =
            QT_TRANSLATE_NOOP("Velmora", "先确认这台设备已连接公司网络；仍失败时，让现场人员检查目标设备和防火墙。");
        break;
    case ProbeStatus::refused:
        advice =
            QT_TRANSLATE_NOOP("Velmora", "目标设备有回应，但这个服务端口没有接受连接，请核对服务是否启动及地址端口。");
        break;
    case ProbeStatus::dns:
        advice = QT_TRANSLATE_NOOP("Velmora", "当前设备无法解析这个名称，可改用管理员提供的内网 IP 后重试。");
        break;
    case ProbeStatus::tls:
        advice = QT_TRANSLATE_NOOP("Velmora",
                                   "业务证书未被当前设备信任。请让管理员核对证书和访问地址，不要直接跳过安全警告。");
        break;
    case ProbeStatus::success:
        advice = QT_TRANSLATE_NOOP("Velmora", "检查通过只代表本机当前这一层可用，请再实际打开业务确认。");
        break;
    default:
        break;
    }
    return velmoraTr(QString::fromUtf8(advice));
}

QString probeFiguresText(const ProbeResult &result)
{
    QString text = Velmora::tr("耗时 {ms} ms").replace(u"{ms}"_s, QString::number(result.elapsed.count()));
    if (result.statusCode)
        text += velmoraTr(QStringLiteral(QT_TRANSLATE_NOOP("Velmora", " · HTTP {code}")))
                    .replace(u"{code}"_s, QString::number(*result.statusCode));
    // Both counts are needed for the ratio: 4 sent and 3 received shows 3/4.
    if (result.sent && result.received) {
        text += u"  "_s + Velmora::tr("收包 {received}/{sent}")
                              .replace(u"{received}"_s, QString::number(*result.received))
                              .replace(u"{sent}"_s, QString::number(*result.sent));
    }
    return text;
}
