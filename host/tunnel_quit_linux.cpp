#include "app/base/clock.h"
#include "app/base/detach.h"
#include "app/services/app_services.h"
#include "app/tunnel/tunnel_service.h"
#include "host/tunnel_quit.h"

#include <chrono>
#include <memory>

namespace {

constexpr std::chrono::seconds kQuitLimit{10};

struct QuitStop {
    std::function<void()> done;
    std::unique_ptr<ClockTimer> limit;

    void finish()
    {
        if (done)
            std::exchange(done, nullptr)();
    }
};

QCoro::Task<> stopThenFinish(TunnelService *tunnel, std::shared_ptr<QuitStop> state)
{
    // Checks the controller's stage first: nothing is stopped when no tunnel runs, and a controller
    // that cannot be reached (no tunnel service) ends the wait at once.
    QCoro::Task<bool> stop = tunnel->disconnectForSwitch();
    co_await std::move(stop);
    state->finish();
}

} // namespace

void stopTunnelForQuit(AppServices &services, std::function<void()> done)
{
    auto state = std::make_shared<QuitStop>();
    state->done = std::move(done);
    state->limit = services.clock().startTimer(kQuitLimit, false, [weak = std::weak_ptr<QuitStop>(state)] {
        if (const auto s = weak.lock())
            s->finish();
    });
    detach(stopThenFinish(&services.tunnelService(), state), "tunnel stop on quit");
}
