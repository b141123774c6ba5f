#pragma once

#include <QObject>

#include <coroutine>
#include <memory>

namespace async_detail {

// The suspended side of one wait: a coroutine handle resumed at most once, and a receiver object
// owned by the wait. Signals and hops are delivered to the receiver, so once the wait is gone (the
// receiver with it) nothing pending can reach it.
class Wake {
public:
    Wake() : m_receiver(std::make_unique<QObject>()) {}
    Wake(const Wake &) = delete;
    Wake &operator=(const Wake &) = delete;
    ~Wake() { m_waiter = {}; }

    QObject *receiver() const { return m_receiver.get(); }
    bool finished() const { return m_finished; }
    void suspend(std::coroutine_handle<> waiter) { m_waiter = waiter; }
    void forget() { m_waiter = {}; }

    // Marks the wait finished and resumes the waiter now; call from the event loop only (a queued
    // slot, a timer), never from inside a sender's emission.
    void finishNow()
    {
        if (m_finished)
            return;
        m_finished = true;
        _resume();
    }

    // Marks the wait finished and resumes the waiter from the event loop of the receiver's thread.
    // A hop still pending when the wait is destroyed is dropped with the receiver.
    void finishSoon()
    {
        if (m_finished)
            return;
        m_finished = true;
        QMetaObject::invokeMethod(
            m_receiver.get(), [this] { _resume(); }, Qt::QueuedConnection);
    }

private:
    void _resume()
    {
        if (auto h = std::exchange(m_waiter, {}))
            h.resume();
    }

    std::unique_ptr<QObject> m_receiver;
    std::coroutine_handle<> m_waiter;
    bool m_finished = false;
};

} // namespace async_detail
