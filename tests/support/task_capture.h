#pragma once

// Running a coroutine from a test: capture() lets it run while the test drives a FakeClock or the
// event loop itself; runTask() runs it to its end in a local event loop. Either way the value or
// the exception is kept (QCoro::waitFor would lose an exception and never return).

#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QString>
#include <QTimer>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

// How a task ended, once finished is true.
template <typename T> struct TaskOutcome {
    std::optional<T> value;
    std::exception_ptr error;
    bool finished = false;
};
template <> struct TaskOutcome<void> {
    std::exception_ptr error;
    bool finished = false;
};

namespace task_capture_detail {

template <typename T>
QCoro::Task<> captureInto(QCoro::Task<T> task, std::shared_ptr<TaskOutcome<T>> out, std::function<void()> onEnd)
{
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(task);
        else
            out->value.emplace(co_await std::move(task));
    } catch (...) {
        out->error = std::current_exception();
    }
    out->finished = true;
    if (onEnd)
        onEnd();
}

} // namespace task_capture_detail

// Keeps the task running and records its end in the returned outcome.
template <typename T> std::shared_ptr<TaskOutcome<T>> capture(QCoro::Task<T> task)
{
    auto out = std::make_shared<TaskOutcome<T>>();
    task_capture_detail::captureInto<T>(std::move(task), out, {});
    return out;
}

// Runs task until it ends. The guard only keeps a broken test from hanging the whole run (zero:
// no guard); a task still running when it fires is left running and its outcome is not finished.
template <typename T>
TaskOutcome<T> runTask(QCoro::Task<T> task, std::chrono::milliseconds guard = std::chrono::seconds(60))
{
    auto out = std::make_shared<TaskOutcome<T>>();
    auto loop = std::make_shared<QEventLoop>();
    std::weak_ptr<QEventLoop> weakLoop = loop;
    task_capture_detail::captureInto<T>(std::move(task), out, [weakLoop] {
        if (auto l = weakLoop.lock())
            l->quit();
    });
    if (!out->finished) {
        QTimer timer;
        if (guard.count() > 0) {
            timer.setSingleShot(true);
            QObject::connect(&timer, &QTimer::timeout, loop.get(), &QEventLoop::quit);
            timer.start(guard);
        }
        loop->exec();
    }
    return *out;
}

// The exception the outcome ended with, as E.
template <typename E, typename T> std::optional<E> failureAs(const TaskOutcome<T> &out)
{
    if (!out.error)
        return std::nullopt;
    try {
        std::rethrow_exception(out.error);
    } catch (const E &e) {
        return e;
    } catch (...) {
    }
    return std::nullopt;
}

// The what() text of a failure, "" when there is none.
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
