#include "app/vcom/bridge_worker.h"

#include <sys/eventfd.h>
#include <unistd.h>

namespace bridge {

Commands::Commands() : _wakeFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

Commands::~Commands()
{
    if (_wakeFd >= 0)
        close(_wakeFd);
}

void Commands::send(const std::string &text)
{
    if (text != "stop")
        return;
    {
        std::lock_guard lock(_mutex);
        _stopped.store(true, std::memory_order_release);
    }
    _changed.notify_all();
    if (_wakeFd >= 0) {
        const uint64_t one = 1;
        if (write(_wakeFd, &one, sizeof one) < 0) {
            // The counter is already set (or the descriptor is gone): the worker wakes either way.
        }
    }
}

bool Commands::waitStop(std::chrono::milliseconds duration)
{
    std::unique_lock lock(_mutex);
    return _changed.wait_for(lock, duration, [this] { return stopped(); });
}

} // namespace bridge
