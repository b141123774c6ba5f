/*
 * Runs prepare and the tunnel's connect one after the other and reports both as a single Outcome.
 * connectSteps gives a bool or throws, and prepareAndConnect maps that to done or failed.
 */
#include "app/access/tunnel_connect.h"

#include "app/api/api_outcome.h"
#include "app/tunnel/tunnel_service.h"

namespace {

// True when connected or when there was nothing to connect; throws what the steps throw.
QCoro::Task<bool> connectSteps(TunnelService &tunnel, PrepareConnect prepare, QString name)
{
    auto preparing = prepare();
    const std::optional<QString> text = co_await std::move(preparing);
    if (!text || text->isEmpty())
        co_return true;
    auto connecting = tunnel.connect(*text, std::move(name));
    const bool connected = co_await std::move(connecting);
    co_return connected;
}

} // namespace

QCoro::Task<Outcome<void>> prepareAndConnect(TunnelService &tunnel, PrepareConnect prepare, QString name)
{
    auto steps = attempt(connectSteps(tunnel, std::move(prepare), std::move(name)));
    const Outcome<bool> outcome = co_await std::move(steps);
    if (!outcome) {
        Outcome<void> failed(outcome.failure());
        co_return failed;
    }
    // Here connect returned false without throwing, so no failure exists yet; its text is taken
    // from the tunnel, which must therefore still be alive after the wait.
    if (!outcome.value()) {
        Outcome<void> failed(Failure{FailureKind::local, tunnel.lastError().value_or(QString())});
        co_return failed;
    }
    Outcome<void> done;
    co_return done;
}
