#pragma once

#include <QString>

#include <chrono>
#include <optional>

enum class ProbeKind { ping, tcp, http };

enum class ProbeStatus {
    success,
    failed,
    noReply,
    timeout,
    unsupported,
    redirect,
    unauthorized,
    forbidden,
    notFound,
    clientError,
    serverError,
    tls,
    dns,
    refused,
};

// The outcome of one reachability probe.
struct ProbeResult {
    ProbeKind kind = ProbeKind::tcp;
    ProbeStatus status = ProbeStatus::failed;
    // Measured from the start of the probe, validation included.
    std::chrono::milliseconds elapsed{0};
    // HTTP probes only.
    std::optional<int> statusCode;
    // Ping only: echo requests sent and replies received.
    std::optional<int> sent;
    std::optional<int> received;
    QString message;
};

// The status's own name as written in code ("noReply", "notFound", ...).
inline QString probeStatusName(ProbeStatus status)
{
    switch (status) {
    case ProbeStatus::success:
        return QStringLiteral("success");
    case ProbeStatus::failed:
        return QStringLiteral("failed");
    case ProbeStatus::noReply:
        return QStringLiteral("noReply");
    case ProbeStatus::timeout:
        return QStringLiteral("timeout");
    case ProbeStatus::unsupported:
        return QStringLiteral("unsupported");
    case ProbeStatus::redirect:
        return QStringLiteral("redirect");
    case ProbeStatus::unauthorized:
        return QStringLiteral("unauthorized");
    case ProbeStatus::forbidden:
        return QStringLiteral("forbidden");
    case ProbeStatus::notFound:
        return QStringLiteral("notFound");
    case ProbeStatus::clientError:
        return QStringLiteral("clientError");
    case ProbeStatus::serverError:
        return QStringLiteral("serverError");
    case ProbeStatus::tls:
        return QStringLiteral("tls");
    case ProbeStatus::dns:
        return QStringLiteral("dns");
    case ProbeStatus::refused:
        return QStringLiteral("refused");
    }
    return QStringLiteral("failed");
}
