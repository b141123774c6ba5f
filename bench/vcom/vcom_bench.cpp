// Serial bridge benchmark: serial software's side of a port pair (the COM link) writes and reads
// raw bytes; a TCP echo service stands for the gateway. The rows are all set up at once and
// measured taking turns (blocks of round trips, then bulk runs, the first of each turn moving on by
// one), so that the rest of a busy machine weighs on each alike; --cpus pins them all to the same
// processors:
//   bridge        COM -> the pair's pty -> the client's bridge (VcomBridge and its worker, holding
//                 the pty master it took from the pair's keeper) -> echo
//   socat (pty)   socat joining a pty straight to the same echo: the same topology (one pty, one
//                 program carrying its master to TCP), the row the bridge is judged by
// For each: round-trip latency (p50, p99), the throughput of a full-duplex bulk transfer (a writer
// and a reader at once, the echo sending everything back; the median run), whether that transfer
// was carried to its end (no 5 s without a byte) and whether every byte came back as written. Then
// the bridge's ratios with the goal and met / not met beside each, their spread within the run (the
// ratios over each fifth of the round trips, and of each pair of bulk runs), and the machine's load.
// The bridge is measured a second time in the same turns with its byte trace on (the ring the
// worker appends each chunk to), and then 100 MiB more go through it with the trace on: the trace's
// cost on the round trip and the ring's memory against its bound are printed with their goals.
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
#include <sched.h>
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
    std::atomic<pid_t> tid{0};

private:
    void serve()
    {
        tid = gettid();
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

// One link measured: serial software's side of a port (its descriptor) and what was measured on it.
struct Link {
    const char *name = "";
    int fd = -1;
    std::vector<std::string> carrier; // the schedstat files of the threads that carry its bytes
    double roundTripCpuNs = 0;        // their processor time over the counted round trips
    double bulkCpuNs = 0;             // and over the bulk runs
    size_t bulkBytes = 0;
    trace::ByteTrace *ring = nullptr; // the bridge's trace, on while this link is measured
    size_t traced = 0;                // bytes carried (both ways) while it was on
    double bulkPackets = 0;           // packets through the tunnel's interface, both ways, over the bulk runs
    std::vector<double> us;           // every round trip, in the order measured
    std::vector<size_t> blockStarts;  // where each block of round trips begins in us
    std::vector<double> mbPerS;       // every bulk run
    bool ok = true;                   // every round trip went through
    bool bulkOk = true;               // every bulk run was carried to its end
    bool intact = true;               // every byte of the round trips and the bulk came back as written
};

// The bulk's byte at offset i: every value, in an order that does not repeat every 256 bytes.
char bulkByte(size_t i)
{
    return char((i * 131u + (i >> 12)) & 0xffu);
}

// The processor time of the carrier's threads so far, in nanoseconds (the first figure of each
// schedstat file).
double cpuNs(const Link &link)
{
    double sum = 0;
    for (const std::string &path : link.carrier) {
        if (FILE *f = std::fopen(path.c_str(), "r")) {
            unsigned long long ns = 0;
            if (std::fscanf(f, "%llu", &ns) == 1)
                sum += double(ns);
            std::fclose(f);
        }
    }
    return sum;
}

// Packets through an interface so far, both ways (its statistics in /sys).
std::string tunnelName;
double packets()
{
    double sum = 0;
    for (const char *way : {"rx_packets", "tx_packets"}) {
        const std::string path = "/sys/class/net/" + tunnelName + "/statistics/" + way;
        if (FILE *f = std::fopen(path.c_str(), "r")) {
            unsigned long long n = 0;
            if (std::fscanf(f, "%llu", &n) == 1)
                sum += double(n);
            std::fclose(f);
        }
    }
    return sum;
}

// count round trips of `size` bytes (every value in turn) through the link; *sequence numbers
// the frames so that their bytes differ from one to the next.
void roundTrips(Link &link, int count, size_t size, uint64_t *sequence, bool keep)
{
    std::vector<char> out(size), in(size);
    if (keep)
        link.blockStarts.push_back(link.us.size());
    const double cpuBefore = keep ? cpuNs(link) : 0;
    if (link.ring)
        link.ring->setEnabled(true);
    for (int r = 0; r < count && link.ok; ++r, ++*sequence) {
        for (size_t i = 0; i < size; ++i)
            out[i] = char((*sequence * size + i) & 0xffu);
        QElapsedTimer t;
        t.start();
        if (::write(link.fd, out.data(), size) != ssize_t(size) || !readExactly(link.fd, in.data(), size, 5000)) {
            link.ok = false;
            break;
        }
        const double us = double(t.nsecsElapsed()) / 1000.0;
        if (in != out) {
            link.ok = link.intact = false;
            break;
        }
        if (keep)
            link.us.push_back(us);
    }
    if (link.ring) {
        link.ring->setEnabled(false);
        link.traced += 2 * size * size_t(count);
    }
    if (keep)
        link.roundTripCpuNs += cpuNs(link) - cpuBefore;
}

// A full-duplex bulk transfer: a writer thread and this thread reading at once, so that both
// directions are busy together.
void bulkRun(Link &link, size_t bulk)
{
    const int fd = link.fd;
    const double cpuBefore = cpuNs(link);
    const double packetsBefore = packets();
    if (link.ring)
        link.ring->setEnabled(true);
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
    if (link.ring) {
        link.ring->setEnabled(false);
        link.traced += 2 * bulk;
    }
    if (!ok) {
        link.bulkOk = link.intact = false;
        return;
    }
    link.intact = link.intact && intact;
    link.mbPerS.push_back(double(bulk) / 1e6 / (double(t.nsecsElapsed()) / 1e9));
    link.bulkCpuNs += cpuNs(link) - cpuBefore;
    link.bulkBytes += 2 * bulk; // both directions
    link.bulkPackets += packets() - packetsBefore;
}

// The q-quantile (0..1) of values, by the nearest rank.
double quantile(std::vector<double> values, double q)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t rank = std::min(values.size() - 1, size_t(double(values.size()) * q));
    return values[rank];
}

