#include "app/base/store_lock.h"

#include <QDeadlineTimer>

#include <windows.h>

namespace {

// Between tries of a lock someone holds. Only the section now running is waited for (see the
// header), so the interval adds at most this much to a writer's wait.
constexpr DWORD kRetryMs = 2;

HANDLE openLockFile(const QString &path)
{
    // FILE_FLAG_OPEN_REPARSE_POINT: a planted link is opened as itself, never followed.
    return ::CreateFileW(reinterpret_cast<LPCWSTR>(path.utf16()), GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

bool lockBefore(HANDLE file, const QDeadlineTimer &deadline)
{
    for (;;) {
        OVERLAPPED at{};
        if (::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
            return true;
        if (::GetLastError() != ERROR_LOCK_VIOLATION)
            return false;
        if (deadline.hasExpired())
            return false;
        ::Sleep(kRetryMs);
    }
}

void closeFile(HANDLE file)
{
    if (file != INVALID_HANDLE_VALUE)
        ::CloseHandle(file); // closing the handle releases its lock
}

} // namespace

StoreLock::~StoreLock()
{
    release();
}

bool StoreLock::acquire(const QString &storePath, std::chrono::milliseconds timeout)
{
    release();
    const QDeadlineTimer deadline(timeout);
    const HANDLE queue = openLockFile(queuePath(storePath));
    if (queue == INVALID_HANDLE_VALUE)
        return false;
    const HANDLE lock = openLockFile(lockPath(storePath));
    if (lock == INVALID_HANDLE_VALUE) {
        closeFile(queue);
        return false;
    }
    const bool got = lockBefore(queue, deadline) && lockBefore(lock, deadline);
    closeFile(queue);
    if (!got) {
        closeFile(lock);
        return false;
    }
    m_lock = reinterpret_cast<qintptr>(lock);
    return true;
}

void StoreLock::release()
{
    if (m_lock == kNone)
        return;
    closeFile(reinterpret_cast<HANDLE>(m_lock));
    m_lock = kNone;
}
