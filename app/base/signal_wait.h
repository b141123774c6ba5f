#pragma once

#include "app/base/wake.h"

#include <QCoro/QCoroTask>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <memory>

// How a wait for a signal ended.
enum class WaitEnd {
    signalled, // the signal was emitted
    timedOut,  // the deadline passed first
    senderGone // the sender was destroyed first (a cancellation)
};

// Awaits one emission of a signal. Safe where QCoro's own signal awaiters are not: the signal is
// delivered on a queued connection to a receiver that the awaiter owns, so the coroutine never runs
// inside the sender's emission and nothing reaches a destroyed awaiter; a sender destroyed while
// awaited resumes the coroutine with WaitEnd::senderGone instead of leaving it suspended forever.
// Make it in its own statement and await it by name.
class SignalAwaiter {
public:
    template <typename Sender, typename Signal>
    SignalAwaiter(Sender *sender, Signal signal, std::chrono::milliseconds deadline = std::chrono::milliseconds(-1))
        : m_state(std::make_shared<State>())
    {
        State *state = m_state.get();
        if (!sender) {
            state->end = WaitEnd::senderGone;
            state->wake.finishNow();
            return;
        }
        QObject *receiver = state->wake.receiver();
        QObject::connect(
            sender, signal, receiver, [state] { state->finish(WaitEnd::signalled, false); }, Qt::QueuedConnection);
        QObject::connect(sender, &QObject::destroyed, receiver, [state] { state->finish(WaitEnd::senderGone, true); });
        if (deadline.count() >= 0) {
            auto *timer = new QTimer(receiver);
            timer->setSingleShot(true);
            QObject::connect(timer, &QTimer::timeout, receiver, [state] { state->finish(WaitEnd::timedOut, true); });
            timer->start(deadline);
        }
    }

    bool await_ready() const noexcept { return m_state->wake.finished(); }
    void await_suspend(std::coroutine_handle<> waiter) noexcept { m_state->wake.suspend(waiter); }
    WaitEnd await_resume() const noexcept { return m_state->end; }

private:
    // Shared by copies (QCoro may copy an awaiter); the receiver, and every connection with it, lives
    // as long as the last copy.
    struct State {
        async_detail::Wake wake;
        WaitEnd end = WaitEnd::signalled;

        void finish(WaitEnd how, bool hop)
        {
            if (wake.finished())
                return;
            end = how;
            if (hop)
                wake.finishSoon();
            else
                wake.finishNow();
        }
    };
    std::shared_ptr<State> m_state;
};

// Completes when sender emits signal, the deadline passes (a negative one never does) or sender is
// destroyed; see SignalAwaiter. The connection is made before this returns, so an emission that
// follows the call is not missed.
template <typename Sender, typename Signal>
QCoro::Task<WaitEnd> waitForSignal(Sender *sender, Signal signal,
                                   std::chrono::milliseconds deadline = std::chrono::milliseconds(-1))
{
    SignalAwaiter awaiter(sender, signal, deadline);
    const WaitEnd end = co_await awaiter;
    co_return end;
}

// Completes when reply has finished (at once when it already has), its deadline passes, or it is
// destroyed (its network manager closed): WaitEnd::senderGone.
inline QCoro::Task<WaitEnd> waitForReply(QNetworkReply *reply, std::chrono::milliseconds deadline)
{
    if (!reply)
        co_return WaitEnd::senderGone;
    if (reply->isFinished())
        co_return WaitEnd::signalled;
    SignalAwaiter awaiter(reply, &QNetworkReply::finished, deadline);
    const WaitEnd end = co_await awaiter;
    co_return end;
}
