#include "app/base/store_lock.h"

#include <QDeadlineTimer>
#include <QFile>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Between tries of a lock someone holds. Only the section now running is waited for (see the
// header), so the interval adds at most this much to a writer's wait.
constexpr long kRetryNs = 2'000'000;

int openLockFile(const QString &path)
{
    int fd = -1;
    do {
        fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool lockBefore(int fd, const QDeadlineTimer &deadline)
{
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
        if (deadline.hasExpired())
            return false;
        const timespec pause{0, kRetryNs};
        ::nanosleep(&pause, nullptr);
    }
}

void closeFile(int fd)
{
    if (fd >= 0)
        ::close(fd); // closing the last descriptor of the open file releases its lock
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
    const int queue = openLockFile(queuePath(storePath));
    if (queue < 0)
        return false;
    const int lock = openLockFile(lockPath(storePath));
    if (lock < 0) {
        closeFile(queue);
        return false;
    }
    const bool got = lockBefore(queue, deadline) && lockBefore(lock, deadline);
    closeFile(queue);
    if (!got) {
        closeFile(lock);
        return false;
    }
    m_lock = lock;
    return true;
}

void StoreLock::release()
{
    if (m_lock == kNone)
        return;
    closeFile(int(m_lock));
    m_lock = kNone;
}
