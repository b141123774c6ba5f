#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <exception>
#include <optional>

// Runs a task to its end in a nested event loop. QCoro::waitFor would lose an exception (and
// never return); these hand it back as the error text.
struct NetnsAwait {
    // "" when the task succeeded, else "error: " followed by what() of the exception.
    static QString run(QCoro::Task<> task)
    {
        return QCoro::waitFor(capture(std::move(task)));
    }

    template<typename T>
    static std::optional<T> value(QCoro::Task<T> task, QString *error = nullptr)
    {
        auto [v, e] = QCoro::waitFor(captureValue(std::move(task)));
        if (error)
            *error = e;
        return v;
    }

private:
    static QCoro::Task<QString> capture(QCoro::Task<> task)
    {
        try {
            co_await std::move(task);
            co_return QString();
        } catch (const std::exception &e) {
            co_return QStringLiteral("error: ") + QString::fromUtf8(e.what());
        }
    }

    template<typename T>
    static QCoro::Task<std::pair<std::optional<T>, QString>> captureValue(QCoro::Task<T> task)
    {
        try {
            T v = co_await std::move(task);
            co_return std::pair<std::optional<T>, QString>(std::move(v), QString());
        } catch (const std::exception &e) {
            co_return std::pair<std::optional<T>, QString>(std::nullopt, QStringLiteral("error: ") + QString::fromUtf8(e.what()));
        }
    }
};
