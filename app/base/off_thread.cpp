#include "app/base/off_thread.h"

#include <QCoreApplication>
#include <QEvent>

#include <thread>

namespace {

const QEvent::Type kCallReturned = QEvent::Type(QEvent::registerEventType());

// Lives in the waiting thread; the worker posts it one event when the call has returned. The event
// carries nothing: what the call left is read after the lock the worker held while posting.
class ReturnReceiver final : public QObject {
public:
    explicit ReturnReceiver(std::mutex &mutex) : m_mutex(mutex) {}
    std::coroutine_handle<> waiter;

    bool event(QEvent *e) override
    {
        // The worker made the event and posted it while holding the lock, so taking the lock before
        // reading anything, the event included, orders all it wrote before what this thread reads.
        {
            const std::lock_guard lock(m_mutex);
        }
        if (e->type() != kCallReturned)
            return QObject::event(e);
        if (auto h = std::exchange(waiter, {}))
            h.resume();
        return true;
    }

private:
    std::mutex &m_mutex;
};

} // namespace

struct async_detail::OffThreadWake::Shared {
    std::mutex mutex;
    std::unique_ptr<ReturnReceiver> receiver = std::make_unique<ReturnReceiver>(mutex);
};

async_detail::OffThreadWake::OffThreadWake() : m_shared(std::make_shared<Shared>()) {}

async_detail::OffThreadWake::~OffThreadWake()
{
    forget();
}

void async_detail::OffThreadWake::start(std::function<void()> body, std::coroutine_handle<> waiter)
{
    m_shared->receiver->waiter = waiter;
    std::thread([shared = m_shared, body = std::move(body)] {
        body();
        const std::lock_guard lock(shared->mutex);
        if (shared->receiver)
            QCoreApplication::postEvent(shared->receiver.get(), new QEvent(kCallReturned));
    }).detach();
}

void async_detail::OffThreadWake::forget()
{
    std::unique_ptr<ReturnReceiver> receiver;
    {
        const std::lock_guard lock(m_shared->mutex);
        receiver = std::move(m_shared->receiver);
    }
}

void async_detail::OffThreadWake::settle()
{
    const std::lock_guard lock(m_shared->mutex);
}
