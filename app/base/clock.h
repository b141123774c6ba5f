#pragma once

#include <QCoro/QCoroTask>
#include <QDateTime>

#include <chrono>
#include <functional>
#include <memory>

// A timer started through a Clock; destroying the handle cancels it.
class ClockTimer {
public:
    virtual ~ClockTimer() = default;
};

// Wall-clock time, waits and timers. Services take a Clock so that tests can drive time
// (tests/support/fake_clock.h) and a 25-second wait runs in milliseconds.
class Clock {
public:
    virtual ~Clock() = default;

    // Current time, UTC.
    virtual QDateTime now() const = 0;

    // Completes after duration has passed.
    virtual QCoro::Task<> sleep(std::chrono::milliseconds duration) = 0;

    // Calls callback after interval, and again every interval when repeating, until the handle is
    // destroyed. The callback runs on the thread that started the timer.
    virtual std::unique_ptr<ClockTimer> startTimer(std::chrono::milliseconds interval, bool repeating,
                                                   std::function<void()> callback) = 0;
};

// The real clock: QDateTime and QTimer.
class SystemClock final : public Clock {
public:
    QDateTime now() const override;
    QCoro::Task<> sleep(std::chrono::milliseconds duration) override;
    std::unique_ptr<ClockTimer> startTimer(std::chrono::milliseconds interval, bool repeating,
                                           std::function<void()> callback) override;
};
