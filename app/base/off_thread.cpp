#include "app/base/off_thread.h"

#include <thread>

struct async_detail::OffThreadWake::Shared {
    std::mutex mutex;
    std::unique_ptr<QObject> receiver = std::make_unique<QObject>();
};

async_detail::OffThreadWake::OffThreadWake() : m_shared(std::make_shared<Shared>()) {}

async_detail::OffThreadWake::~OffThreadWake()
{
    forget();
}

void async_detail::OffThreadWake::start(std::function<void()> body, std::coroutine_handle<> waiter)
{
    std::thread([shared = m_shared, body = std::move(body), waiter] {
        body();
        const std::lock_guard lock(shared->mutex);
        if (shared->receiver)
            QMetaObject::invokeMethod(
                shared->receiver.get(), [waiter] { waiter.resume(); }, Qt::QueuedConnection);
    }).detach();
}

void async_detail::OffThreadWake::forget()
{
    std::unique_ptr<QObject> receiver;
    {
        const std::lock_guard lock(m_shared->mutex);
        receiver = std::move(m_shared->receiver);
    }
}
