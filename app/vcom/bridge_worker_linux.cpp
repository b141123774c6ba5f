// Linux serial backend of the bridge worker: the pty master of a port pair, taken from the pair's
// keeper at its socket CNCB{n} (pair_keeper_linux.h), and one wait (an epoll set) over the port,
// the socket, the keeper's connection and the command channel, so that bytes move in either
// direction as soon as they arrive. Every descriptor is non-blocking; each direction reads into a
// bounded buffer of its own, what the other side cannot take yet waits there, and only that
// direction pauses: the other one goes on.
#include "app/vcom/bridge_worker.h"
#include "app/vcom/fd_linux.h"
#include "app/vcom/pair_keeper_linux.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <memory>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace bridge {
namespace {

using Clock = std::chrono::steady_clock;

enum class End { Stopped, Disconnected, PortLost, Stalled };

using vcom_fd::Fd;

// Bytes read from one side at a time: large enough that a busy link moves in few system calls
// (a pty hands out at most a few KiB per read, a socket much more).
constexpr std::size_t kChunkSize = 64 * 1024;

// One direction's buffer: a chunk is read from one side straight into it and handed to the other
// side from there; what that side has not taken yet stays, and the direction reads nothing more
// until it has (the bound: one chunk per direction). Its storage is made once, so carrying a chunk
// allocates and copies nothing.
struct Pending {
    Pending() : bytes(new char[kChunkSize]) {}
    std::unique_ptr<char[]> bytes;
    std::size_t offset = 0;
    std::size_t size = 0;
    bool empty() const { return offset >= size; }
    char *space() { return bytes.get(); }
    const char *data() const { return bytes.get() + offset; }
    std::size_t left() const { return size - offset; }
    void filled(std::size_t n)
    {
        offset = 0;
        size = n;
    }
    void taken(std::size_t n)
    {
        offset += n;
        if (offset >= size)
            offset = size = 0;
    }
};

// What the pump waits on, in an epoll set made once per connection: a wake-up costs the kernel
// only the descriptors that are ready, where poll would look at every one and queue on each, every
// time. What a descriptor is watched for changes only when a direction starts or stops waiting.
class Waits {
public:
    enum Source : uint32_t { Port, Socket, Channel, Keeper, Count };

    Waits() : _set(epoll_create1(EPOLL_CLOEXEC))
    {
        if (_set.get() < 0)
            throw std::runtime_error(std::string("epoll: ") + std::strerror(errno));
    }
    void add(Source source, int fd, uint32_t events)
    {
        if (fd < 0)
            return;
        _fds[source] = fd;
        change(EPOLL_CTL_ADD, source, events);
    }
    void watch(Source source, uint32_t events)
    {
        if (_fds[source] >= 0 && _watched[source] != events)
            change(EPOLL_CTL_MOD, source, events);
    }
    // Waits for at most timeoutMs (-1: no limit); ready[source] is what each descriptor is ready
    // for (EPOLLHUP and EPOLLERR even when not watched for), 0 for one that is not. As epoll_wait.
    int wait(int timeoutMs, uint32_t (&ready)[Count])
    {
        epoll_event events[Count];
        const int n = epoll_wait(_set.get(), events, Count, timeoutMs);
        std::fill(std::begin(ready), std::end(ready), 0u);
        for (int i = 0; i < n; ++i)
            ready[events[i].data.u32] = events[i].events;
        return n;
    }

private:
    void change(int operation, Source source, uint32_t events)
    {
        epoll_event event{};
        event.events = events;
        event.data.u32 = source;
        if (epoll_ctl(_set.get(), operation, _fds[source], &event) != 0)
            throw std::runtime_error(std::string("epoll_ctl: ") + std::strerror(errno));
        _watched[source] = events;
    }

