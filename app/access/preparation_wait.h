#pragma once

#include "app/access/prep_progress.h"
#include "app/base/clock.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace preparation {

// Longest wait for the access nodes, checked after each failed attempt.
inline constexpr std::chrono::seconds kLimit{120};

// The wait ended without an answer: cancelled or past kLimit; what() is the message to show
// (UTF-8).
class Ended : public std::runtime_error {
public:
    explicit Ended(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// "已取消等待。…": the wait ended because the user cancelled it.
QString cancelledMessage();
// "专属安全通道已等待 {seconds} 秒仍未完成…": the wait ran past kLimit.
QString timeoutMessage(qint64 seconds, int ready, int total);

} // namespace preparation

// Runs operation and returns its result, asking again while the cloud answers that it is still
// preparing the organization's access nodes. onProgress gets the latest progress once a second
// while waiting and nullopt (hide it) on every way out. Cancellation and the time limit end the
// wait with preparation::Ended; any other failure of operation passes through unchanged.
template <class T>
QCoro::Task<T> waitWhilePreparing(Clock &clock, std::function<QCoro::Task<T>()> operation,
                                  std::function<bool()> isCancelled,
                                  std::function<void(std::optional<PrepProgress>)> onProgress)
{
    const QDateTime start = clock.now();
    for (;;) {
        std::exception_ptr failure;
        if constexpr (std::is_void_v<T>) {
            try {
                co_await operation();
            } catch (...) {
                failure = std::current_exception();
            }
            if (!failure) {
                onProgress(std::nullopt);
                co_return;
            }
        } else {
            std::optional<T> result;
            try {
                result.emplace(co_await operation());
            } catch (...) {
                failure = std::current_exception();
            }
            if (!failure) {
                onProgress(std::nullopt);
                co_return std::move(*result);
            }
        }

        const std::optional<PrepProgress> progress = PrepProgress::fromError(failure);
        if (!progress) {
            onProgress(std::nullopt);
            std::rethrow_exception(failure);
        }
        if (isCancelled()) {
            onProgress(std::nullopt);
            throw preparation::Ended(preparation::cancelledMessage());
        }
        const qint64 waitedMs = start.msecsTo(clock.now());
        if (waitedMs > std::chrono::milliseconds(preparation::kLimit).count()) {
            onProgress(std::nullopt);
            throw preparation::Ended(preparation::timeoutMessage(waitedMs / 1000, progress->ready, progress->total));
        }
        for (int i = 0; i < progress->retryAfterS; ++i) {
            if (isCancelled())
                break;
            PrepProgress shown = *progress;
            shown.elapsed = std::chrono::milliseconds(start.msecsTo(clock.now()));
            onProgress(shown);
            co_await clock.sleep(std::chrono::seconds(1));
        }
    }
}
