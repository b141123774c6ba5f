#pragma once

#include "app/api/probe_result.h"
#include "app/base/probe_input.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <optional>

class ProcessRunner;

// Reachability probes of the diagnostics: ping, a TCP connect and an HTTP GET. Each takes the text a
// person typed, checks it, runs with fixed time-outs and gives one ProbeResult; none throws. The
// messages are already translated. The typed text is checked with app/base/probe_input.h.

enum class PingStyle { windows, linux };
// The ping program's arguments for host: four echo requests, two seconds' wait for each reply.
QStringList pingArgumentsFor(const QString &host, PingStyle style);
// The same for the platform this client runs on.
QStringList pingArgumentsFor(const QString &host);

struct PingCounts {
    int sent = 0;
    int received = 0;
};
// The summary line of ping's output (Windows in English or Chinese, Linux), or none.
std::optional<PingCounts> parsePingOutput(const QString &text);

// Classifies an HTTP status code: 2xx success, 3xx redirect, 401, 403, 404, other 4xx, 5xx, else
// failed.
ProbeStatus probeStatusForHttpCode(int code);

struct ProbeTimeouts {
    // TCP connect; HTTP connect and idle.
    std::chrono::milliseconds connect{6000};
    // HTTP: until the answer's head, and then until its end.
    std::chrono::milliseconds httpOpen{8000};
    std::chrono::milliseconds httpFinish{8000};
    // The whole ping run, after which it is killed.
    std::chrono::milliseconds ping{10000};
};

// Runs the ping program through runner (kept alive by the caller until the task has ended).
QCoro::Task<ProbeResult> probePing(ProcessRunner &runner, QString host, ProbeTimeouts timeouts = {});
// Connects to host:port and closes at once. port is the typed text.
QCoro::Task<ProbeResult> probeTcp(QString host, QString port, ProbeTimeouts timeouts = {});
// GETs url without following redirects; the body is read and dropped. version goes into the user
// agent ("Velmora-Diagnostics/{version}", without "/" when empty).
QCoro::Task<ProbeResult> probeHttp(QString url, QString version, ProbeTimeouts timeouts = {});

// The status as a short text for people ("TCP 连接成功", "连接被拒绝", ...), translated.
QString probeStatusText(ProbeKind kind, ProbeStatus status);
// "ping", "tcp" or "http".
QString probeKindName(ProbeKind kind);