// The round trips of blocks [from, to) of a link.
std::vector<double> blocks(const Link &link, size_t from, size_t to)
{
    const size_t begin = from < link.blockStarts.size() ? link.blockStarts[from] : link.us.size();
    const size_t end = to < link.blockStarts.size() ? link.blockStarts[to] : link.us.size();
    return {link.us.begin() + std::ptrdiff_t(begin), link.us.begin() + std::ptrdiff_t(end)};
}

// The processors this process may run on, as a list such as "2-5".
std::string cpuList()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return "?";
    std::string text;
    for (int c = 0; c < CPU_SETSIZE; ++c) {
        if (!CPU_ISSET(c, &set))
            continue;
        int last = c;
        while (last + 1 < CPU_SETSIZE && CPU_ISSET(last + 1, &set))
            ++last;
        text += (text.empty() ? "" : ",") + std::to_string(c) + (last > c ? "-" + std::to_string(last) : "");
        c = last;
    }
    return text;
}

// Pins this process (and so every thread and program it starts later) to the processors of a list
// such as "2-5" or "2,4,6".
bool pin(const QString &list)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    for (const QString &part : list.split(QLatin1Char(','))) {
        const QStringList range = part.split(QLatin1Char('-'));
        bool okFirst = false, okLast = true;
        const int first = range.value(0).toInt(&okFirst);
        const int last = range.size() > 1 ? range.value(1).toInt(&okLast) : first;
        if (!okFirst || !okLast || range.size() > 2 || first < 0 || last < first || last >= CPU_SETSIZE)
            return false;
        for (int c = first; c <= last; ++c)
            CPU_SET(c, &set);
    }
    return sched_setaffinity(0, sizeof set, &set) == 0;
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
    // Pinned before any thread starts: every thread and program started later inherits it.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--cpus") == 0 && !pin(QString::fromLocal8Bit(argv[i + 1]))) {
            std::fprintf(stderr, "vcom_bench: cannot pin to processors %s\n", argv[i + 1]);
            return 2;
        }
    }
    QCoreApplication app(argc, argv);
    int rounds = 50000;
    int block = 25;
    size_t size = 64;
    size_t bulk = 8u << 20;
    int bulkRuns = 10;
    QString host = QStringLiteral("127.0.0.1");
    int port = 0;
    std::string tunnel = "lo";
    const QStringList args = app.arguments();
    if (args.contains(QLatin1String("--help"))) {
        std::printf("usage: vcom_bench [--rounds N] [--block N] [--size BYTES] [--bulk-mb MB] [--bulk-runs N]\n"
                    "                  [--cpus LIST] [--host HOST --port PORT --tunnel IFACE]\n"
                    "  --rounds N     round trips per row (default 50000), in blocks of --block (default 25),\n"
                    "                 the rows taking turns block by block\n"
                    "  --bulk-mb MB   size of one full-duplex bulk run (default 8); --bulk-runs N of them\n"
                    "                 per row (default 10), the rows taking turns\n"
                    "  --cpus LIST    pin the benchmark, the bridge, socat and the echo to these processors\n"
                    "                 (e.g. 2-5)\n");
        return 0;
    }
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--rounds"))
            rounds = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--block"))
            block = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--size"))
            size = size_t(args[i + 1].toInt());
        else if (args[i] == QLatin1String("--bulk-mb"))
            bulk = size_t(args[i + 1].toInt()) << 20;
        else if (args[i] == QLatin1String("--bulk-runs"))
            bulkRuns = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--host"))
            host = args[i + 1];
        else if (args[i] == QLatin1String("--port"))
            port = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--tunnel"))
            tunnel = args[i + 1].toStdString();
        else if (args[i] != QLatin1String("--cpus")) {
            std::fprintf(stderr, "vcom_bench: unknown option %s (see --help)\n", qPrintable(args[i]));
            return 2;
        }
    }
    if (rounds < 1 || block < 1 || size < 1 || bulk < 1 || bulkRuns < 1) {
        std::fprintf(stderr, "vcom_bench: rounds, block, size, bulk and bulk runs must be positive\n");
        return 2;
    }
    tunnelName = tunnel;
    const std::string loadBefore = load();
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
    std::atomic<pid_t> keeperTid{0};
    std::thread keeper([&] {
        keeperTid = gettid();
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

    // Every link is set up before measuring and they are measured taking turns, so that whatever
    // else the machine does meanwhile falls on each alike. The bridge with its trace on is the same
    // port with the ring switched on for its turns.
    Link bridgeLink, tracedLink, socatLink;
    bridgeLink.name = "bridge";
    tracedLink.name = "bridge+trace";
    socatLink.name = "socat (pty)";
    bridgeLink.fd = openRaw(dir.filePath("COM3"));
    const auto ring = std::make_shared<trace::ByteTrace>();
    SystemClock clock;
    ThreadWorkerLauncher launcher;
    auto b = std::make_unique<VcomBridge>(dir.filePath("CNCB0"), host, port, launcher, clock);
    b->setTunnelGate(std::make_shared<bridge::TunnelGate>(true, tunnel));
    b->setTrace(ring);
    bool running = false;
    QString last;
    QObject::connect(b.get(), &VcomBridge::status, [&](const VcomBridgeStatus &s) {
        last = s.state + QLatin1Char(' ') + s.detail;
        if (s.state == QLatin1String("running"))
            running = true;
    });
    QCoro::waitFor(b->start());
    QElapsedTimer t;
    t.start();
    while (!running && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!running)
        std::fprintf(stderr, "vcom_bench: the bridge did not connect (%s)\n", qPrintable(last));
    // The bridge's carrier: the threads of this process that are not the benchmark's own (the
    // bridge's worker; any other is idle).
    for (const QString &task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const pid_t tid = pid_t(task.toInt());
        if (tid != gettid() && tid != keeperTid && (!echo || tid != echo->tid))
            bridgeLink.carrier.push_back("/proc/self/task/" + task.toStdString() + "/schedstat");
    }
    tracedLink.fd = bridgeLink.fd;
    tracedLink.carrier = bridgeLink.carrier;
    tracedLink.ring = ring.get();

    // socat joining a pty straight to the same echo service.
    QProcess direct;
    direct.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + dir.filePath("SOCAT"),
                                           QStringLiteral("tcp:%1:%2,nodelay").arg(host).arg(port)});
    if (direct.waitForStarted(5000) && waitForLink(dir.filePath("SOCAT")))
        socatLink.fd = openRaw(dir.filePath("SOCAT"));
    socatLink.carrier.push_back("/proc/" + std::to_string(direct.processId()) + "/schedstat");
    if (socatLink.fd < 0)
        std::fprintf(stderr, "vcom_bench: socat did not start\n");

    const bool all = running && bridgeLink.fd >= 0 && socatLink.fd >= 0;
    bridgeLink.ok = tracedLink.ok = socatLink.ok = all;
    // 100 MiB more through the ring (50 each way) with the trace on, after the turns.
    const size_t more = size_t(50) << 20;
    Link flood;
    flood.fd = bridgeLink.fd;
    flood.ring = ring.get();
    size_t ringPeak = 0;
    if (all) {
        Link *links[3] = {&bridgeLink, &tracedLink, &socatLink};
        const auto fine = [&] {
            return bridgeLink.ok && tracedLink.ok && socatLink.ok && bridgeLink.bulkOk && tracedLink.bulkOk &&
                   socatLink.bulkOk;
        };
        uint64_t sequence = 0;
        for (Link *link : links) // warm-up, not counted
            roundTrips(*link, 200, size, &sequence, false);
        const int blockCount = (rounds + block - 1) / block;
        for (int i = 0; i < blockCount && fine(); ++i) {
            const int count = std::min(block, rounds - i * block);
            for (int k = 0; k < 3; ++k) // the first of each turn moves on by one
                roundTrips(*links[(i + k) % 3], count, size, &sequence, true);
        }
        for (int i = 0; i < bulkRuns && fine(); ++i) {
            for (int k = 0; k < 3; ++k)
                bulkRun(*links[(i + k) % 3], bulk);
        }
        if (fine()) {
            bulkRun(flood, more);
            ringPeak = ring->usage();
        }
    }

    QCoro::waitFor(b->stop());
    b->dispose();
    launcher.waitForWorkers(std::chrono::seconds(3));
    b.reset();
    for (Link *link : {&bridgeLink, &socatLink}) {
        if (link->fd >= 0)
            ::close(link->fd);
    }
    stopProcess(direct);
    endKeeper();

    std::printf("round trips of %zu bytes: %d per row in blocks of %d, the rows taking turns; full-duplex bulk: %d "
                "runs of %zu MiB per row, taking turns\n",
                size, rounds, block, bulkRuns, bulk >> 20);
    std::printf("gateway %s:%d through %s; processors %s\n", qPrintable(host), port, tunnel.c_str(), cpuList().c_str());
    std::printf("%-12s %9s %9s %9s %8s %7s\n", "", "p50 us", "p99 us", "MB/s", "carried", "intact");
    const auto row = [](const Link &l) {
        if (!l.ok || l.us.empty()) {
            std::printf("%-12s %9s %9s %9s %8s %7s\n", l.name, "failed", "-", "-", "-", l.intact ? "-" : "NO");
            return;
        }
        const double mb = l.bulkOk ? quantile(l.mbPerS, 0.5) : 0;
        std::printf("%-12s %9.1f %9.1f %9.2f %8s %7s\n", l.name, quantile(l.us, 0.5), quantile(l.us, 0.99), mb,
                    l.bulkOk ? "yes" : "STALLED", l.intact ? "yes" : "NO");
    };
    row(bridgeLink);
    row(tracedLink);
    row(socatLink);
    const bool measured = bridgeLink.ok && socatLink.ok && !bridgeLink.us.empty() && !socatLink.us.empty();
    if (measured && socatLink.bulkOk && bridgeLink.bulkOk) {
        const double p50 = quantile(bridgeLink.us, 0.5) / quantile(socatLink.us, 0.5);
        const double p99 = quantile(bridgeLink.us, 0.99) / quantile(socatLink.us, 0.99);
        const double throughput = quantile(bridgeLink.mbPerS, 0.5) / quantile(socatLink.mbPerS, 0.5);
        // The spread: the same ratios over each fifth of the round trips, and of each pair of bulk runs.
        const size_t blockCount = bridgeLink.blockStarts.size();
        const size_t parts = std::min<size_t>(5, blockCount);
        double p50Low = 1e9, p50High = 0, p99Low = 1e9, p99High = 0;
        for (size_t i = 0; i < parts; ++i) {
            const size_t from = blockCount * i / parts, to = blockCount * (i + 1) / parts;
            const std::vector<double> bu = blocks(bridgeLink, from, to), su = blocks(socatLink, from, to);
            const double r50 = quantile(bu, 0.5) / quantile(su, 0.5), r99 = quantile(bu, 0.99) / quantile(su, 0.99);
            p50Low = std::min(p50Low, r50);
            p50High = std::max(p50High, r50);
            p99Low = std::min(p99Low, r99);
            p99High = std::max(p99High, r99);
        }
        double mbLow = 1e9, mbHigh = 0;
        for (size_t i = 0; i < std::min(bridgeLink.mbPerS.size(), socatLink.mbPerS.size()); ++i) {
            const double r = bridgeLink.mbPerS[i] / socatLink.mbPerS[i];
            mbLow = std::min(mbLow, r);
            mbHigh = std::max(mbHigh, r);
        }
        std::printf("bridge/socat p50 %.3fx (goal <= 1.00x: %s; by fifths %.2f-%.2fx)\n", p50, metText(p50 <= 1.0),
                    p50Low, p50High);
        std::printf("bridge/socat p99 %.3fx (goal <= 1.00x: %s; by fifths %.2f-%.2fx)\n", p99, metText(p99 <= 1.0),
                    p99Low, p99High);
        std::printf("bridge/socat throughput %.3fx (goal >= 1.00x: %s; run by run %.2f-%.2fx)\n", throughput,
                    metText(throughput >= 1.0), mbLow, mbHigh);
    } else {
        std::printf("no ratios: a run failed\n");
    }
    if (measured && tracedLink.ok && !tracedLink.us.empty()) {
        const double on = quantile(tracedLink.us, 0.5), off = quantile(bridgeLink.us, 0.5);
        std::printf("trace on/off p50 %.1f/%.1f us, %.3fx, in the same turns (goal <= 1.05x: %s)\n", on, off, on / off,
                    metText(on / off <= 1.05));
        if (bridgeLink.bulkOk && tracedLink.bulkOk)
            std::printf("trace on/off throughput %.2fx\n",
                        quantile(tracedLink.mbPerS, 0.5) / quantile(bridgeLink.mbPerS, 0.5));
        const size_t tracedBytes = tracedLink.traced + flood.traced;
        std::printf("trace ring after %zu MiB: %zu bytes held (%zu records), bound %zu (goal <= bound: %s)\n",
                    tracedBytes >> 20, ringPeak, ring->size(), ring->capacity(),
                    metText(flood.bulkOk && flood.intact && ringPeak <= ring->capacity() &&
                            tracedBytes >= (size_t(100) << 20)));
    } else {
        std::printf("no trace figures: a bridge run failed\n");
    }
    if (measured) {
        const auto perTrip = [](const Link &l) { return l.roundTripCpuNs / 1000.0 / double(l.us.size()); };
        const auto perMb = [](const Link &l) {
            return l.bulkBytes ? l.bulkCpuNs / 1e6 / (double(l.bulkBytes) / 1e6) : 0;
        };
        std::printf("processor time of the carrier (bridge: its worker thread; socat: its process): per round trip "
                    "%.1f us against %.1f us (%.2fx); per MB of bulk %.2f ms against %.2f ms (%.2fx)\n",
                    perTrip(bridgeLink), perTrip(socatLink), perTrip(bridgeLink) / perTrip(socatLink),
                    perMb(bridgeLink), perMb(socatLink),
                    perMb(socatLink) > 0 ? perMb(bridgeLink) / perMb(socatLink) : 0);
    }
    if (measured && tunnel != "lo" && bridgeLink.bulkBytes && socatLink.bulkBytes) {
        const double bridgePackets = bridgeLink.bulkPackets / (double(bridgeLink.bulkBytes) / 1e6);
        const double socatPackets = socatLink.bulkPackets / (double(socatLink.bulkBytes) / 1e6);
        std::printf("packets through %s per MB of bulk: %.0f against %.0f (%.2fx)\n", tunnel.c_str(), bridgePackets,
                    socatPackets, socatPackets > 0 ? bridgePackets / socatPackets : 0);
    }
    std::printf("bridge full-duplex bulk carried: %s (goal: carried, %s)\n", bridgeLink.bulkOk ? "yes" : "no",
                metText(bridgeLink.ok && bridgeLink.bulkOk));
    std::printf("bridge every byte intact: %s (goal: intact, %s)\n", bridgeLink.intact ? "yes" : "no",
                metText(bridgeLink.ok && bridgeLink.intact));
    std::printf("load before: %s\n", loadBefore.c_str());
    std::printf("load after:  %s\n", load().c_str());
    const auto good = [](const Link &l) { return l.ok && l.bulkOk && l.intact; };
    return good(bridgeLink) && good(tracedLink) && flood.bulkOk && flood.intact && socatLink.ok ? 0 : 1;
}
