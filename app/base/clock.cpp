/*
 * Backs the Clock interface with Qt's event loop: a sleep is a QCoro wait, and a timer is a QTimer
 * owned by the returned handle, so destroying the handle stops the callbacks.
 */
#include "app/base/clock.h"

#include <QCoro/QCoroTimer>
#include <QTimer>

namespace {

class QtClockTimer final : public ClockTimer {
public:
    QtClockTimer(std::chrono::milliseconds interval, bool repeating, std::function<void()> callback)
    {
        // The interface speaks of repeating, Qt of single-shot, hence the negation.
        m_timer.setSingleShot(!repeating);
        m_timer.setInterval(interval);
        // The connection belongs to m_timer, so the callback is released together with it.
        QObject::connect(&m_timer, &QTimer::timeout, [cb = std::move(callback)] { cb(); });
        m_timer.start();
    }

private:
    QTimer m_timer;
};

} // namespace

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTimeUtc();
}

QCoro::Task<> SystemClock::sleep(std::chrono::milliseconds duration)
{
    co_await QCoro::sleepFor(duration);
}

std::unique_ptr<ClockTimer> SystemClock::startTimer(std::chrono::milliseconds interval, bool repeating,
                                                    std::function<void()> callback)
{
    return std::make_unique<QtClockTimer>(interval, repeating, std::move(callback));
}
