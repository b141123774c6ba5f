#pragma once

#include <QCoro/QCoroTask>

#include <chrono>
#include <coroutine>
#include <memory>
#include <optional>
#include <utility>

// A result delivered once, awaited with a deadline: the first of complete(), cancel() and the
// deadline ends the wait. Copies share one state, so the producer (a signal handler, a timer) and
// the waiting coroutine each hold one. The waiter resumes inside the call that ends the wait (so a
// test driving a fake clock sees its effect at once); a waiter that is gone is never resumed.
template <typename T> class OneShot {
public:
    OneShot() : m_state(std::make_shared<State>()) {}

    bool done() const { return m_state->value.has_value() || m_state->ended; }
    bool timedOut() const { return m_state->timedOut; }
    bool cancelled() const { return m_state->cancelled; }

    // The first completion wins; later ones are ignored.
    void complete(T value)
    {
        if (done())
            return;
        m_state->value.emplace(std::move(value));
        m_state->finish();
    }

    // Ends a wait (now or later) without a value.
    void cancel()
    {
        if (done())
            return;
        m_state->ended = true;
        m_state->cancelled = true;
        m_state->finish();
    }

    // Completes with the value, or nullopt once limit has passed on clock (anything with
    // startTimer(interval, repeating, callback) returning a handle that cancels on destruction)
    // or after cancel(). One wait at a time.
    template <typename ClockType>
    QCoro::Task<std::optional<T>> wait(ClockType &clock, std::chrono::milliseconds limit) const
    {
        const std::shared_ptr<State> state = m_state;
        if (!done()) {
            std::weak_ptr<State> weak = state;
            auto deadline = clock.startTimer(limit, false, [weak] {
                if (auto s = weak.lock(); s && !s->value && !s->ended) {
                    s->ended = true;
                    s->timedOut = true;
                    s->finish();
                }
            });
            // Clears the waiter however this frame ends, so a late completion resumes nothing.
            const Forget forget{state.get()};
            Awaiter awaiter{state};
            co_await awaiter;
        }
        std::optional<T> result = state->value;
        co_return result;
    }

private:
    struct State {
        std::optional<T> value;
        bool ended = false;
        bool timedOut = false;
        bool cancelled = false;
        std::coroutine_handle<> waiter;

        void finish()
        {
            if (auto h = std::exchange(waiter, {}))
                h.resume();
        }
    };

    struct Awaiter {
        std::shared_ptr<State> state;
        bool await_ready() const noexcept { return state->value.has_value() || state->ended; }
        void await_suspend(std::coroutine_handle<> waiter) noexcept { state->waiter = waiter; }
        void await_resume() const noexcept {}
    };

    struct Forget {
        State *state;
        ~Forget() { state->waiter = {}; }
    };

    std::shared_ptr<State> m_state;
};
