#pragma once

#include "app/base/clock.h"

#include <coroutine>
#include <list>
#include <memory>

// A clock whose time moves only when the test calls advance(). Sleepers and timers that fall due
// run inside advance(), in deadline order.
class FakeClock final : public Clock {
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2026, 1, 1), QTime(8, 0), Qt::UTC));
    ~FakeClock() override;

    QDateTime now() const override { return m_now; }
    QCoro::Task<> sleep(std::chrono::milliseconds duration) override;
    std::unique_ptr<ClockTimer> startTimer(std::chrono::milliseconds interval, bool repeating,
                                           std::function<void()> callback) override;

    // Moves time forward by step, running everything that falls due on the way.
    void advance(std::chrono::milliseconds step);
    // Number of sleeps and timers waiting.
    int pending() const;
    // Number of sleeps waiting (code that waits on the clock, as opposed to a timer that is set).
    int sleeping() const;

    struct Entry;

private:
    QDateTime m_now;
    std::list<std::shared_ptr<Entry>> m_entries;
};
