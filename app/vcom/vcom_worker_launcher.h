#pragma once

#include "app/vcom/bridge_worker.h"

#include <QCoro/QCoroTask>

#include <condition_variable>
#include <memory>
#include <mutex>

// A started worker as its owner sees it.
class VcomWorkerHandle {
public:
    virtual ~VcomWorkerHandle() = default;
    // Ends the worker without waiting: it is told to stop and woken from any wait; it exits on its
    // own soon after. Its owner must have stopped listening first.
    virtual void kill() = 0;
};

// Starts bridge workers. The real one runs bridge::bridgeMain on a thread of its own; tests give a
// fake whose workers they drive.
class VcomWorkerLauncher {
public:
    virtual ~VcomWorkerLauncher() = default;
    // Completes once the worker runs; throws when it cannot be started.
    virtual QCoro::Task<std::unique_ptr<VcomWorkerHandle>> launch(bridge::Args args) = 0;
};

class ThreadWorkerLauncher final : public VcomWorkerLauncher {
public:
    ThreadWorkerLauncher();
    // Waits (briefly) for workers that were killed to have left their threads.
    ~ThreadWorkerLauncher() override;
    QCoro::Task<std::unique_ptr<VcomWorkerHandle>> launch(bridge::Args args) override;
    // Workers whose threads have not ended yet.
    int liveWorkers() const;
    // Waits until every worker thread has ended, at most timeout; true when none is left.
    bool waitForWorkers(std::chrono::milliseconds timeout) const;

    struct Live {
        mutable std::mutex mutex;
        mutable std::condition_variable ended;
        int count = 0;
    };

private:
    std::shared_ptr<Live> _live;
};
