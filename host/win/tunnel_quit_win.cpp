#include "app/base/detach.h"
#include "app/base/off_thread.h"
#include "host/tunnel_quit.h"
#include "host/win/tunnel_service_stop_win.h"

namespace {

QCoro::Task<> stopThenFinish(std::function<void()> done)
{
    // Up to 20 rounds of 500 ms: the UI keeps drawing meanwhile.
    QCoro::Task<> stop = runOffThread([] { stopTunnelServiceNow(); });
    co_await std::move(stop);
    done();
}

} // namespace

void stopTunnelForQuit(AppServices &, std::function<void()> done)
{
    detach(stopThenFinish(std::move(done)), "tunnel stop on quit");
}
