#pragma once

#include "app/api/business_resource.h"
#include "app/api/probe_result.h"
#include "app/tunnel/tunnel_routes.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class ProcessRunner;

// One test of the diagnostics screen ("业务访问测试"): which probe, and the fields as typed.
enum class DiagnosticsTestType { tcp, web, ping };

struct DiagnosticsForm {
    DiagnosticsTestType type = DiagnosticsTestType::tcp;
    QString host;
    QString port = QStringLiteral("443");
    QString url = QStringLiteral("https://");

    // The form for a resource: the web probe of its address for a web resource, else the TCP probe
    // of its host and port. Without a resource: TCP, port "443", address "https://".
    static DiagnosticsForm forResource(const std::optional<BusinessResource> &resource);
};

ProbeKind probeKindFor(DiagnosticsTestType type);

// Runs the form's probe (ping through runner, which must outlive the task). Never throws.
QCoro::Task<ProbeResult> runDiagnosticsTest(DiagnosticsForm form, ProcessRunner &runner, QString version);

// Whether result, from a test of form, is a check of resource to record with the cloud: not a ping,
// not "noReply", and the host and port tested are the resource's own (a form changed to test
// another server says nothing about the resource).
bool isResourceCheck(const DiagnosticsForm &form, const ProbeResult &result, const BusinessResource &resource);

// The organization's restricted destination that refuses form's TCP or web test through the
// tunnel: its host an IPv4 address the tunnel carries, inside a destination closed to TCP at the
// tested port. None for a ping, a host name (not looked up here) or an address the rules leave open.
std::optional<RestrictedDst> blockingRestriction(const DiagnosticsForm &form, const TunnelRoutes &routes);

// What to do next after a result with status, translated.
QString probeAdvice(ProbeStatus status);
// "耗时 {ms} ms", then " · HTTP {code}" with a status code and "  收包 {received}/{sent}" for ping,
// translated.
QString probeFiguresText(const ProbeResult &result);
