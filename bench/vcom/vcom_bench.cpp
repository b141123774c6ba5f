// Serial bridge benchmark: serial software's side of a port pair (the COM link) writes and reads
// raw bytes; a TCP echo service stands for the gateway. Two rows, measured in the same run:
//   bridge        COM -> the pair's pty -> the client's bridge (VcomBridge and its worker, holding
//                 the pty master it took from the pair's keeper) -> echo
//   socat (pty)   socat joining a pty straight to the same echo: the same topology (one pty, one
//                 program carrying its master to TCP), the row the bridge is judged by
// For each: round-trip latency (p50, p99), the throughput of a full-duplex bulk transfer (a writer
// and a reader at once, the echo sending everything back), whether that transfer was carried to
// its end (no 5 s without a byte) and whether every byte came back as written. Then the bridge's
// ratios with the goal and met / not met beside each, and the machine's load.
// The bridge is measured twice in the same run, with its byte trace off and on (the ring the worker
// appends each chunk to), and then 100 MiB more go through it with the trace on: the trace's cost
// on the round trip and the ring's memory against its bound are printed with their goals.
// By default the echo is a loopback service of this program (the loopback interface stands for
// the tunnel's); with --host, --port and --tunnel it is a gateway reached through that tunnel
// interface (bench/vcom/run-tunnel sets that up in network namespaces). Everything it starts (the
// keeper thread, socat, the echo thread, the temporary directory) is ended and removed at exit.
#include "app/base/clock.h"
#include "app/vcom/byte_trace.h"
#include "app/vcom/pair_keeper_linux.h"
#include "app/vcom/vcom_bridge.h"
#include "app/vcom/vcom_worker_launcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A loopback TCP echo service on a thread of its own.
class Echo {
public:
    Echo()
    {
        _listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int one = 1;
        setsockopt(_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(_listen, reinterpret_cast<sockaddr *>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(_listen, reinterpret_cast<sockaddr *>(&a), &len);
        port = ntohs(a.sin_port);
        ::listen(_listen, 8);
        _thread = std::thread([this] { serve(); });
    }
    ~Echo()
    {
        _stop = true;
        ::shutdown(_listen, SHUT_RDWR);
        _thread.join();
        ::close(_listen);
    }
    int port = 0;
    std::atomic<int> accepted{0};

private:
    void serve()
    {
        std::vector<pollfd> fds{{_listen, POLLIN, 0}};
        char buffer[65536];
        while (!_stop) {
            if (::poll(fds.data(), fds.size(), 100) <= 0)
                continue;
            if (fds[0].revents & POLLIN) {
                const int c = ::accept4(_listen, nullptr, nullptr, SOCK_CLOEXEC);
                if (c >= 0) {
                    const int one = 1;
                    setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                    fds.push_back({c, POLLIN, 0});
                    ++accepted;
                }
            }
            for (size_t i = 1; i < fds.size();) {
                if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                    const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
                    if (n <= 0) {
                        ::close(fds[i].fd);
                        fds.erase(fds.begin() + std::ptrdiff_t(i));
                        continue;
                    }
                    for (ssize_t done = 0; done < n;) {
                        const ssize_t w = ::write(fds[i].fd, buffer + done, size_t(n - done));
                        if (w <= 0)
                            break;
                        done += w;
                    }
                }
                ++i;
            }
        }
        for (size_t i = 1; i < fds.size(); ++i)
            ::close(fds[i].fd);
    }
    int _listen = -1;
    std::atomic<bool> _stop{false};
    std::thread _thread;
};

int openRaw(const QString &path)
{
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    termios t{};
    tcgetattr(fd, &t);
    cfmakeraw(&t);
    cfsetspeed(&t, B115200);
    tcsetattr(fd, TCSANOW, &t);
    return fd;
}

bool readExactly(int fd, char *out, size_t n, int timeoutMs)
{
    size_t got = 0;
    QElapsedTimer timer;
    timer.start();
    while (got < n) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) > 0) {
            const ssize_t r = ::read(fd, out + got, n - got);
            if (r > 0)
                got += size_t(r);
        }
        if (timer.elapsed() > timeoutMs)
            return false;
    }
    return true;
}

