// Linux serial backend of the bridge worker: the CNCB{n} link of a pty pair opened raw at
// 115200 8N1, and one poll over the port, the socket and the command channel, so that bytes move
// in either direction as soon as they arrive. Both descriptors are non-blocking; what one side
// cannot take yet waits in a buffer, and the other side is not read until it has gone out.
#include "app/vcom/bridge_worker.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace bridge {
namespace {

using Clock = std::chrono::steady_clock;

enum class End { Stopped, Disconnected, PortLost };

class Fd {
public:
    explicit Fd(int fd = -1) : _fd(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return _fd; }
    int release()
    {
        const int fd = _fd;
        _fd = -1;
        return fd;
    }
    void reset(int fd = -1)
    {
        if (_fd >= 0)
            ::close(_fd);
        _fd = fd;
    }

private:
    int _fd;
};

// Bytes read from one side at a time: large enough that a busy link moves in few system calls
// (a pty hands out at most a few KiB per read, a socket much more).
constexpr std::size_t kChunkSize = 64 * 1024;

// What one side has not taken yet. Its storage is made once, so carrying a chunk allocates nothing.
struct Pending {
    Pending() : bytes(new char[kChunkSize]) {}
    std::unique_ptr<char[]> bytes;
    std::size_t offset = 0;
    std::size_t size = 0;
    bool empty() const { return offset >= size; }
    const char *data() const { return bytes.get() + offset; }
    std::size_t left() const { return size - offset; }
    void keep(const char *data, std::size_t n)
    {
        std::memcpy(bytes.get(), data, n);
        offset = 0;
        size = n;
    }
};

bool wouldBlock(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

// Opens and configures the port; -1 with errno set on failure.
int openPort(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    termios tio{};
    if (tcgetattr(fd, &tio) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    cfmakeraw(&tio);
    cfsetispeed(&tio, B115200);
    cfsetospeed(&tio, B115200);
    tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    tcsetattr(fd, TCSANOW, &tio);
    return fd;
}

class Worker {
public:
    explicit Worker(Args args) : _args(std::move(args)), _cmd(*_args.commands), _rep(*_args.owner) {}

    void run()
    {
        _args.owner->postChannel(_args.commands);
        try {
            loop();
        } catch (const std::exception &e) {
            _rep.report("error", failureText(e.what()), _rx, _tx);
        } catch (...) {
            _rep.report("error", failureText("unknown"), _rx, _tx);
        }
    }

private:
    void loop()
    {
        for (;;) {
            while (!_cmd.stopped() && _port.get() < 0) {
                const int fd = openPort(_args.portPath);
                if (fd >= 0) {
                    _port.reset(fd);
                    break;
                }
                _rep.report("connecting", openFailedText(_args.portPath, unsigned(errno)), _rx, _tx);
                _cmd.waitStop(kPortRetry);
            }
            if (_cmd.stopped()) {
                _rep.report("stopped");
                return;
            }
            _rep.report("connecting", kPortOpenedText, _rx, _tx);
            if (connectLoop() == End::Stopped) {
                _rep.report("stopped", {}, _rx, _tx);
                return;
            }
            // The pair is gone (removed, or its process ended): open it again until it is back.
            _port.reset();
        }
    }

    End connectLoop()
    {
        while (!_cmd.stopped()) {
            Fd socket(connectTcp());
            if (socket.get() < 0) {
                if (_cmd.stopped())
                    break;
                _rep.report("connecting", unreachableText(_args.host, _args.port), _rx, _tx);
                if (idle(kTcpRetry) == End::PortLost)
                    return End::PortLost;
                continue;
            }
            _rep.report("running", kForwardingText, _rx, _tx);
            const End end = pump(socket.get());
            socket.reset();
            if (end == End::Stopped || _cmd.stopped())
                break;
            _rep.report("connecting", kReconnectingText, _rx, _tx);
            if (end == End::PortLost || idle(kTcpRetry) == End::PortLost)
                return End::PortLost;
        }
        return End::Stopped;
    }

    // A TCP connection within the connect time-out, or -1. "stop" cuts the wait short.
    int connectTcp()
    {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo *found = nullptr;
        if (getaddrinfo(_args.host.c_str(), std::to_string(_args.port).c_str(), &hints, &found) != 0 || !found)
            return -1;
        const auto deadline = Clock::now() + kConnectTimeout;
        int result = -1;
        for (addrinfo *ai = found; ai && result < 0 && !_cmd.stopped(); ai = ai->ai_next) {
            Fd fd(::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol));
            if (fd.get() < 0)
                continue;
            if (::connect(fd.get(), ai->ai_addr, ai->ai_addrlen) != 0) {
                if (errno != EINPROGRESS)
                    continue;
                pollfd fds[2] = {{fd.get(), POLLOUT, 0}, {_cmd.wakeFd(), POLLIN, 0}};
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
                if (left.count() <= 0 || ::poll(fds, 2, int(left.count())) <= 0 || !(fds[0].revents & POLLOUT))
                    continue;
                int error = 0;
                socklen_t length = sizeof error;
                if (getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
                    continue;
            }
            const int one = 1;
            setsockopt(fd.get(), IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            result = fd.release();
        }
        freeaddrinfo(found);
        return result;
    }

    // While there is no connection: waits, and throws away what serial software writes meanwhile
    // (as on a line with nothing at its other end), so that it never blocks and nothing unsent is
    // counted. Ends early on "stop" or when the port goes away.
    End idle(std::chrono::milliseconds duration)
    {
        const auto deadline = Clock::now() + duration;
        while (!_cmd.stopped()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return End::Disconnected;
            pollfd fds[2] = {{_port.get(), POLLIN, 0}, {_cmd.wakeFd(), POLLIN, 0}};
            if (::poll(fds, 2, int(left.count())) < 0 && errno != EINTR)
                throw std::runtime_error(std::string("poll: ") + std::strerror(errno));
            if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t n = ::read(_port.get(), _buffer.get(), kChunkSize);
                if (n < 0 && !wouldBlock(errno))
                    return End::PortLost;
                if (n == 0 && (fds[0].revents & POLLHUP))
                    return End::PortLost;
            }
            if (fds[0].revents & POLLNVAL)
                return End::PortLost;
        }
        return End::Stopped;
    }

    End pump(int socket)
    {
        Pending toSerial, toTcp;
        int64_t rxSeen = _rx, txSeen = _tx;
        while (!_cmd.stopped()) {
            pollfd fds[3] = {
                {_port.get(), short((toTcp.empty() ? POLLIN : 0) | (toSerial.empty() ? 0 : POLLOUT)), 0},
                {socket, short((toSerial.empty() ? POLLIN : 0) | (toTcp.empty() ? 0 : POLLOUT)), 0},
                {_cmd.wakeFd(), POLLIN, 0},
            };
            const int ready = ::poll(fds, 3, _rep.msUntilFlush());
            if (ready < 0) {
                if (errno == EINTR)
                    continue;
                throw std::runtime_error(std::string("poll: ") + std::strerror(errno));
            }
            _rep.flush(_rx, _tx);
            if (ready == 0)
                continue;
            if (fds[0].revents & POLLNVAL)
                return End::PortLost;

            // Serial → TCP.
            if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t n = ::read(_port.get(), _buffer.get(), kChunkSize);
                if (n > 0) {
                    if (!sendToTcp(socket, _buffer.get(), std::size_t(n), toTcp))
                        return End::Disconnected;
                } else if (n < 0 && errno == EIO) {
                    return End::PortLost;
                } else if (n < 0 && !wouldBlock(errno)) {
                    return End::Disconnected;
                } else if (n == 0 && (fds[0].revents & POLLHUP)) {
                    return End::PortLost;
                }
            }
            if ((fds[1].revents & POLLOUT) && !toTcp.empty()) {
                if (!sendToTcp(socket, nullptr, 0, toTcp))
                    return End::Disconnected;
            }

            // TCP → serial.
            if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t n = ::recv(socket, _buffer.get(), kChunkSize, 0);
                if (n == 0)
                    return End::Disconnected;
                if (n < 0 && !wouldBlock(errno))
                    return End::Disconnected;
                if (n > 0) {
                    if (const End end = writeToSerial(_buffer.get(), std::size_t(n), toSerial); end != End::Stopped)
                        return end;
                }
            }
            if ((fds[0].revents & POLLOUT) && !toSerial.empty()) {
                if (const End end = writeToSerial(nullptr, 0, toSerial); end != End::Stopped)
                    return end;
            }
            // One report check per wake-up, however many chunks it carried.
            if (_rx != rxSeen || _tx != txSeen) {
                rxSeen = _rx;
                txSeen = _tx;
                _rep.progress(_rx, _tx);
            }
        }
        return End::Stopped;
    }

    // Sends data (or, with none, what is pending) to the gateway; what it has taken is counted,
    // what it could not take yet is kept in pending.
    bool sendToTcp(int socket, const char *data, std::size_t size, Pending &pending)
    {
        if (!data) {
            data = pending.data();
            size = pending.left();
        }
        std::size_t done = 0;
        while (done < size) {
            const ssize_t sent = ::send(socket, data + done, size - done, MSG_NOSIGNAL);
            if (sent < 0) {
                if (!wouldBlock(errno))
                    return false;
                break;
            }
            done += std::size_t(sent);
            _rx += sent;
        }
        keepRest(pending, data, size, done);
        return true;
    }

    // Writes data (or, with none, what is pending) into the port. Stopped means "all fine" here; a
    // write that takes nothing for another reason than a full buffer drops the connection.
    End writeToSerial(const char *data, std::size_t size, Pending &pending)
    {
        if (!data) {
            data = pending.data();
            size = pending.left();
        }
        std::size_t done = 0;
        End end = End::Stopped;
        while (done < size) {
            const ssize_t written = ::write(_port.get(), data + done, size - done);
            if (written < 0 && wouldBlock(errno))
                break;
            if (written < 0 && errno == EIO) {
                end = End::PortLost;
                break;
            }
            if (written < 1) {
                end = End::Disconnected;
                break;
            }
            done += std::size_t(written);
            _tx += written;
        }
        keepRest(pending, data, size, done);
        return end;
    }

    // After a send of size bytes of which done went out: what is left stays pending.
    static void keepRest(Pending &pending, const char *data, std::size_t size, std::size_t done)
    {
        if (data == pending.data()) {
            pending.offset += done;
        } else if (done < size) {
            pending.keep(data + done, size - done);
        } else {
            pending.offset = pending.size = 0;
        }
    }

    Args _args;
    Commands &_cmd;
    Reporter _rep;
    int64_t _rx = 0;
    int64_t _tx = 0;
    Fd _port;
    std::unique_ptr<char[]> _buffer{new char[kChunkSize]};
};

} // namespace

void bridgeMain(Args args)
{
    Worker worker(std::move(args));
    worker.run();
}

} // namespace bridge
