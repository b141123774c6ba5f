#pragma once

#include "tests/support/task_capture.h"

#include <QString>

#include <optional>

// Runs a task of the netns tests to its end (runTask) and hands a failure back as text, for tests
// that check how a call into the tunnel service fails.
struct NetnsAwait {
    // "" when the task succeeded, else "error: " followed by what() of the exception.
    static QString run(QCoro::Task<> task)
    {
        const TaskOutcome<void> out = runTask(std::move(task));
        return failureText(out.error);
    }

    template <typename T> static std::optional<T> value(QCoro::Task<T> task, QString *error = nullptr)
    {
        TaskOutcome<T> out = runTask(std::move(task));
        if (error)
            *error = failureText(out.error);
        return out.error ? std::nullopt : std::move(out.value);
    }

private:
    static QString failureText(const std::exception_ptr &error)
    {
        return error ? QStringLiteral("error: ") + errorText(error) : QString();
    }
};
