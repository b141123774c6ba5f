// Serial bridge benchmark: a pty pair made by socat stands for the port pair; serial software's
// side (COM3) writes and reads raw bytes; a TCP echo service on loopback stands for the gateway.
// Three rows, each measured in the same run:
//   bridge        COM3 -> pair -> CNCB0 -> the client's bridge (VcomBridge and its worker) -> echo
//   socat (pair)  the same path with socat in the bridge's place on CNCB0: the one variable is
//                 the program that carries CNCB0 to TCP, so this is the row the bridge is judged by
//   socat (pty)   socat joining a pty straight to the echo, one pty and one process less than the
//                 other two rows (no port pair): a floor, not a like-for-like comparison
// Prints round-trip latency (p50, p99) and throughput of each and the bridge's ratios. Everything it
// starts (socat processes, the echo thread, the temporary directory) is ended and removed at exit.
#include "app/base/clock.h"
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
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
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
    bool bulkOk = false; // the bulk transfer finished
};

// Round trips of `size` bytes, then a bulk transfer, through the serial side fd.
Figures measure(int fd, int rounds, size_t size, size_t bulk)
{
    Figures f;
    std::vector<char> out(size), in(size);
    for (size_t i = 0; i < size; ++i)
        out[i] = char(i * 7);
    std::vector<double> us;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        if (::write(fd, out.data(), size) != ssize_t(size) || !readExactly(fd, in.data(), size, 5000))
            return f;
        if (in != out)
            return f;
        us.push_back(double(t.nsecsElapsed()) / 1000.0);
    }
    std::sort(us.begin(), us.end());
    f.p50Us = us[us.size() / 2];
    f.p99Us = us[std::min(us.size() - 1, size_t(double(us.size()) * 0.99))];
    f.ok = true;

    // Bulk: a writer thread and this thread reading, so neither side waits for the other.
    std::vector<char> chunk(4096, 'x');
    QElapsedTimer t;
    t.start();
    std::atomic<bool> failed{false};
    std::thread writer([&] {
        size_t sent = 0;
        while (sent < bulk && !failed) {
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, 200) <= 0)
                continue;
            const ssize_t w = ::write(fd, chunk.data(), std::min(chunk.size(), bulk - sent));
            if (w < 0 && errno != EAGAIN)
                return;
            if (w > 0)
                sent += size_t(w);
        }
    });
    std::vector<char> sink(65536);
    size_t got = 0;
    bool ok = true;
    while (got < bulk) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 5000) <= 0) {
            ok = false;
            failed = true;
            break;
        }
        const ssize_t r = ::read(fd, sink.data(), std::min(sink.size(), bulk - got));
        if (r > 0)
            got += size_t(r);
    }
    writer.join();
    f.mbPerS = ok ? double(bulk) / 1e6 / (double(t.nsecsElapsed()) / 1e9) : 0;
    f.bulkOk = ok;
    return f;
}

bool waitForLink(const QString &path)
{
    for (int i = 0; i < 500 && !QFileInfo(path).isSymLink(); ++i)
        QThread::msleep(10);
    return QFileInfo(path).isSymLink();
}

