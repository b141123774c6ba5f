#pragma once

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>

#include <optional>

// Looks at the running tunnel service directly (on Windows the service manager and the WireGuard
// adapter, on Linux the tunnel service's records and `wg show`). No operation raises.
class TunnelProbe {
public:
    virtual ~TunnelProbe() = default;

    // Time (UTC) of the most recent handshake of any peer, or nullopt when none was seen.
    virtual QCoro::Task<std::optional<QDateTime>> lastHandshake() = 0;

    // Sets the description of the tunnel's service.
    virtual QCoro::Task<> describeService(QString name, QString description) = 0;

    // Deletes the service entry of a tunnel that was stopped.
    virtual QCoro::Task<> removeStoppedService(QString name) = 0;

    // Deletes leftover temporary configuration files.
    virtual QCoro::Task<> sweepTempConfigs() = 0;
};
