#pragma once

// Running a coroutine from a test, the one way tests wait for a task: capture() lets it run while the
// test drives a FakeClock or the event loop itself; runTask() runs it to its end in a local event
// loop and hands back how it ended; AWAIT_TASK(task) runs it to its end and returns its value, or
// fails the test with the exception's text. Tests never call QCoro::waitFor: in QCoro 0.8 it never
// returns from a task that throws (its runner coroutine keeps the exception and never quits the
// loop), so a failed request hung the test until CTest's time-out.

#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QString>
#include <QTest>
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

// The guard of runTask(): longer than any request's own time-out, so a request that fails ends the
// task first and the test reports its error.
inline constexpr std::chrono::milliseconds kTaskGuard = std::chrono::seconds(90);

// Runs task until it ends. The guard only keeps a broken test from hanging the whole run: when it
// fires, the current test fails and the task is left running with its outcome not finished.
template <typename T> TaskOutcome<T> runTask(QCoro::Task<T> task, std::chrono::milliseconds guard = kTaskGuard)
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
        if (!out->finished)
            QTest::qFail(qPrintable(QStringLiteral("the task did not end within %1 s").arg(guard.count() / 1000)),
                         __FILE__, __LINE__);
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

namespace task_capture_detail {

template <typename T> T awaitTask(QCoro::Task<T> task, const char *what, const char *file, int line)
{
    TaskOutcome<T> out = runTask(std::move(task));
    if (out.error)
        QTest::qFail(qPrintable(QStringLiteral("%1 failed: %2").arg(QString::fromUtf8(what), errorText(out.error))),
                     file, line);
    if constexpr (!std::is_void_v<T>)
        return out.value ? std::move(*out.value) : T{};
}

} // namespace task_capture_detail

// Runs a task that must succeed to its end and returns its value. When it throws (or outlives the
// guard), the current test fails there with the exception's text and the value is T{}: the test goes
// on to its next check, or stops at once with `if (QTest::currentTestFailed()) return;`.
#define AWAIT_TASK(...) task_capture_detail::awaitTask((__VA_ARGS__), #__VA_ARGS__, __FILE__, __LINE__)
