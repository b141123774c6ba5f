/*
 * Answers the ladder's questions from the running session, tunnel service, probes and clock. Each
 * answer is read when its method is called, except the networks, which are fixed at construction.
 * A failed device list call reaches the caller as an exception, while a failed read of the routes
 * is swallowed.
 */
#include "app/diagnostics/session_ladder_sources.h"

#include "app/api/api.h"
#include "app/base/clock.h"
#include "app/base/off_thread.h"
#include "app/base/probe_input.h"
#include "app/base/velmora_translator.h"
#include "app/diagnostics/probes.h"
#include "app/session/session.h"
#include "app/tunnel/tunnel_probe.h"

#include <QHostInfo>

SessionLadderSources::SessionLadderSources(::Session &state, TunnelService &tunnel, TunnelProbe &probe, Clock &clock,
                                           std::optional<TunnelRoutes> routes, QString version)
    : m_state(state), m_tunnel(tunnel), m_probe(probe), m_clock(clock), m_routes(std::move(routes)),
      m_version(std::move(version))
{
}

LadderSources::Session SessionLadderSources::session()
{
    Session s;
    s.signedIn = m_state.isLoggedIn();
    // Whatever user type the session reports while signed out does not count.
    s.administrator = s.signedIn && m_state.userType() == UserType::admin;
    s.account = m_state.account();
    if (const auto notice = m_state.notices().accessRevoked())
        s.revokedNotice = velmoraTr(*notice);
    if (const auto reason = m_state.notices().signedOutReason())
        s.signedOutReason = velmoraTr(*reason);
    return s;
}

LadderSources::Tunnel SessionLadderSources::tunnel()
{
    Tunnel t;
    t.status = m_tunnel.status();
    if (const auto error = m_tunnel.lastError())
        t.lastError = velmoraTr(*error);
    t.uptime = m_tunnel.uptime();
    return t;
}

QCoro::Task<std::optional<QDateTime>> SessionLadderSources::lastHandshake()
{
    auto reading = m_probe.lastHandshake();
    co_return co_await std::move(reading);
}

QDateTime SessionLadderSources::now()
{
    return m_clock.now();
}

std::optional<TunnelRoutes> SessionLadderSources::routes()
{
    return m_routes;
}

QCoro::Task<QList<QHostAddress>> SessionLadderSources::resolve(QString host)
{
    QHostAddress literal;
    // An address literal is its own answer and needs no lookup.
    if (literal.setAddress(host))
        co_return QList<QHostAddress>{literal};
    // validateHost returns a value when it refuses the host, so a refused name gives the same
    // empty list as one that does not resolve, and no lookup is made for it.
    if (validateHost(host))
        co_return QList<QHostAddress>{};
    // QHostInfo::fromName blocks; its own asynchronous lookup would need a signal awaited.
    auto lookup = runOffThread([host] { return QHostInfo::fromName(host).addresses(); });
    co_return co_await std::move(lookup);
}

QCoro::Task<LadderSources::Gateways> SessionLadderSources::gateways()
{
    Api api = m_state.api();
    Gateways g;
    auto listing = api.deviceList();
    // Not guarded: without the devices there is no gateway to pick, so the exception goes to the
    // caller.
    g.devices = co_await std::move(listing);
    // The routes only narrow the answer: without them the gateways' own networks still count.
    try {
        auto routing = api.routes();
        // Assigned only after both the call and the parsing succeed; a failure in either leaves
        // g.routes empty.
        g.routes = recordsFrom<Route>(co_await std::move(routing));
    } catch (...) {
    }
    co_return g;
}

QCoro::Task<ProbeResult> SessionLadderSources::probeTcp(QString host, QString port)
{
    // The :: picks the free function; without it the name would find this method, which would call
    // itself.
    auto probing = ::probeTcp(std::move(host), std::move(port));
    co_return co_await std::move(probing);
}

QCoro::Task<ProbeResult> SessionLadderSources::probeHttp(QString url)
{
    auto probing = ::probeHttp(std::move(url), m_version);
    co_return co_await std::move(probing);
}