// Waits until the echo service has taken one more connection than `before`.
bool waitForConnection(const Echo &echo, int before)
{
    for (int i = 0; i < 500 && echo.accepted.load() <= before; ++i)
        QThread::msleep(10);
    return echo.accepted.load() > before;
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int rounds = 1000;
    size_t size = 64;
    size_t bulk = 8u << 20;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--rounds"))
            rounds = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--size"))
            size = size_t(args[i + 1].toInt());
        else if (args[i] == QLatin1String("--bulk-mb"))
            bulk = size_t(args[i + 1].toInt()) << 20;
    }
    if (args.contains(QLatin1String("--help"))) {
        std::printf("usage: vcom_bench [--rounds N] [--size BYTES] [--bulk-mb MB]\n");
        return 0;
    }
    QTemporaryDir dir;
    Echo echo;

    // The client's bridge on a socat pty pair.
    QProcess pair;
    pair.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + dir.filePath("COM3"),
                                         QStringLiteral("pty,raw,echo=0,link=") + dir.filePath("CNCB0")});
    if (!waitForLink(dir.filePath("COM3")) || !waitForLink(dir.filePath("CNCB0"))) {
        std::fprintf(stderr, "vcom_bench: socat pair did not start\n");
        return 1;
    }
    const int com = openRaw(dir.filePath("COM3"));
    SystemClock clock;
    Figures bridge;
    {
        ThreadWorkerLauncher launcher;
        VcomBridge b(dir.filePath("CNCB0"), QStringLiteral("127.0.0.1"), echo.port, launcher, clock);
        bool running = false;
        QObject::connect(&b, &VcomBridge::status, [&](const VcomBridgeStatus &s) {
            if (s.state == QLatin1String("running"))
                running = true;
        });
        QCoro::waitFor(b.start());
        QElapsedTimer t;
        t.start();
        while (!running && t.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (running && com >= 0)
            bridge = measure(com, rounds, size, bulk);
        QCoro::waitFor(b.stop());
        b.dispose();
        launcher.waitForWorkers(std::chrono::seconds(3));
    }
    if (com >= 0)
        ::close(com);
    // A pair ends once one of its sides is closed, so the next row gets a pair of its own.
    stopProcess(pair);
    // socat in the bridge's place, on the CNCB side of a pair made the same way.
    Figures onPair;
    QProcess pair2;
    pair2.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + dir.filePath("COM4"),
                                          QStringLiteral("pty,raw,echo=0,link=") + dir.filePath("CNCB1")});
    if (waitForLink(dir.filePath("COM4")) && waitForLink(dir.filePath("CNCB1"))) {
        const int before = echo.accepted.load();
        QProcess carrier;
        carrier.start(QStringLiteral("socat"),
                      {QStringLiteral("FILE:") + dir.filePath("CNCB1") + QStringLiteral(",rawer,b115200"),
                       QStringLiteral("tcp:127.0.0.1:%1,nodelay").arg(echo.port)});
        const int fd = openRaw(dir.filePath("COM4"));
        if (fd >= 0 && carrier.waitForStarted(5000) && waitForConnection(echo, before))
            onPair = measure(fd, rounds, size, bulk);
        if (fd >= 0)
            ::close(fd);
        stopProcess(carrier);
    }
    stopProcess(pair2);

    // socat joining a pty straight to the echo service.
    QProcess direct;
    direct.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + dir.filePath("SOCAT"),
                                           QStringLiteral("tcp:127.0.0.1:%1,nodelay").arg(echo.port)});
    Figures socat;
    if (direct.waitForStarted(5000) && waitForLink(dir.filePath("SOCAT"))) {
        const int fd = openRaw(dir.filePath("SOCAT"));
        if (fd >= 0) {
            socat = measure(fd, rounds, size, bulk);
            ::close(fd);
        }
    }
    stopProcess(direct);

    if (!bridge.ok || !bridge.bulkOk || !onPair.ok || !socat.ok || !socat.bulkOk) {
        std::fprintf(stderr, "vcom_bench: a run failed (bridge %d, socat on the pair %d, socat on a pty %d)\n",
                     bridge.ok, onPair.ok, socat.ok);
        return 1;
    }
    std::printf("round trip of %zu bytes, %d rounds; throughput over %zu MiB\n", size, rounds, bulk >> 20);
    std::printf("%-14s %10s %10s %12s\n", "", "p50 us", "p99 us", "MB/s");
    const auto row = [](const char *name, const Figures &f) {
        if (f.bulkOk)
            std::printf("%-14s %10.1f %10.1f %12.2f\n", name, f.p50Us, f.p99Us, f.mbPerS);
        else
            std::printf("%-14s %10.1f %10.1f %12s\n", name, f.p50Us, f.p99Us, "stalled");
    };
    row("bridge", bridge);
    row("socat (pair)", onPair);
    row("socat (pty)", socat);
    std::printf("bridge/socat (pair), same path: p50 %.2f, p99 %.2f (lower is better)", bridge.p50Us / onPair.p50Us,
                bridge.p99Us / onPair.p99Us);
    if (onPair.bulkOk)
        std::printf(", throughput %.2f (higher is better)\n", bridge.mbPerS / onPair.mbPerS);
    else
        std::printf("; socat's bulk transfer stalled (no bytes for 5 s), no throughput ratio\n");
    std::printf("bridge/socat (pty), one pty and process less for socat: p50 %.2f, p99 %.2f, throughput %.2f\n",
                bridge.p50Us / socat.p50Us, bridge.p99Us / socat.p99Us, bridge.mbPerS / socat.mbPerS);
    return 0;
}