    Fd _set;
    int _fds[Count] = {-1, -1, -1, -1};
    uint32_t _watched[Count] = {};
};

bool wouldBlock(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

// The index of the interface the kernel sends packets for address out of (a route lookup, as
// `ip route get` does); 0 when there is no route or the lookup fails.
unsigned routeInterface(const sockaddr *address)
{
    const int family = address->sa_family;
    if (family != AF_INET && family != AF_INET6)
        return 0;
    Fd netlink(::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE));
    if (netlink.get() < 0)
        return 0;
    struct {
        nlmsghdr header;
        rtmsg route;
        char attributes[64];
    } request{};
    const std::size_t addressSize = family == AF_INET ? 4 : 16;
    const void *bytes = family == AF_INET
                            ? static_cast<const void *>(&reinterpret_cast<const sockaddr_in *>(address)->sin_addr)
                            : static_cast<const void *>(&reinterpret_cast<const sockaddr_in6 *>(address)->sin6_addr);
    request.header.nlmsg_type = RTM_GETROUTE;
    request.header.nlmsg_flags = NLM_F_REQUEST;
    request.header.nlmsg_seq = 1;
    request.route.rtm_family = (unsigned char)family;
    request.route.rtm_dst_len = (unsigned char)(addressSize * 8);
    auto *attribute = reinterpret_cast<rtattr *>(request.attributes);
    attribute->rta_type = RTA_DST;
    attribute->rta_len = (unsigned short)RTA_LENGTH(addressSize);
    std::memcpy(RTA_DATA(attribute), bytes, addressSize);
    request.header.nlmsg_len = NLMSG_LENGTH(sizeof(rtmsg)) + RTA_ALIGN(attribute->rta_len);
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(netlink.get(), &request, request.header.nlmsg_len, 0, reinterpret_cast<sockaddr *>(&kernel),
                 sizeof kernel) < 0)
        return 0;
    pollfd wait{netlink.get(), POLLIN, 0};
    if (::poll(&wait, 1, 1000) != 1)
        return 0;
    alignas(nlmsghdr) char reply[8192];
    const ssize_t got = ::recv(netlink.get(), reply, sizeof reply, 0);
    if (got <= 0)
        return 0;
    int left = int(got);
    // NLMSG_OK compares the header's unsigned length with the signed count it is given.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wsign-compare"
    for (auto *header = reinterpret_cast<nlmsghdr *>(reply); NLMSG_OK(header, left);
         header = NLMSG_NEXT(header, left)) {
#pragma GCC diagnostic pop
        if (header->nlmsg_type != RTM_NEWROUTE)
            return 0;
        auto *route = static_cast<rtmsg *>(NLMSG_DATA(header));
        if (route->rtm_type != RTN_UNICAST && route->rtm_type != RTN_LOCAL)
            return 0;
        int length = int(RTM_PAYLOAD(header));
        for (auto *a = RTM_RTA(route); RTA_OK(a, length); a = RTA_NEXT(a, length)) {
            if (a->rta_type == RTA_OIF && RTA_PAYLOAD(a) >= sizeof(int)) {
                int index = 0;
                std::memcpy(&index, RTA_DATA(a), sizeof index);
                return unsigned(index);
            }
        }
    }
    return 0;
}

void setOption(int fd, int level, int name, int value)
{
    setsockopt(fd, level, name, &value, sizeof value);
}

