#pragma once

// The serial bridge worker (no Qt): carries bytes between the bridge side of a port pair and a TCP
// endpoint on a gateway, on a thread of its own. It talks to its owner only through messages: the
// owner's outbox (first its command channel, then status reports) and the command channel ("stop").

#include "app/vcom/byte_trace.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace bridge {

// A status report: state "connecting", "running", "stopped" or "error"; rx/tx are -1 when the
// report gives no counts.
struct Report {
    std::string state;
    std::string detail;
    int64_t rx = -1;
    int64_t tx = -1;
};

// The worker's command channel. Thread-safe; the owner sends, the worker waits on it.
class Commands {
public:
    Commands();
    ~Commands();
    Commands(const Commands &) = delete;
    Commands &operator=(const Commands &) = delete;

    // The text "stop" ends the worker; other texts are ignored.
    void send(const std::string &text);
    bool stopped() const { return _stopped.load(std::memory_order_acquire); }
    // Sleeps for at most duration; true when stopped.
    bool waitStop(std::chrono::milliseconds duration);
    // Linux: a descriptor that becomes readable once stopped (for poll); -1 elsewhere.
    int wakeFd() const { return _wakeFd; }

private:
    std::atomic<bool> _stopped{false};
    std::mutex _mutex;
    std::condition_variable _changed;
    int _wakeFd = -1;
};

// Whether the tunnel is up, and the name of its interface: a bridge dials its gateway only while
// the tunnel is connected and the kernel routes the gateway's address through that interface, so
// that no byte meant for the device reaches whatever network the machine happens to be on. Set by
// the owner (the tunnel's status), read by workers. Thread-safe.
class TunnelGate {
public:
    TunnelGate() = default;
    TunnelGate(bool connected, std::string interfaceName) : _connected(connected), _interface(std::move(interfaceName))
    {
    }
    void set(bool connected, const std::string &interfaceName)
    {
        std::lock_guard lock(_mutex);
        _connected = connected;
        _interface = interfaceName;
    }
    // The tunnel's interface while it is connected; "" while it is not.
    std::string openInterface() const
    {
        std::lock_guard lock(_mutex);
        return _connected ? _interface : std::string();
    }

private:
    mutable std::mutex _mutex;
    bool _connected = false;
    std::string _interface;
};

// Where the worker's messages go. Implementations deliver them to the owner's thread and drop them
// once the owner stopped listening.
class Outbox {
public:
    virtual ~Outbox() = default;
    virtual void postChannel(std::shared_ptr<Commands> commands) = 0;
    virtual void postReport(Report report) = 0;
};

// What a worker is started with.
struct Args {
    std::shared_ptr<Outbox> owner;
    std::shared_ptr<Commands> commands; // sent to the owner as the first message
    std::string portPath;
    std::string host;
    int port = 0;
    std::shared_ptr<const TunnelGate> gate; // none: the tunnel is never up
    // The mapping's trace: every chunk read from either side goes in while it is on; none: no trace.
    std::shared_ptr<trace::ByteTrace> trace;
};

// One chunk the worker read, handed to the trace when there is one and it is on: the one copy of
// the bytes is made here, into the record; the ring's lock is held only to push its pointer.
inline void traceRead(trace::ByteTrace *ring, trace::Direction direction, const void *data, std::size_t size)
{
    if (ring && ring->enabled())
        ring->append(direction, trace::ByteTrace::nowUs(), data, size);
}

inline constexpr std::chrono::milliseconds kPortRetry{2000};
inline constexpr std::chrono::milliseconds kTcpRetry{3000};
inline constexpr std::chrono::milliseconds kConnectTimeout{5000};
inline constexpr std::chrono::milliseconds kProgressInterval{250};
inline constexpr std::size_t kReadBufferSize = 4096;
// A connection to the gateway that takes nothing for this long while bytes wait for it, or that
// stays silent through the keepalive probes, is dropped and dialled again.
inline constexpr std::chrono::milliseconds kSendTimeout{10000};
inline constexpr std::chrono::seconds kKeepaliveIdle{5};
inline constexpr std::chrono::seconds kKeepaliveInterval{2};
inline constexpr int kKeepaliveProbes = 3;

// The worker's entry: runs until stopped or an unexpected failure, then returns.
void bridgeMain(Args args);

// Sends reports: a progress report ("running", "", rx, tx) goes out only when 250 ms have passed
// since the last report of any kind; one held back is sent by flush() once that time has passed,
// so the last counts always reach the owner.
class Reporter {
public:
    explicit Reporter(Outbox &out) : _out(out) {}
    void report(const std::string &state, const std::string &detail = {}, int64_t rx = -1, int64_t tx = -1);
    void progress(int64_t rx, int64_t tx);
    // Sends a held-back progress report when its time has come.
    void flush(int64_t rx, int64_t tx);
    // Milliseconds until a held-back report may go out; -1 when none is held back.
    int msUntilFlush() const;

private:
    static int64_t nowMs();
    Outbox &_out;
    int64_t _lastReportMs = 0;
    bool _held = false;
};

// Texts of the reports, in the client's source language, marked for the translation tools. The
// worker is built without Qt for the Windows tests: the mark is then the text itself, as in Qt.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif
std::string openFailedText(const std::string &portPath, unsigned long error);
std::string unreachableText(const std::string &host, int port);
std::string failureText(const std::string &error);
inline constexpr const char *kPortOpenedText = QT_TRANSLATE_NOOP("Velmora", "端口已打开，连接设备…");
inline constexpr const char *kForwardingText = QT_TRANSLATE_NOOP("Velmora", "转发中");
inline constexpr const char *kReconnectingText = QT_TRANSLATE_NOOP("Velmora", "连接断开，重连中");
inline constexpr const char *kWaitingForTunnelText = QT_TRANSLATE_NOOP("Velmora", "等待隧道连接");
inline constexpr const char *kPortBusyText = QT_TRANSLATE_NOOP("Velmora", "另一个程序已在转发这个 COM 口");
inline constexpr const char *kGatewayStalledText = QT_TRANSLATE_NOOP("Velmora", "网关不再接收数据，重连中");

} // namespace bridge
