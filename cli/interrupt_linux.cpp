/*
 * Turns SIGINT and SIGTERM into the end of an awaited coroutine. The handler writes a byte to a
 * pipe, and a notifier on its read end starts a zero timer in the event loop. Destruction of the
 * followed object starts the same timer, but leaves the result false.
 */
#include "app/base/signal_wait.h"
#include "cli/cli_command.h"
#include "cli/interrupt.h"

#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    if (::write(signalPipe[1], &byte, 1) < 0) {
        // Nothing else can be done in a signal handler.
    }
}

} // namespace

QCoro::Task<> waitForInterrupt()
{
    auto waiting = waitForInterruptOr(nullptr);
    co_await std::move(waiting);
}

QCoro::Task<bool> waitForInterruptOr(QObject *until)
{
    // The pipe is made once and reused by later waits. O_NONBLOCK keeps the handler from blocking
    // on a full pipe and lets the drain loop below end.
    if (signalPipe[0] < 0 && ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error(Cli::tr("无法等待中断信号").toStdString());
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    QSocketNotifier notifier(signalPipe[0], QSocketNotifier::Read);
    // Either end fires the one timer the wait is for.
    QTimer ended;
    ended.setSingleShot(true);
    bool interrupted = false;
    QObject::connect(&notifier, &QSocketNotifier::activated, &ended, [&] {
        interrupted = true;
        ended.start(0);
    });
    if (until)
        QObject::connect(until, &QObject::destroyed, &ended, [&] { ended.start(0); });
    SignalAwaiter done(&ended, &QTimer::timeout);
    co_await done;
    // Empties the pipe, so that bytes from repeated signals don't end the next wait at once.
    char drain[16];
    while (::read(signalPipe[0], drain, sizeof drain) > 0) {
    }
    co_return interrupted;
}
