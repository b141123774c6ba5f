/*
 * Runs each bridge on a detached thread and counts the threads that have not finished. The count
 * lives in a shared Live block that each thread holds too, so a worker outlasting the launcher's 3
 * second wait still has a valid mutex to lock when it ends.
 */
#include "app/vcom/vcom_worker_launcher.h"

#include <thread>

namespace {

class ThreadHandle final : public VcomWorkerHandle {
public:
    explicit ThreadHandle(std::shared_ptr<bridge::Commands> commands) : _commands(std::move(commands)) {}
    void kill() override { _commands->send("stop"); }

private:
    std::shared_ptr<bridge::Commands> _commands;
};

} // namespace

ThreadWorkerLauncher::ThreadWorkerLauncher() : _live(std::make_shared<Live>()) {}

ThreadWorkerLauncher::~ThreadWorkerLauncher()
{
    waitForWorkers(std::chrono::seconds(3));
}

int ThreadWorkerLauncher::liveWorkers() const
{
    std::lock_guard lock(_live->mutex);
    return _live->count;
}

bool ThreadWorkerLauncher::waitForWorkers(std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(_live->mutex);
    return _live->ended.wait_for(lock, timeout, [this] { return _live->count == 0; });
}

QCoro::Task<std::unique_ptr<VcomWorkerHandle>> ThreadWorkerLauncher::launch(bridge::Args args)
{
    // Copied before args moves into the thread; the handle needs it for kill().
    std::shared_ptr<bridge::Commands> commands = args.commands;
    {
        // Counted before the thread starts, or a quick worker could take the count to -1.
        std::lock_guard lock(_live->mutex);
        ++_live->count;
    }
    try {
        // The thread owns everything it is given; the owner keeps only the command channel.
        std::thread([live = _live, args = std::move(args)]() mutable {
            bridge::bridgeMain(std::move(args));
            args = {};
            std::lock_guard lock(live->mutex);
            --live->count;
            live->ended.notify_all();
        }).detach();
    } catch (...) {
        // No thread exists to take the count back, and waitForWorkers() would run into its
        // timeout.
        std::lock_guard lock(_live->mutex);
        --_live->count;
        throw;
    }
    co_return std::make_unique<ThreadHandle>(std::move(commands));
}
