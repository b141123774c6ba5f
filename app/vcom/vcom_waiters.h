#pragma once

#include <coroutine>
#include <vector>

// Coroutines waiting for one event on the same thread, resumed directly (not through the event
// queue) when it happens.
class VcomWaiters {
public:
    struct Awaiter {
        VcomWaiters *waiters;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) { waiters->_handles.push_back(handle); }
        void await_resume() const noexcept {}
    };

    Awaiter wait() { return Awaiter{this}; }
    void resumeAll()
    {
        std::vector<std::coroutine_handle<>> handles;
        handles.swap(_handles);
        for (auto handle : handles)
            handle.resume();
    }

private:
    std::vector<std::coroutine_handle<>> _handles;
};