struct Figures {
    double p50Us = 0;
    double p99Us = 0;
    double mbPerS = 0;
    bool ok = false;     // the round trips went through
    bool bulkOk = false; // the bulk transfer was carried to its end
    bool intact = false; // every byte of the round trips and the bulk came back as written
};

// The bulk's byte at offset i: every value, in an order that does not repeat every 256 bytes.
char bulkByte(size_t i)
{
    return char((i * 131u + (i >> 12)) & 0xffu);
}

// Round trips of `size` bytes (every value in turn), then a full-duplex bulk transfer, through
// the serial side fd.
Figures measure(int fd, int rounds, size_t size, size_t bulk)
{
    Figures f;
    std::vector<char> out(size), in(size);
    std::vector<double> us;
    for (int r = 0; r < rounds; ++r) {
        for (size_t i = 0; i < size; ++i)
            out[i] = char((size_t(r) * size + i) & 0xffu);
        QElapsedTimer t;
        t.start();
        if (::write(fd, out.data(), size) != ssize_t(size) || !readExactly(fd, in.data(), size, 5000))
            return f;
        us.push_back(double(t.nsecsElapsed()) / 1000.0);
        if (in != out)
            return f;
    }
    std::sort(us.begin(), us.end());
    f.p50Us = us[us.size() / 2];
    f.p99Us = us[std::min(us.size() - 1, size_t(double(us.size()) * 0.99))];
    f.ok = true;

    // Bulk: a writer thread and this thread reading at once, so both directions are busy together.
    QElapsedTimer t;
    t.start();
    std::atomic<bool> failed{false};
    std::thread writer([&] {
        std::vector<char> chunk(4096);
        size_t sent = 0;
        while (sent < bulk && !failed) {
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, 200) <= 0)
                continue;
            const size_t n = std::min(chunk.size(), bulk - sent);
            for (size_t i = 0; i < n; ++i)
                chunk[i] = bulkByte(sent + i);
            const ssize_t w = ::write(fd, chunk.data(), n);
            if (w < 0 && errno != EAGAIN)
                return;
            if (w > 0)
                sent += size_t(w);
        }
    });
    std::vector<char> sink(65536);
    size_t got = 0;
    bool ok = true;
    bool intact = true;
    while (got < bulk) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 5000) <= 0) {
            ok = false;
            failed = true;
            break;
        }
        const ssize_t r = ::read(fd, sink.data(), std::min(sink.size(), bulk - got));
        if (r <= 0)
            continue;
        for (ssize_t i = 0; i < r && intact; ++i)
            intact = sink[size_t(i)] == bulkByte(got + size_t(i));
        got += size_t(r);
    }
    writer.join();
    f.mbPerS = ok ? double(bulk) / 1e6 / (double(t.nsecsElapsed()) / 1e9) : 0;
    f.bulkOk = ok;
    f.intact = ok && intact;
    return f;
}

