#pragma once

#include "app/diagnostics/reach_ladder.h"

class Session;
class Clock;
class TunnelProbe;
class TunnelService;

// The ladder's sources for the signed-in session of this program: the session state, the tunnel
// service and its probe, the networks of the stored configuration (read by the caller, see
// app/access/stored_tunnel_routes.h), the cloud's device list, and the real probes. Everything
// given must outlive the run.
class SessionLadderSources final : public LadderSources {
public:
    SessionLadderSources(::Session &state, TunnelService &tunnel, TunnelProbe &probe, Clock &clock,
                         std::optional<TunnelRoutes> routes, QString version);

    Session session() override;
    Tunnel tunnel() override;
    QCoro::Task<std::optional<QDateTime>> lastHandshake() override;
    QDateTime now() override;
    std::optional<TunnelRoutes> routes() override;
    QCoro::Task<QList<QHostAddress>> resolve(QString host) override;
    QCoro::Task<Gateways> gateways() override;
    QCoro::Task<ProbeResult> probeTcp(QString host, QString port) override;
    QCoro::Task<ProbeResult> probeHttp(QString url) override;

private:
    ::Session &m_state;
    TunnelService &m_tunnel;
    TunnelProbe &m_probe;
    Clock &m_clock;
    std::optional<TunnelRoutes> m_routes;
    QString m_version;
};
