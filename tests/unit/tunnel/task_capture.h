#pragma once

#include <QCoro/QCoroTask>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

// The outcome of a coroutine that a test started and lets run while it drives a FakeClock.
template <class T> struct Captured {
    bool done = false;
    std::optional<T> value;
    std::exception_ptr error;
};

template <> struct Captured<void> {
    bool done = false;
    std::exception_ptr error;
};

namespace detail {

template <class T> QCoro::Task<> captureInto(QCoro::Task<T> task, std::shared_ptr<Captured<T>> out)
{
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(task);
        else
            out->value = co_await std::move(task);
    } catch (...) {
        out->error = std::current_exception();
    }
    out->done = true;
}

} // namespace detail

// Keeps the task running and records its result once it completes.
template <class T> std::shared_ptr<Captured<T>> capture(QCoro::Task<T> task)
{
    auto out = std::make_shared<Captured<T>>();
    detail::captureInto<T>(std::move(task), out);
    return out;
}

// The what() text of a captured failure, "" when there is none.
inline QString errorText(const std::exception_ptr &error)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("<unknown>");
    }
}
