/*
 * Latches the stop request and wakes waitStop(); no descriptor is made, so wakeFd() stays -1.
 */
#include "app/vcom/bridge_worker.h"

namespace bridge {

Commands::Commands() = default;

Commands::~Commands() = default;

void Commands::send(const std::string &text)
{
    if (text != "stop")
        return;
    {
        // Without the mutex, the store could fall between waitStop()'s check and its sleep, losing
        // the notification.
        std::lock_guard lock(_mutex);
        _stopped.store(true, std::memory_order_release);
    }
    _changed.notify_all();
}

bool Commands::waitStop(std::chrono::milliseconds duration)
{
    std::unique_lock lock(_mutex);
    return _changed.wait_for(lock, duration, [this] { return stopped(); });
}

} // namespace bridge
