#pragma once

#include <QCoro/QCoroTask>
#include <QObject>

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

namespace async_detail {

// Shared by a waiting coroutine and the worker thread running its call. The worker posts the
// resume to a receiver in the waiting thread; the mutex keeps the receiver alive while it posts.
class OffThreadWake {
public:
    OffThreadWake();
    ~OffThreadWake();
    OffThreadWake(const OffThreadWake &) = delete;
    OffThreadWake &operator=(const OffThreadWake &) = delete;

    // Runs body on a new thread, then resumes waiter on the receiver's thread (unless forgotten).
    void start(std::function<void()> body, std::coroutine_handle<> waiter);
    // The waiting side is going away: a resume not yet posted is never posted.
    void forget();
    // Called by the resumed side before it reads what the call left: takes the lock the worker held
    // while posting, so the hand-over does not rest on the event queue's own locking alone.
    void settle();

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};

template <typename R> struct OffThreadCall {
    std::function<R()> work;
    std::conditional_t<std::is_void_v<R>, bool, std::optional<R>> value{};
    std::exception_ptr failure;
    OffThreadWake wake;

    void run()
    {
        try {
            if constexpr (std::is_void_v<R>) {
                work();
                value = true;
            } else {
                value.emplace(work());
            }
        } catch (...) {
            failure = std::current_exception();
        }
    }
};

// Copies (QCoro may copy an awaiter) share one call.
template <typename R> struct OffThreadAwaiter {
    std::shared_ptr<OffThreadCall<R>> call;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter)
    {
        OffThreadCall<R> *c = call.get();
        c->wake.start([c] { c->run(); }, waiter);
    }
    void await_resume() const { call->wake.settle(); }
};

} // namespace async_detail

// Runs a blocking call on a thread of its own and resumes the coroutine on the thread that awaited
// it (which needs a running event loop); the call's exception is rethrown there. The call may refer
// to the caller's locals: the caller stays suspended until it has returned. Make the task in its own
// statement, then co_await it.
template <typename Work> auto runOffThread(Work work) -> QCoro::Task<std::invoke_result_t<Work &>>
{
    using R = std::invoke_result_t<Work &>;
    auto call = std::make_shared<async_detail::OffThreadCall<R>>();
    call->work = std::move(work);
    async_detail::OffThreadAwaiter<R> awaiter{call};
    co_await awaiter;
    if (call->failure)
        std::rethrow_exception(call->failure);
    if constexpr (!std::is_void_v<R>) {
        R result = std::move(*call->value);
        co_return result;
    }
}
