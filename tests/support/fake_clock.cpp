/*
 * Simulates time with a list of entries, one per sleep or timer, each holding its deadline and
 * what to wake. Sleeping and starting a timer only add entries; advancing the clock picks the
 * earliest due one, sets the time to its deadline and runs it, until none is left up to the
 * target. Cancelling just sets a flag, and flagged entries are dropped at the next pass of that
 * loop.
 */
#include "tests/support/fake_clock.h"

#include <QCoreApplication>

struct FakeClock::Entry {
    QDateTime due;
    std::chrono::milliseconds interval{0};
    bool repeating = false;
    bool cancelled = false;
    std::coroutine_handle<> sleeper; // set for sleeps
    std::function<void()> callback;  // set for timers
};

namespace {

class FakeTimer final : public ClockTimer {
public:
    explicit FakeTimer(std::shared_ptr<FakeClock::Entry> e) : m_entry(std::move(e)) {}
    // The entry is flagged, not erased, so a callback may destroy its own timer while the clock is
    // running it.
    ~FakeTimer() override { m_entry->cancelled = true; }

private:
    std::shared_ptr<FakeClock::Entry> m_entry;
};

struct SleepAwaiter {
    std::shared_ptr<FakeClock::Entry> entry;
    // Even a zero-length sleep suspends and needs an advance() to go on.
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) noexcept { entry->sleeper = h; }
    void await_resume() const noexcept {}
};

} // namespace

FakeClock::FakeClock(QDateTime start) : m_now(std::move(start)) {}

FakeClock::~FakeClock()
{
    // Suspended sleepers are abandoned with the clock; their coroutine frames are owned by tasks.
    for (auto &e : m_entries)
        e->cancelled = true;
}

QCoro::Task<> FakeClock::sleep(std::chrono::milliseconds duration)
{
    auto e = std::make_shared<Entry>();
    e->due = m_now.addMSecs(duration.count());
    m_entries.push_back(e);
    // A named awaiter: g++ 12 destroys a braced temporary awaiter twice inside co_await.
    SleepAwaiter awaiter{e};
    co_await awaiter;
}

std::unique_ptr<ClockTimer> FakeClock::startTimer(std::chrono::milliseconds interval, bool repeating,
                                                  std::function<void()> callback)
{
    auto e = std::make_shared<Entry>();
    e->due = m_now.addMSecs(interval.count());
    e->interval = interval;
    e->repeating = repeating;
    e->callback = std::move(callback);
    m_entries.push_back(e);
    return std::make_unique<FakeTimer>(e);
}

void FakeClock::advance(std::chrono::milliseconds step)
{
    const QDateTime target = m_now.addMSecs(step.count());
    for (;;) {
        m_entries.remove_if([](const auto &e) { return e->cancelled; });
        std::shared_ptr<Entry> next;
        for (auto &e : m_entries) {
            // The strict comparison lets the entry added first win when deadlines are equal.
            if (e->due <= target && (e->sleeper || e->callback) && (!next || e->due < next->due))
                next = e;
        }
        if (!next)
            break;
        // An entry already overdue, such as a sleep with a negative duration, must not turn time
        // back.
        if (next->due > m_now)
            m_now = next->due;
        if (next->sleeper) {
            auto h = next->sleeper;
            // Flagged before resuming, so the finished sleep is neither counted nor picked again
            // while the coroutine runs on.
            next->cancelled = true;
            h.resume();
        } else {
            // A 10 s timer under a 25 s advance runs at 10 s and 20 s and is then due at 30 s. The
            // 1 ms minimum keeps a zero interval from being due at the same instant forever.
            if (next->repeating)
                next->due = next->due.addMSecs(std::max<qint64>(1, next->interval.count()));
            else
                next->cancelled = true;
            auto cb = next->callback;
            cb();
        }
        // Queued events run before the next search, so sleeps they start can still fall due within
        // this step.
        QCoreApplication::processEvents();
    }
    m_now = target;
}

int FakeClock::sleeping() const
{
    int n = 0;
    for (const auto &e : m_entries)
        n += !e->cancelled && e->sleeper ? 1 : 0;
    return n;
}

int FakeClock::pending() const
{
    int n = 0;
    for (const auto &e : m_entries)
        n += e->cancelled ? 0 : 1;
    return n;
}
