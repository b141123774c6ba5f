/*
 * Waits by checking an atomic flag every 100 ms. Windows calls the console handler on a separate
 * thread, so the handler only sets the flag and the coroutine sees it at the next tick.
 */
#include "app/base/signal_wait.h"
#include "cli/interrupt.h"

#include <QPointer>
#include <QTimer>

#include <atomic>
#include <windows.h>

namespace {

std::atomic<bool> interrupted{false};

BOOL WINAPI onConsoleEvent(DWORD)
{
    interrupted = true;
    return TRUE;
}

} // namespace

QCoro::Task<> waitForInterrupt()
{
    auto waiting = waitForInterruptOr(nullptr);
    co_await std::move(waiting);
}

QCoro::Task<bool> waitForInterruptOr(QObject *until)
{
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
    // Tells a null until, which never ends the wait, from a watched object whose QPointer has
    // become null on destruction.
    const bool follows = until != nullptr;
    QPointer<QObject> watched(until);
    QTimer poll;
    poll.start(100);
    while (!interrupted && (!follows || watched)) {
        SignalAwaiter tick(&poll, &QTimer::timeout);
        co_await tick;
    }
    co_return interrupted.load();
}
