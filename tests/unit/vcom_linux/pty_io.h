/*
 * Gives the pty tests the side of a port pair that serial software would hold. RawPort opens the
 * path non-blocking and waits with poll, so its reads end at a time limit, while
 * openWithoutSysAdmin tries the same path from a child process to show whether a second program
 * gets in.
 */
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <linux/capability.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

// A serial port as ordinary serial software opens it: raw 115200 8N1 through termios.
class RawPort {
public:
    explicit RawPort(const QString &path)
    {
        fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            termios tio{};
            tcgetattr(fd, &tio);
            // Without raw mode the terminal layer would echo input and treat bytes such as 0x03 or
            // 0x0D specially, and binary data would not pass unchanged.
            cfmakeraw(&tio);
            cfsetspeed(&tio, B115200);
            tcsetattr(fd, TCSANOW, &tio);
        }
    }
    ~RawPort()
    {
        if (fd >= 0)
            ::close(fd);
    }
    bool isOpen() const { return fd >= 0; }
    bool write(const QByteArray &bytes)
    {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
            if (n < 0 && errno == EAGAIN) {
                pollfd p{fd, POLLOUT, 0};
                ::poll(&p, 1, 100);
                // A full buffer is not an error: the same remaining bytes are tried again after a
                // wait of at most 100 ms.
                continue;
            }
            if (n < 0)
                return false;
            done += n;
        }
        return true;
    }
    // Reads until count bytes came or timeoutMs passed without completing.
    QByteArray read(qsizetype count, int timeoutMs = 5000)
    {
        QByteArray got;
        QElapsedTimer timer;
        timer.start();
        while (got.size() < count && timer.elapsed() < timeoutMs) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            char buffer[4096];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0)
                got.append(buffer, n);
        }
        return got;
    }

    int fd = -1;
};

inline QByteArray everyByteValue()
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    return bytes;
}

// Opens path in a child process without CAP_SYS_ADMIN (as an ordinary user's program would be):
// 0 when it opened, else the errno.
inline int openWithoutSysAdmin(const QString &path)
{
    // Converted before the fork, so the child has no need to allocate memory.
    const QByteArray name = path.toLocal8Bit();
    const pid_t child = fork();
    if (child == 0) {
        if (::getuid() == 0) {
            __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
            __user_cap_data_struct data[2] = {};
            syscall(SYS_capget, &header, data);
            // Clears one bit in the effective set, which is what the kernel checks; the other
            // capabilities stay.
            data[CAP_SYS_ADMIN / 32].effective &= ~(1u << (CAP_SYS_ADMIN % 32));
            syscall(SYS_capset, &header, data);
        }
        const int fd = ::open(name.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        // An exit status has 8 bits, so errno is cut to 7: EBUSY, 16, arrives as 16.
        _exit(fd >= 0 ? 0 : (errno & 0x7f));
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