// Round trips with the trace off and on in turn, 50 of each at a time, so that the machine's load
// changes alike for both: the latencies of each, in microseconds.
bool alternating(int fd, trace::ByteTrace &ring, int rounds, size_t size, std::vector<double> &off,
                 std::vector<double> &on)
{
    std::vector<char> out(size), in(size);
    for (int r = 0; r < 2 * rounds; ++r) {
        const bool traced = (r / 50) % 2 == 1;
        ring.setEnabled(traced);
        for (size_t i = 0; i < size; ++i)
            out[i] = char((size_t(r) * size + i * 7) & 0xffu);
        QElapsedTimer t;
        t.start();
        if (::write(fd, out.data(), size) != ssize_t(size) || !readExactly(fd, in.data(), size, 5000) || in != out)
            return false;
        (traced ? on : off).push_back(double(t.nsecsElapsed()) / 1000.0);
    }
    ring.setEnabled(false);
    return true;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

bool waitForLink(const QString &path)
{
    for (int i = 0; i < 500 && !QFileInfo(path).isSymLink(); ++i)
        QThread::msleep(10);
    return QFileInfo(path).isSymLink();
}

void stopProcess(QProcess &p)
{
    if (p.state() == QProcess::NotRunning)
        return;
    p.terminate();
    if (!p.waitForFinished(3000)) {
        p.kill();
        p.waitForFinished(3000);
    }
}

// The machine's load as uptime gives it.
std::string load()
{
    QProcess p;
    p.start(QStringLiteral("uptime"), {});
    p.waitForFinished(3000);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed().toStdString();
}

const char *metText(bool met)
{
    return met ? "met" : "NOT met";
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int rounds = 1000;
    size_t size = 64;
    size_t bulk = 8u << 20;
    QString host = QStringLiteral("127.0.0.1");
    int port = 0;
    std::string tunnel = "lo";
    const QStringList args = app.arguments();
    if (args.contains(QLatin1String("--help"))) {
        std::printf("usage: vcom_bench [--rounds N] [--size BYTES] [--bulk-mb MB] [--host HOST --port PORT --tunnel "
                    "IFACE]\n");
        return 0;
    }
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--rounds"))
            rounds = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--size"))
            size = size_t(args[i + 1].toInt());
        else if (args[i] == QLatin1String("--bulk-mb"))
            bulk = size_t(args[i + 1].toInt()) << 20;
        else if (args[i] == QLatin1String("--host"))
            host = args[i + 1];
        else if (args[i] == QLatin1String("--port"))
            port = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--tunnel"))
            tunnel = args[i + 1].toStdString();
    }
    if (rounds < 1 || size < 1 || bulk < 1) {
        std::fprintf(stderr, "vcom_bench: rounds, size and bulk must be positive\n");
        return 2;
    }
    QTemporaryDir dir;
    std::unique_ptr<Echo> echo;
    if (port == 0) {
        echo = std::make_unique<Echo>();
        port = echo->port;
    }

    // The port pair as pairctl makes one: its keeper (on a thread here) and the COM link.
    const int keeperStop = eventfd(0, EFD_CLOEXEC);
    int ready[2] = {-1, -1};
    if (keeperStop < 0 || pipe2(ready, O_CLOEXEC) != 0) {
        std::fprintf(stderr, "vcom_bench: %s\n", std::strerror(errno));
        return 1;
    }
    std::string keeperError;
    std::thread keeper([&] {
        if (pair_keeper::serve(dir.path().toStdString(), 0, "COM3", keeperStop, ready[1], &keeperError) != 0)
            ::close(ready[1]);
    });
    char byte = 0;
    pollfd readyWait{ready[0], POLLIN, 0};
    const bool kept = ::poll(&readyWait, 1, 5000) == 1 && ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    const auto endKeeper = [&] {
        const uint64_t one = 1;
        if (::write(keeperStop, &one, sizeof one) < 0) {
        }
        keeper.join();
        ::close(keeperStop);
        ::close(ready[1]);
    };
    if (!kept) {
        endKeeper();
        std::fprintf(stderr, "vcom_bench: the port pair did not start: %s\n", keeperError.c_str());
        return 1;
    }
    const int com = openRaw(dir.filePath("COM3"));
    SystemClock clock;
    Figures bridge, traced;
    const auto ring = std::make_shared<trace::ByteTrace>();
    std::size_t ringPeak = 0;
    std::size_t tracedBytes = 0;
    std::vector<double> offUs, onUs;
    bool alternated = false;
    {
        ThreadWorkerLauncher launcher;
        VcomBridge b(dir.filePath("CNCB0"), host, port, launcher, clock);
        b.setTunnelGate(std::make_shared<bridge::TunnelGate>(true, tunnel));
        b.setTrace(ring);
        bool running = false;
        QString last;
        QObject::connect(&b, &VcomBridge::status, [&](const VcomBridgeStatus &s) {
            last = s.state + QLatin1Char(' ') + s.detail;
            if (s.state == QLatin1String("running"))
                running = true;
        });
        QCoro::waitFor(b.start());
        QElapsedTimer t;
        t.start();
        while (!running && t.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (!running)
            std::fprintf(stderr, "vcom_bench: the bridge did not connect (%s)\n", qPrintable(last));
        if (running && com >= 0) {
            bridge = measure(com, rounds, size, bulk);
            alternated = alternating(com, *ring, rounds, size, offUs, onUs);
            ring->setEnabled(true);
            traced = measure(com, rounds, size, bulk);
            // 100 MiB through the ring (50 each way), its cost looked at every round trip.
            const std::size_t more = std::size_t(50) << 20;
            const Figures flood = measure(com, 1, size, more);
            ringPeak = std::max(ringPeak, ring->usage());
            tracedBytes = 2 * (size * std::size_t(2 * rounds + 1) + bulk + more);
            if (!flood.bulkOk || !flood.intact)
                traced.bulkOk = false;
            ring->setEnabled(false);
        }
        QCoro::waitFor(b.stop());
        b.dispose();
        launcher.waitForWorkers(std::chrono::seconds(3));
    }
    if (com >= 0)
        ::close(com);
    endKeeper();

    // socat joining a pty straight to the same echo service.
    QProcess direct;
    direct.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + dir.filePath("SOCAT"),
                                           QStringLiteral("tcp:%1:%2,nodelay").arg(host).arg(port)});
    Figures socat;
    if (direct.waitForStarted(5000) && waitForLink(dir.filePath("SOCAT"))) {
        const int fd = openRaw(dir.filePath("SOCAT"));
        if (fd >= 0) {
            socat = measure(fd, rounds, size, bulk);
            ::close(fd);
        }
    }
    stopProcess(direct);

    std::printf("round trip of %zu bytes, %d rounds; full-duplex bulk of %zu MiB; gateway %s:%d through %s\n", size,
                rounds, bulk >> 20, qPrintable(host), port, tunnel.c_str());
    std::printf("%-12s %9s %9s %9s %8s %7s\n", "", "p50 us", "p99 us", "MB/s", "carried", "intact");
    const auto row = [](const char *name, const Figures &f) {
        if (!f.ok) {
            std::printf("%-12s %9s %9s %9s %8s %7s\n", name, "failed", "-", "-", "-", "no");
            return;
        }
        std::printf("%-12s %9.1f %9.1f %9.2f %8s %7s\n", name, f.p50Us, f.p99Us, f.mbPerS, f.bulkOk ? "yes" : "STALLED",
                    f.intact ? "yes" : "NO");
    };
    row("bridge", bridge);
    row("bridge+trace", traced);
    row("socat (pty)", socat);
    if (bridge.ok && socat.ok && socat.bulkOk) {
        const double p50 = bridge.p50Us / socat.p50Us;
        const double p99 = bridge.p99Us / socat.p99Us;
        const double throughput = bridge.mbPerS / socat.mbPerS;
        std::printf("bridge/socat p50 %.2fx (goal <= 1.00x: %s)\n", p50, metText(p50 <= 1.0));
        std::printf("bridge/socat p99 %.2fx (goal <= 1.00x: %s)\n", p99, metText(p99 <= 1.0));
        std::printf("bridge/socat throughput %.2fx (goal >= 1.00x: %s)\n", throughput,
                    metText(bridge.bulkOk && throughput >= 1.0));
    } else {
        std::printf("no ratios: a socat run failed\n");
    }
    if (bridge.ok && traced.ok && alternated) {
        const double cost = median(onUs) / median(offUs);
        std::printf("trace on/off p50 %.1f/%.1f us, %.2fx, alternating 50 round trips each (goal <= 1.05x: %s)\n",
                    median(onUs), median(offUs), cost, metText(cost <= 1.05));
        std::printf("trace on/off throughput %.2fx\n", bridge.mbPerS > 0 ? traced.mbPerS / bridge.mbPerS : 0.0);
        std::printf("trace ring after %zu MiB: %zu bytes held (%zu records), bound %zu (goal <= bound: %s)\n",
                    tracedBytes >> 20, ringPeak, ring->size(), ring->capacity(),
                    metText(ringPeak <= ring->capacity() && tracedBytes >= (std::size_t(100) << 20)));
    } else {
        std::printf("no trace figures: a bridge run failed\n");
    }
    std::printf("bridge full-duplex bulk carried: %s (goal: carried, %s)\n", bridge.bulkOk ? "yes" : "no",
                metText(bridge.bulkOk));
    std::printf("bridge every byte intact: %s (goal: intact, %s)\n", bridge.intact ? "yes" : "no",
                metText(bridge.intact));
    std::printf("load: %s\n", load().c_str());
    return bridge.ok && bridge.bulkOk && bridge.intact && traced.ok && traced.bulkOk && traced.intact ? 0 : 1;
}
