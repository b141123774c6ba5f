#include "app/base/signal_wait.h"
#include "cli/interrupt.h"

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
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
    QTimer poll;
    poll.start(100);
    while (!interrupted) {
        SignalAwaiter tick(&poll, &QTimer::timeout);
        co_await tick;
    }
}