class Worker {
public:
    explicit Worker(Args args)
        : _args(std::move(args)), _cmd(*_args.commands), _rep(*_args.owner), _trace(_args.trace.get())
    {
    }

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
                const pair_keeper::Handover handover = pair_keeper::fetchPort(_args.portPath);
                if (handover.result == pair_keeper::Handover::Result::Ok) {
                    _port.reset(handover.master);
                    _keeper.reset(handover.connection);
                    break;
                }
                _rep.report("connecting",
                            handover.result == pair_keeper::Handover::Result::Busy
                                ? std::string(kPortBusyText)
                                : openFailedText(_args.portPath, unsigned(handover.error)),
                            _rx, _tx);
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
            // The pair is gone (removed, or its keeper ended): take it again once it is back.
            _port.reset();
            _keeper.reset();
        }
    }

    End connectLoop()
    {
        while (!_cmd.stopped()) {
            bool tunnelDown = false;
            Fd socket(connectTcp(&tunnelDown));
            if (socket.get() < 0) {
                if (_cmd.stopped())
                    break;
                _rep.report("connecting",
                            tunnelDown ? std::string(kWaitingForTunnelText) : unreachableText(_args.host, _args.port),
                            _rx, _tx);
                if (idle(kTcpRetry) == End::PortLost)
                    return End::PortLost;
                continue;
            }
            // What serial software wrote before this connection is not for it: a command typed
            // while the gateway was out of reach must not reach the device now.
            tcflush(_port.get(), TCIFLUSH);
            _rep.report("running", kForwardingText, _rx, _tx);
            const End end = pump(socket.get());
            socket.reset();
            if (end == End::Stopped || _cmd.stopped())
                break;
            _rep.report("connecting", end == End::Stalled ? kGatewayStalledText : kReconnectingText, _rx, _tx);
            if (end == End::PortLost || idle(kTcpRetry) == End::PortLost)
                return End::PortLost;
        }
        return End::Stopped;
    }

    // A TCP connection within the connect time-out, or -1. "stop" cuts the wait short. Only
    // while the tunnel is up and the kernel sends the address through its interface (the socket is
    // also bound to that interface, so a route that changes meanwhile cannot take it elsewhere);
    // otherwise nothing is dialled and *tunnelDown is set.
    int connectTcp(bool *tunnelDown)
    {
        const std::string tunnel = _args.gate ? _args.gate->openInterface() : std::string();
        const unsigned tunnelIndex = tunnel.empty() ? 0 : if_nametoindex(tunnel.c_str());
        if (tunnelIndex == 0) {
            *tunnelDown = true;
            return -1;
        }
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo *found = nullptr;
        if (getaddrinfo(_args.host.c_str(), std::to_string(_args.port).c_str(), &hints, &found) != 0 || !found)
            return -1;
        const auto deadline = Clock::now() + kConnectTimeout;
        int result = -1;
        *tunnelDown = true;
        for (addrinfo *ai = found; ai && result < 0 && !_cmd.stopped(); ai = ai->ai_next) {
            if (routeInterface(ai->ai_addr) != tunnelIndex)
                continue;
            *tunnelDown = false;
            Fd fd(::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol));
            if (fd.get() < 0)
                continue;
            // Refused only by kernels before 5.7 for a user without CAP_NET_RAW; the route check
            // above still holds there.
            setsockopt(fd.get(), SOL_SOCKET, SO_BINDTODEVICE, tunnel.c_str(), socklen_t(tunnel.size()));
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
            setOption(fd.get(), IPPROTO_TCP, TCP_NODELAY, 1);
            // A gateway that vanishes is noticed: keepalive probes while the line is quiet, and
            // bytes the gateway does not acknowledge within the send time-out end the connection.
            setOption(fd.get(), SOL_SOCKET, SO_KEEPALIVE, 1);
            setOption(fd.get(), IPPROTO_TCP, TCP_KEEPIDLE, int(kKeepaliveIdle.count()));
            setOption(fd.get(), IPPROTO_TCP, TCP_KEEPINTVL, int(kKeepaliveInterval.count()));
            setOption(fd.get(), IPPROTO_TCP, TCP_KEEPCNT, kKeepaliveProbes);
            setOption(fd.get(), IPPROTO_TCP, TCP_USER_TIMEOUT, int(kSendTimeout.count()));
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
            pollfd fds[3] = {{_port.get(), POLLIN, 0}, {_cmd.wakeFd(), POLLIN, 0}, {_keeper.get(), POLLIN, 0}};
            if (::poll(fds, 3, int(left.count())) < 0 && errno != EINTR)
                throw std::runtime_error(std::string("poll: ") + std::strerror(errno));
            if (fds[2].revents && keeperGone())
                return End::PortLost;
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

    // True when the keeper closed its end (it was stopped or killed).
    bool keeperGone()
    {
        char byte = 0;
        const ssize_t got = ::recv(_keeper.get(), &byte, 1, MSG_DONTWAIT);
        return got == 0 || (got < 0 && !wouldBlock(errno));
    }

    // The poll time-out: the next held-back report, or the moment the gateway has taken nothing
    // for the send time-out while bytes wait for it.
    int waitMs(const Pending &toTcp, Clock::time_point lastSent) const
    {
        int wait = _rep.msUntilFlush();
        if (!toTcp.empty()) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(lastSent + kSendTimeout - Clock::now()).count();
            const int stall = left > 0 ? int(left) : 0;
            wait = wait < 0 ? stall : std::min(wait, stall);
        }
        return wait;
    }

    End pump(int socket)
    {
        Pending toSerial, toTcp;
        int64_t rxSeen = _rx, txSeen = _tx;
        Clock::time_point lastSent = Clock::now();
        Waits waits;
        waits.add(Waits::Port, _port.get(), EPOLLIN);
        waits.add(Waits::Socket, socket, EPOLLIN);
        waits.add(Waits::Channel, _cmd.wakeFd(), EPOLLIN);
        waits.add(Waits::Keeper, _keeper.get(), EPOLLIN);
        while (!_cmd.stopped()) {
            // A side is read only while its direction's buffer is empty, and watched for room
            // only while the other direction's buffer waits for it.
            waits.watch(Waits::Port, (toTcp.empty() ? EPOLLIN : 0u) | (toSerial.empty() ? 0u : EPOLLOUT));
            waits.watch(Waits::Socket, (toSerial.empty() ? EPOLLIN : 0u) | (toTcp.empty() ? 0u : EPOLLOUT));
            uint32_t ready[Waits::Count];
            const int count = waits.wait(waitMs(toTcp, lastSent), ready);
            if (count < 0) {
                if (errno == EINTR)
                    continue;
                throw std::runtime_error(std::string("epoll_wait: ") + std::strerror(errno));
            }
            _rep.flush(_rx, _tx);
            if (!toTcp.empty() && Clock::now() - lastSent >= kSendTimeout)
                return End::Stalled;
            if (count == 0)
                continue;
            if (ready[Waits::Keeper] && keeperGone())
                return End::PortLost;
            const int64_t rxBefore = _rx;
            const bool wasWaiting = !toTcp.empty();
            if (const End end = serialToTcp(ready[Waits::Port], ready[Waits::Socket], socket, toTcp);
                end != End::Stopped)
                return end;
            if (const End end = tcpToSerial(ready[Waits::Socket], ready[Waits::Port], socket, toSerial);
                end != End::Stopped)
                return end;
            // The send time-out runs from the moment bytes began to wait or last moved.
            if (!toTcp.empty() && (_rx != rxBefore || !wasWaiting))
                lastSent = Clock::now();
            // One report check per wake-up, however many chunks it carried.
            if (_rx != rxSeen || _tx != txSeen) {
                rxSeen = _rx;
                txSeen = _tx;
                _rep.progress(_rx, _tx);
            }
        }
        return End::Stopped;
    }

    // Serial → TCP, for one wake-up: with nothing waiting for the gateway, a chunk from the port
    // (every chunk read from the port is read here), sent at once; else what waits, once the socket
    // has room. Stopped means "all fine" here.
    End serialToTcp(uint32_t portReady, uint32_t socketReady, int socket, Pending &toTcp)
    {
        if (toTcp.empty()) {
            if (!(portReady & (EPOLLIN | EPOLLHUP | EPOLLERR)))
                return End::Stopped;
            const ssize_t n = ::read(_port.get(), toTcp.space(), kChunkSize);
            if (n < 0)
                return wouldBlock(errno) ? End::Stopped : errno == EIO ? End::PortLost : End::Disconnected;
            if (n == 0)
                return (portReady & EPOLLHUP) ? End::PortLost : End::Stopped;
            toTcp.filled(std::size_t(n));
            traceRead(_trace, trace::Direction::ToGateway, toTcp.data(), toTcp.left());
        } else if (portReady & (EPOLLHUP | EPOLLERR)) {
            return End::PortLost; // no serial side left to read
        } else if (!(socketReady & EPOLLOUT)) {
            return End::Stopped;
        }
        return sendToTcp(socket, toTcp) ? End::Stopped : End::Disconnected;
    }

    // TCP → serial, for one wake-up: with nothing waiting for the port, a chunk from the gateway
    // (every chunk read from the gateway is read here), written at once; else what waits, once
    // the port has room.
    End tcpToSerial(uint32_t socketReady, uint32_t portReady, int socket, Pending &toSerial)
    {
        if (toSerial.empty()) {
            if (!(socketReady & (EPOLLIN | EPOLLHUP | EPOLLERR)))
                return End::Stopped;
            const ssize_t n = ::recv(socket, toSerial.space(), kChunkSize, 0);
            if (n == 0 || (n < 0 && !wouldBlock(errno)))
                return End::Disconnected;
            if (n < 0)
                return End::Stopped;
            toSerial.filled(std::size_t(n));
            traceRead(_trace, trace::Direction::FromGateway, toSerial.data(), toSerial.left());
        } else if (socketReady & (EPOLLHUP | EPOLLERR)) {
            return End::Disconnected; // the connection is over (reset, or closed both ways)
        } else if (!(portReady & EPOLLOUT)) {
            return End::Stopped;
        }
        return writeToSerial(toSerial);
    }

    // Hands the gateway what waits for it; what it took is counted. A send that takes less than
    // all met a full socket: the rest waits for room (no second try that would only fail).
    bool sendToTcp(int socket, Pending &toTcp)
    {
        const ssize_t sent = ::send(socket, toTcp.data(), toTcp.left(), MSG_NOSIGNAL);
        if (sent < 0)
            return wouldBlock(errno);
        _rx += sent;
        toTcp.taken(std::size_t(sent));
        return true;
    }

    // Writes what waits for the port; what it took is counted, the rest waits for room. Stopped
    // means "all fine" here; a write that takes nothing for another reason than a full buffer
    // drops the connection.
    End writeToSerial(Pending &toSerial)
    {
        const ssize_t written = ::write(_port.get(), toSerial.data(), toSerial.left());
        if (written < 0 && wouldBlock(errno))
            return End::Stopped;
        if (written < 0 && errno == EIO)
            return End::PortLost;
        if (written < 1)
            return End::Disconnected;
        _tx += written;
        toSerial.taken(std::size_t(written));
        return End::Stopped;
    }

    Args _args;
    Commands &_cmd;
    Reporter _rep;
    trace::ByteTrace *_trace; // held by _args
    int64_t _rx = 0;
    int64_t _tx = 0;
    Fd _port;
    Fd _keeper;                                            // the keeper's connection: open while the port is ours
    std::unique_ptr<char[]> _buffer{new char[kChunkSize]}; // what idle() reads and drops
};

} // namespace

void bridgeMain(Args args)
{
    Worker worker(std::move(args));
    worker.run();
}

} // namespace bridge
