#pragma once

#include "app/vcom/vcom_waiters.h"
#include "app/vcom/vcom_worker_launcher.h"

#include <QList>

#include <stdexcept>

// Workers that do nothing by themselves: the test posts their messages through the owner's outbox
// in args, and may hold a start until release().
class FakeWorkerLauncher final : public VcomWorkerLauncher {
public:
    struct Worker {
        bridge::Args args;
        bool killed = false;
    };

    QCoro::Task<std::unique_ptr<VcomWorkerHandle>> launch(bridge::Args args) override
    {
        auto worker = std::make_shared<Worker>();
        worker->args = std::move(args);
        workers.append(worker);
        if (!failWith.isEmpty())
            throw std::runtime_error(failWith.toStdString());
        if (holdStart)
            co_await _held.wait();
        co_return std::make_unique<Handle>(worker);
    }

    void release() { _held.resumeAll(); }
    // Posts as the worker would: its command channel, then a report.
    void postChannel(int index = -1) { at(index)->args.owner->postChannel(at(index)->args.commands); }
    void postReport(const bridge::Report &report, int index = -1) { at(index)->args.owner->postReport(report); }
    std::shared_ptr<Worker> at(int index) const { return index < 0 ? workers.last() : workers.at(index); }

    QList<std::shared_ptr<Worker>> workers;
    bool holdStart = false;
    QString failWith;

private:
    VcomWaiters _held;

    class Handle final : public VcomWorkerHandle {
    public:
        explicit Handle(std::shared_ptr<Worker> worker) : _worker(std::move(worker)) {}
        void kill() override { _worker->killed = true; }

    private:
        std::shared_ptr<Worker> _worker;
    };
};
