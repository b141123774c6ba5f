// Windows serial backend of the bridge worker: \\.\CNCB{n} opened with CreateFileW, 115200 8N1 set
// through the DCB, and the COMMTIMEOUTS block that makes a read wait at most 20 ms. Serial reads
// alternate with a zero-length look at the socket, so both directions are served by this thread.
// winsock2.h before anything that brings in windows.h (the posix thread headers do).
// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
#include <mstcpip.h>
#include <windows.h>
#include <iphlpapi.h>
#include <netioapi.h>
// clang-format on

#include "app/vcom/bridge_worker.h"
#include "app/vcom/serial_dcb.h"

#include <cstring>
#include <stdexcept>
#include <vector>

// ws2ipdef.h of the Windows SDK; older MinGW headers lack it.
#ifndef TCP_MAXRT
#define TCP_MAXRT 5
#endif

namespace bridge {
namespace {

std::wstring widen(const std::string &text)
{
    if (text.empty())
        return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(size_t(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(), size);
    return wide;
}

// Written bytes of chunk[offset..], 0 on failure.
DWORD writeOnce(HANDLE handle, const std::vector<char> &chunk, size_t offset)
{
    const DWORD length = DWORD(chunk.size() - offset);
    std::vector<char> native(chunk.begin() + std::ptrdiff_t(offset), chunk.end());
    DWORD written = 0;
    if (!WriteFile(handle, native.data(), length, &written, nullptr))
        return 0;
    return written;
}

// The index of the adapter named alias (the tunnel's), 0 when there is none.
NET_IFINDEX adapterIndex(const std::string &alias)
{
    NET_LUID luid{};
    NET_IFINDEX index = 0;
    if (ConvertInterfaceAliasToLuid(widen(alias).c_str(), &luid) != NO_ERROR ||
        ConvertInterfaceLuidToIndex(&luid, &index) != NO_ERROR)
        return 0;
    return index;
}

// The index of the adapter Windows sends packets for address out of, 0 when there is no route.
DWORD routeIndex(const sockaddr *address)
{
    DWORD index = 0;
    if (GetBestInterfaceEx(const_cast<sockaddr *>(address), &index) != NO_ERROR)
        return 0;
    return index;
}

class Worker {
public:
    explicit Worker(Args args) : _args(std::move(args)), _cmd(*_args.commands), _rep(*_args.owner) {}

    void run()
    {
        _args.owner->postChannel(_args.commands);
        WSADATA wsa;
        WSAStartup(MAKEWORD(2, 2), &wsa);
        try {
            loop();
        } catch (const std::exception &e) {
            _rep.report("error", failureText(e.what()), _rx, _tx);
        }
        if (_socket != INVALID_SOCKET)
            closesocket(_socket);
        if (_handle != INVALID_HANDLE_VALUE)
            CloseHandle(_handle);
        WSACleanup();
    }

private:
    void loop()
    {
        const std::wstring path = widen(_args.portPath);
        while (!_cmd.stopped() && _handle == INVALID_HANDLE_VALUE) {
            _handle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            if (_handle == INVALID_HANDLE_VALUE) {
                _rep.report("connecting", openFailedText(_args.portPath, GetLastError()), _rx, _tx);
                _cmd.waitStop(kPortRetry);
            }
        }
        if (_cmd.stopped()) {
            _rep.report("stopped");
            return;
        }
        std::vector<uint8_t> dcb(serial_dcb::kDcbSize, 0);
        dcb[0] = uint8_t(serial_dcb::kDcbSize);
        GetCommState(_handle, reinterpret_cast<DCB *>(dcb.data()));
        serial_dcb::configureDcb8N1(dcb.data(), dcb.size());
        SetCommState(_handle, reinterpret_cast<DCB *>(dcb.data()));
        serial_dcb::Timeouts timeouts;
        SetCommTimeouts(_handle, reinterpret_cast<COMMTIMEOUTS *>(&timeouts));
        _rep.report("connecting", kPortOpenedText, _rx, _tx);

        while (!_cmd.stopped()) {
            bool tunnelDown = false;
            _socket = connectTcp(&tunnelDown);
            if (_socket == INVALID_SOCKET) {
                _rep.report("connecting",
                            tunnelDown ? std::string(kWaitingForTunnelText) : unreachableText(_args.host, _args.port),
                            _rx, _tx);
                _cmd.waitStop(kTcpRetry);
                continue;
            }
            // What serial software wrote before this connection is not for it.
            PurgeComm(_handle, PURGE_RXCLEAR | PURGE_RXABORT);
            _disconnected = false;
            _rep.report("running", kForwardingText, _rx, _tx);
            pump();
            closesocket(_socket);
            _socket = INVALID_SOCKET;
            if (!_cmd.stopped()) {
                _rep.report("connecting", _stalled ? kGatewayStalledText : kReconnectingText, _rx, _tx);
                _stalled = false;
                _cmd.waitStop(kTcpRetry);
            }
        }
        _rep.report("stopped", {}, _rx, _tx);
    }

    // Only while the tunnel is up and Windows sends the address out of its adapter; otherwise
    // nothing is dialled and *tunnelDown is set.
    SOCKET connectTcp(bool *tunnelDown)
    {
        const std::string tunnel = _args.gate ? _args.gate->openInterface() : std::string();
        const NET_IFINDEX tunnelIndex = tunnel.empty() ? 0 : adapterIndex(tunnel);
        *tunnelDown = true;
        if (tunnelIndex == 0)
            return INVALID_SOCKET;
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo *found = nullptr;
        if (getaddrinfo(_args.host.c_str(), std::to_string(_args.port).c_str(), &hints, &found) != 0 || !found)
            return INVALID_SOCKET;
        SOCKET result = INVALID_SOCKET;
        for (addrinfo *ai = found; ai && result == INVALID_SOCKET; ai = ai->ai_next) {
            if (routeIndex(ai->ai_addr) != tunnelIndex)
                continue;
            *tunnelDown = false;
            SOCKET s = socket(ai->ai_family, ai->ai_socktype, ai->ai_protocol);
            if (s == INVALID_SOCKET)
                continue;
            u_long nonBlocking = 1;
            ioctlsocket(s, FIONBIO, &nonBlocking);
            bool ok = connect(s, ai->ai_addr, int(ai->ai_addrlen)) == 0;
            if (!ok && WSAGetLastError() == WSAEWOULDBLOCK) {
                fd_set writable, failed;
                FD_ZERO(&writable);
                FD_ZERO(&failed);
                FD_SET(s, &writable);
                FD_SET(s, &failed);
                timeval timeout{long(kConnectTimeout.count() / 1000), 0};
                ok = select(0, nullptr, &writable, &failed, &timeout) > 0 && FD_ISSET(s, &writable);
            }
            if (!ok) {
                closesocket(s);
                continue;
            }
            const BOOL one = TRUE;
            setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char *>(&one), sizeof one);
            // A gateway that vanishes is noticed: keepalive probes, and unacknowledged bytes end
            // the connection after the send time-out.
            tcp_keepalive keepalive{1, ULONG(std::chrono::milliseconds(kKeepaliveIdle).count()),
                                    ULONG(std::chrono::milliseconds(kKeepaliveInterval).count())};
            DWORD returned = 0;
            WSAIoctl(s, SIO_KEEPALIVE_VALS, &keepalive, sizeof keepalive, nullptr, 0, &returned, nullptr, nullptr);
            const DWORD maxRetransmit = DWORD(std::chrono::duration_cast<std::chrono::seconds>(kSendTimeout).count());
            setsockopt(s, IPPROTO_TCP, TCP_MAXRT, reinterpret_cast<const char *>(&maxRetransmit), sizeof maxRetransmit);
            result = s;
        }
        freeaddrinfo(found);
        return result;
    }

    bool sendAll(const char *data, size_t size)
    {
        auto lastSent = std::chrono::steady_clock::now();
        while (size > 0) {
            if (std::chrono::steady_clock::now() - lastSent >= kSendTimeout) {
                _stalled = true;
                return false;
            }
            const int sent = send(_socket, data, int(size), 0);
            if (sent == SOCKET_ERROR) {
                if (WSAGetLastError() != WSAEWOULDBLOCK)
                    return false;
                fd_set writable;
                FD_ZERO(&writable);
                FD_SET(_socket, &writable);
                timeval timeout{0, 20000};
                select(0, nullptr, &writable, nullptr, &timeout);
                if (_cmd.stopped())
                    return false;
                continue;
            }
            data += sent;
            size -= size_t(sent);
            lastSent = std::chrono::steady_clock::now();
        }
        return true;
    }

    void pump()
    {
        std::vector<char> buffer(kReadBufferSize);
        while (!_cmd.stopped() && !_disconnected) {
            DWORD count = 0;
            if (ReadFile(_handle, buffer.data(), DWORD(buffer.size()), &count, nullptr)) {
                if (count > 0) {
                    traceRead(_args.trace.get(), trace::Direction::ToGateway, buffer.data(), count);
                    if (sendAll(buffer.data(), count)) {
                        _rx += count;
                        _rep.progress(_rx, _tx);
                    } else {
                        _disconnected = true;
                    }
                }
            } else {
                const DWORD error = GetLastError();
                if (error != ERROR_SEM_TIMEOUT && error != WAIT_TIMEOUT)
                    _disconnected = true;
            }
            receive();
            _rep.flush(_rx, _tx);
        }
    }

    // Incoming TCP data, if any, written into the port.
    void receive()
    {
        while (!_disconnected && !_cmd.stopped()) {
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(_socket, &readable);
            timeval zero{0, 0};
            if (select(0, &readable, nullptr, nullptr, &zero) <= 0)
                return;
            char chunk[kReadBufferSize];
            const int n = recv(_socket, chunk, int(sizeof chunk), 0);
            if (n <= 0) {
                if (n == 0 || WSAGetLastError() != WSAEWOULDBLOCK)
                    _disconnected = true;
                return;
            }
            traceRead(_args.trace.get(), trace::Direction::FromGateway, chunk, std::size_t(n));
            const std::vector<char> bytes(chunk, chunk + n);
            size_t offset = 0;
            while (offset < bytes.size() && !_cmd.stopped()) {
                const DWORD written = writeOnce(_handle, bytes, offset);
                if (written < 1) {
                    _disconnected = true;
                    break;
                }
                offset += written;
            }
            _tx += int64_t(offset);
            _rep.progress(_rx, _tx);
        }
    }

    Args _args;
    Commands &_cmd;
    Reporter _rep;
    int64_t _rx = 0;
    int64_t _tx = 0;
    HANDLE _handle = INVALID_HANDLE_VALUE;
    SOCKET _socket = INVALID_SOCKET;
    bool _disconnected = false;
    bool _stalled = false;
};

} // namespace

void bridgeMain(Args args)
{
    Worker worker(std::move(args));
    worker.run();
}

} // namespace bridge
