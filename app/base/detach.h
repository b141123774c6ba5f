#pragma once

#include <QCoro/QCoroTask>

#include <exception>
#include <utility>

namespace async_detail {
void logDroppedFailure(const char *what, const std::exception_ptr &failure);

template <typename T> QCoro::Task<> watchDropped(QCoro::Task<T> task, const char *what)
{
    try {
        co_await std::move(task);
    } catch (...) {
        logDroppedFailure(what, std::current_exception());
    }
}
} // namespace async_detail

// Lets a task run on its own. Nobody reads its result; a failure it ends with is logged (category
// velmora.async) under what, never lost silently. what must be a string literal.
template <typename T> void detach(QCoro::Task<T> &&task, const char *what = "background task")
{
    auto watching = async_detail::watchDropped(std::move(task), what);
    Q_UNUSED(watching);
}
