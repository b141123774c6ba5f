/*
 * Brings one WireGuard interface up in steps and takes it down again from a written record. up()
 * creates the interface, configures it with wg, adds addresses and routes, then sets DNS. What has
 * to be undone later goes through record() into the state file, which down() works from. A failed
 * required step throws, and up() answers by calling down(). A later service can test such a record
 * with stillRuns() and take the tunnel over with adopt(). WireGuard runs in the kernel or, failing
 * that, as a wireguard-go process started through HeldStart.
 */
#include "tunneld/tunnel_daemon_linux.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QLoggingCategory>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include "tunneld/command_linux.h"
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

Q_LOGGING_CATEGORY(lcTunneld, "velmora.tunneld")

namespace {

// Thrown inside up(); the message is for the service log.
struct StepFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

int prefixLength(const QString &cidr)
{
    return cidr.section(QLatin1Char('/'), 1).toInt();
}

bool isV6(const QString &cidr)
{
    return cidr.contains(QLatin1Char(':'));
}

// Tells only that a socket file is there, not that anything answers on it; createInterface() asks
// wg for that.
bool uapiSocketExists(const QString &interfaceName)
{
    struct stat st {};
    const QByteArray path = QStringLiteral("/var/run/wireguard/%1.sock").arg(interfaceName).toLocal8Bit();
    return ::lstat(path.constData(), &st) == 0 && S_ISSOCK(st.st_mode);
}

} // namespace

// Sets up the record in memory only; the first setStage() or record() writes it to disk.
LinuxTunnelDaemon::LinuxTunnelDaemon(QString interfaceName, QString stateDir, qint64 ownerUid, QObject *parent)
    : QObject(parent), m_interface(std::move(interfaceName)), m_stateDir(std::move(stateDir))
{
    m_state.pid = ::getpid();
    m_state.interfaceName = m_interface;
    m_state.ownerUid = ownerUid;
}

LinuxTunnelDaemon::~LinuxTunnelDaemon() = default;

namespace {

// A program started in a session of its own (reparented to init, so it outlives this service)
// but held before it runs: its pid is known first, and it runs only once go() is called. A
// service that dies before that (killed while it records the pid, say) takes the program with it:
// the held process sees its pipe close and ends without running. So nothing runs that no record
// names.
class HeldStart {
public:
    // Forks twice. The middle process opens the new session, forks the held one, sends its pid
    // through pidPipe and exits, which leaves the held one to init; waitpid() then collects the
    // middle one. If a pipe or a fork fails, pid() stays -1.
    HeldStart(const QString &program, const QStringList &args, const QProcessEnvironment &env)
    {
        // Everything the children need is made before the fork: they only make system calls.
        std::vector<QByteArray> argBytes{program.toLocal8Bit()};
        for (const QString &a : args)
            argBytes.push_back(a.toLocal8Bit());
        // These pointers lead into argBytes, which must not change until execve has used them.
        // execve does not search PATH, so program has to be a path.
        std::vector<char *> argv;
        for (QByteArray &a : argBytes)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<QByteArray> envBytes;
        for (const QString &e : env.toStringList())
            envBytes.push_back(e.toLocal8Bit());
        std::vector<char *> envp;
        for (QByteArray &e : envBytes)
            envp.push_back(e.data());
        envp.push_back(nullptr);

        int pidPipe[2];
        int goPipe[2];
        // O_CLOEXEC matters for goPipe above all: a copy of its write end in some other program
        // would keep the held process waiting after the service is gone.
        if (::pipe2(pidPipe, O_CLOEXEC) != 0)
            return;
        if (::pipe2(goPipe, O_CLOEXEC) != 0) {
            ::close(pidPipe[0]);
            ::close(pidPipe[1]);
            return;
        }
        const pid_t middle = ::fork();
        if (middle == 0) {
            ::setsid();
            const pid_t held = ::fork();
            // The held process also closes its own copy of the write end of goPipe; otherwise
            // read() below would never see the end of the pipe when the service dies.
            if (held == 0) {
                ::close(pidPipe[0]);
                ::close(pidPipe[1]);
                ::close(goPipe[1]);
                char c = 0;
                ssize_t n;
                // Gives 1 after go() and 0 once the last write end is closed. A signal in between
                // just repeats the read.
                do {
                    n = ::read(goPipe[0], &c, 1);
                } while (n < 0 && errno == EINTR);
                if (n != 1)
                    ::_exit(0); // the service went before it had recorded this process
                ::close(goPipe[0]);
                // The program outlives the service, so it must not keep the service's terminal or
                // log pipe open.
                const int null = ::open("/dev/null", O_RDWR);
                if (null >= 0) {
                    ::dup2(null, 0);
                    ::dup2(null, 1);
                    ::dup2(null, 2);
                }
                // A blocked or ignored signal stays so across execve. The service ignores SIGPIPE,
                // and the program would inherit that without this reset.
                sigset_t none;
                sigemptyset(&none);
                ::sigprocmask(SIG_SETMASK, &none, nullptr);
                ::signal(SIGPIPE, SIG_DFL);
                ::execve(argv[0], argv.data(), envp.data());
                ::_exit(127);
            }
            // If the second fork failed this is -1, which reaches pid() in the same way as a real
            // pid.
            const pid_t sent = held;
            ssize_t w;
            do {
                w = ::write(pidPipe[1], &sent, sizeof(sent));
            } while (w < 0 && errno == EINTR);
            ::_exit(0);
        }
        ::close(pidPipe[1]);
        ::close(goPipe[0]);
        m_go = goPipe[1];
        pid_t held = -1;
        // The parent has closed its write end above, so a middle process that dies without sending
        // ends this read with 0 instead of blocking it, and held goes back to -1.
        if (middle > 0) {
            ssize_t n;
            do {
                n = ::read(pidPipe[0], &held, sizeof(held));
            } while (n < 0 && errno == EINTR);
            if (n != sizeof(held))
                held = -1;
            ::waitpid(middle, nullptr, 0);
        }
        ::close(pidPipe[0]);
        m_pid = held;
    }

    ~HeldStart()
    {
        if (m_go >= 0)
            ::close(m_go); // not let go: the held process ends without running
    }

    // A copy would close m_go a second time, or let the program start twice.
    HeldStart(const HeldStart &) = delete;
    HeldStart &operator=(const HeldStart &) = delete;

    qint64 pid() const { return m_pid; }

    // May be called once, after the pid is recorded. It leaves m_go at -1, so the destructor no
    // longer withdraws the start.
    void go()
    {
        const char c = 1;
        ssize_t w;
        do {
            w = ::write(m_go, &c, 1);
        } while (w < 0 && errno == EINTR);
        ::close(m_go);
        m_go = -1;
    }

private:
    int m_go = -1;
    qint64 m_pid = -1;
};

// The userspace WireGuard among the records, if one was started: {pid, start time}.
std::optional<std::pair<qint64, quint64>> userspaceProcess(const QJsonArray &created)
{
    // A tunnel in the kernel has no record of this kind and gives nullopt, which callers take as
    // "no process to check or end".
    for (const QJsonValue &v : created) {
        const QJsonObject r = v.toObject();
        if (r.value(QLatin1String("kind")).toString() == QLatin1String("process"))
            return std::pair{r.value(QLatin1String("pid")).toInteger(),
                             r.value(QLatin1String("start")).toString().toULongLong()};
    }
    return std::nullopt;
}

} // namespace

// A stage other than "connected" means a bring-up or removal was cut short, so it does not count
// as running. For the kernel the interface is proof enough. For wireguard-go the process must
// match by name and start time too, because a pid alone may have been given to another program.
bool LinuxTunnelDaemon::stillRuns(const LinuxTunnelState &recorded)
{
    if (recorded.stage != QLatin1String("connected") || !LinuxTunnelState::interfacePresent(recorded.interfaceName))
        return false;
    const auto process = userspaceProcess(recorded.created);
    return !process ||
           LinuxTunnelState::processMatches(process->first, QStringLiteral("wireguard-go"), process->second);
}

// Copies the whole record, including the list of things created, so down() can later remove what
// an earlier service made. Only the pid changes to this service's, and setStage() writes that to
// disk. It does not check whether the tunnel is alive; stillRuns() answers that.
std::unique_ptr<LinuxTunnelDaemon> LinuxTunnelDaemon::adopt(const LinuxTunnelState &recorded, const QString &stateDir)
{
    auto d = std::make_unique<LinuxTunnelDaemon>(recorded.interfaceName, stateDir, recorded.ownerUid);
    d->m_state = recorded;
    d->m_state.pid = ::getpid();
    d->setStage(recorded.stage);
    return d;
}

bool LinuxTunnelDaemon::running() const
{
    return stillRuns(m_state);
}

// A failed write is only logged: the record in memory is still enough for down() in this process,
// but a later service would not see the change.
void LinuxTunnelDaemon::setStage(const QString &stage)
{
    m_state.stage = stage;
    if (!m_state.write(LinuxTunnelState::stateFile(m_stateDir, m_interface)))
        qCWarning(lcTunneld) << "cannot write the state file";
}

// Rewrites the state file at once with the stage unchanged, so what has been made so far is on
// disk before the next step begins.
void LinuxTunnelDaemon::record(QJsonObject item)
{
    m_state.created.append(item);
    setStage(m_state.stage);
}

// For steps the tunnel cannot do without: a failure throws StepFailed with the command and its
// error output, which ends up().
void LinuxTunnelDaemon::run(const QString &program, const QStringList &args, const QByteArray &input)
{
    const LinuxCommand c = LinuxCommand::run(program, args, input);
    if (!c.ok())
        throw StepFailed(c.describe(program, args).toStdString());
}

// Tries the kernel first and falls back to wireguard-go when that fails, or goes straight to it
// when VELMORA_WG_USERSPACE is 1. Either way the interface is recorded, so a later failure in up()
// removes it.
void LinuxTunnelDaemon::createInterface()
{
    const QString ip = QStringLiteral("ip");
    if (LinuxCommand::run(ip, {QStringLiteral("link"), QStringLiteral("show"), m_interface}).ok()) {
        // The name is ours; an interface under it is a leftover of a run that could not clean up.
        qCWarning(lcTunneld) << "removing a leftover interface" << m_interface;
        // The result is not checked: if the interface stays, creating it again below fails and
        // reports that.
        LinuxCommand::run(ip, {QStringLiteral("link"), QStringLiteral("del"), m_interface});
    }

    QJsonObject link{{QStringLiteral("kind"), QStringLiteral("link")}, {QStringLiteral("dev"), m_interface}};
    const bool forceUserspace = qEnvironmentVariableIntValue("VELMORA_WG_USERSPACE") == 1;
    if (!forceUserspace && LinuxCommand::run(ip, {QStringLiteral("link"), QStringLiteral("add"), m_interface,
                                                  QStringLiteral("type"), QStringLiteral("wireguard")})
                               .ok()) {
        record(link);
        qCInfo(lcTunneld) << "kernel WireGuard interface" << m_interface << "created";
        return;
    }

    QString program = qEnvironmentVariable("VELMORA_WIREGUARD_GO");
    if (program.isEmpty())
        program = QStandardPaths::findExecutable(QStringLiteral("wireguard-go"));
    if (program.isEmpty())
        throw StepFailed("the kernel has no WireGuard and wireguard-go is not installed");

    // wireguard-go's control socket lives in the file system, shared by every network namespace:
    // a live one of this name belongs to a tunnel elsewhere, which `wg` would otherwise reconfigure.
    if (LinuxTunnelState::uapiSocketLive(m_interface))
        throw StepFailed("a userspace WireGuard interface of this name runs in another network namespace");
    // Started detached, in a session of its own: the tunnel outlives a service that is killed,
    // and the next service adopts it or removes it from the records. Recorded before it runs.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("WG_I_PREFER_BUGGY_USERSPACE_TO_POLISHED_KMOD"), QStringLiteral("1"));
    // -f keeps wireguard-go in the foreground. Without it the program would go on in a child, and
    // the recorded pid would name a process that has ended.
    HeldStart userspace(program, {QStringLiteral("-f"), m_interface}, env);
    const qint64 pid = userspace.pid();
    // Execve does not change a process's start time, so the value read while the process is still
    // held also identifies wireguard-go later.
    const quint64 start = pid > 0 ? LinuxTunnelState::processStartTime(pid) : 0;
    if (pid <= 0 || start == 0)
        throw StepFailed("wireguard-go did not start");
    // The start time is stored as text because a JSON number cannot hold every unsigned 64-bit
    // value exactly; userspaceProcess() turns it back.
    record({{QStringLiteral("kind"), QStringLiteral("process")},
            {QStringLiteral("program"), QStringLiteral("wireguard-go")},
            {QStringLiteral("pid"), pid},
            {QStringLiteral("start"), QString::number(start)}});
    // Recorded ahead of time, since the interface appears at some moment after go() and a service
    // killed right then must still leave a record of it.
    record(link);
    userspace.go();

    // Waits up to 500 rounds of 5 ms, so at least 2.5 seconds if nothing appears. The cheap checks
    // come first, and wg is run only once both the interface and the socket are there.
    for (int i = 0; i < 500; ++i) {
        if (LinuxTunnelState::interfacePresent(m_interface) && uapiSocketExists(m_interface) &&
            LinuxCommand::run(QStringLiteral("wg"),
                              {QStringLiteral("show"), m_interface, QStringLiteral("listen-port")})
                .ok()) {
            qCInfo(lcTunneld) << "userspace WireGuard interface" << m_interface << "created";
            return;
        }
        // Gone, or its pid taken by another process (until it has run, its name is still ours).
        if (LinuxTunnelState::processStartTime(pid) != start)
            break;
        QThread::msleep(5);
    }
    // Reached when time ran out or the process ended early. Both are in the records, so down()
    // clears up what is left.
    throw StepFailed("wireguard-go did not bring up the interface");
}

// Looks from 51820 to 52819 for a number whose table is empty for IPv4 and IPv6 alike, since both
// families share it. If 51820 holds just one IPv6 route, 51821 is tried next. A table that ip does
// not know prints no routes and so counts as empty.
int LinuxTunnelDaemon::freeRoutingTable() const
{
    for (int table = 51820; table < 51820 + 1000; ++table) {
        const QString t = QString::number(table);
        const LinuxCommand v4 =
            LinuxCommand::run(QStringLiteral("ip"), {QStringLiteral("-4"), QStringLiteral("route"),
                                                     QStringLiteral("show"), QStringLiteral("table"), t});
        const LinuxCommand v6 =
            LinuxCommand::run(QStringLiteral("ip"), {QStringLiteral("-6"), QStringLiteral("route"),
                                                     QStringLiteral("show"), QStringLiteral("table"), t});
        if (v4.out.trimmed().isEmpty() && v6.out.trimmed().isEmpty())
            return table;
    }
    throw StepFailed("no free routing table");
}

// Everything not of this interface goes through the tunnel's own table; the tunnel's own packets
// carry the fwmark and keep using the main table, so the endpoint stays reachable.
void LinuxTunnelDaemon::applyDefaultRoute(int family)
{
    const QString fam = family == 6 ? QStringLiteral("-6") : QStringLiteral("-4");
    if (!m_fwmarkSet) {
        m_table = freeRoutingTable();
        run(QStringLiteral("wg"),
            {QStringLiteral("set"), m_interface, QStringLiteral("fwmark"), QString::number(m_table)});
        m_fwmarkSet = true;
    }
    const QString t = QString::number(m_table);
    const QString dest = family == 6 ? QStringLiteral("::/0") : QStringLiteral("0.0.0.0/0");
    run(QStringLiteral("ip"), {fam, QStringLiteral("route"), QStringLiteral("add"), dest, QStringLiteral("dev"),
                               m_interface, QStringLiteral("table"), t});
    // Recorded only after the command worked, so undoing does not remove a route that this tunnel
    // did not add.
    record({{QStringLiteral("kind"), QStringLiteral("route")},
            {QStringLiteral("family"), family},
            {QStringLiteral("dest"), dest},
            {QStringLiteral("dev"), m_interface},
            {QStringLiteral("table"), m_table}});
    run(QStringLiteral("ip"), {fam, QStringLiteral("rule"), QStringLiteral("add"), QStringLiteral("not"),
                               QStringLiteral("fwmark"), t, QStringLiteral("table"), t});
    record({{QStringLiteral("kind"), QStringLiteral("rule")},
            {QStringLiteral("family"), family},
            {QStringLiteral("type"), QStringLiteral("not-fwmark")},
            {QStringLiteral("table"), m_table}});
    run(QStringLiteral("ip"), {fam, QStringLiteral("rule"), QStringLiteral("add"), QStringLiteral("table"),
                               QStringLiteral("main"), QStringLiteral("suppress_prefixlength"), QStringLiteral("0")});
    record({{QStringLiteral("kind"), QStringLiteral("rule")},
            {QStringLiteral("family"), family},
            {QStringLiteral("type"), QStringLiteral("suppress-main")}});
    // Makes the kernel's IPv4 reverse path check take the fwmark into account. Without it, strict
    // filtering can drop the replies from the endpoint, because they seem to come in on the wrong
    // interface.
    if (family == 4) {
        const QString key = QStringLiteral("net.ipv4.conf.all.src_valid_mark");
        QFile f(QStringLiteral("/proc/sys/net/ipv4/conf/all/src_valid_mark"));
        if (f.open(QIODevice::ReadWrite)) {
            const QString previous = QString::fromLatin1(f.readAll()).trimmed();
            // A value that is 1 already is left alone and not recorded. Otherwise the old value is
            // recorded before the change, so a service that dies in between can still restore it.
            if (previous != QLatin1String("1")) {
                record({{QStringLiteral("kind"), QStringLiteral("sysctl")},
                        {QStringLiteral("key"), key},
                        {QStringLiteral("previous"), previous}});
                // Reading has moved the position to the end, so the write has to go back to the
                // start.
                f.seek(0);
                f.write("1");
            }
        }
    }
}

// The addresses, the link and the routes to the tunnel's networks in one `ip -force -batch`: a
// process for each would cost more than the work itself. ip reports a failed line as
// "Command failed -:N" after that line's message, and goes on with the next.
void LinuxTunnelDaemon::applyAddressesAndRoutes(const WgQuickConfig &conf)
{
    // Two peers may name the same network. Adding it twice would make ip report "File exists",
    // which is read further down as somebody else's route.
    QStringList routes;
    for (const auto &peer : conf.peers)
        for (const QString &cidr : peer.allowedIps)
            if (!routes.contains(cidr))
                routes << cidr;
    std::stable_sort(routes.begin(), routes.end(),
                     [](const QString &a, const QString &b) { return prefixLength(a) > prefixLength(b); });

    QStringList lines;
    for (const QString &addr : conf.addresses)
        lines << QStringLiteral("address add %1 dev %2").arg(addr, m_interface);
    lines << (conf.mtu > 0 ? QStringLiteral("link set dev %1 mtu %2 up").arg(m_interface).arg(conf.mtu)
                           : QStringLiteral("link set dev %1 up").arg(m_interface));
    const qsizetype firstRoute = lines.size();
    QStringList plainRoutes;
    for (const QString &cidr : std::as_const(routes)) {
        // Default routes do not belong in the main table; applyDefaultRoute() handles them after
        // the batch.
        if (prefixLength(cidr) == 0)
            continue;
        plainRoutes << cidr;
        lines << QStringLiteral("route add %1 dev %2").arg(cidr, m_interface);
    }
    const QStringList args{QStringLiteral("-force"), QStringLiteral("-batch"), QStringLiteral("-")};
    const LinuxCommand c = LinuxCommand::run(QStringLiteral("ip"), args, lines.join(QLatin1Char('\n')).toUtf8() + '\n');
    // Only -1 is fatal here, since ip did not finish. With -force another exit code may come from
    // a single failed route, which is judged line by line below.
    if (c.exitCode == -1)
        throw StepFailed(c.describe(QStringLiteral("ip"), args).toStdString());
    static const QRegularExpression failedLine(QStringLiteral(R"(^Command failed -:(\d+))"));
    QHash<qsizetype, QString> failed; // 0-based line -> ip's message for it
    QString message;
    // Collects text until a "Command failed" line assigns it. For example, "RTNETLINK answers:
    // File exists" followed by "Command failed -:4" stores that message under key 3, the index
    // into lines.
    for (const QByteArray &raw : c.err.split('\n')) {
        const QString l = QString::fromUtf8(raw);
        const QRegularExpressionMatch m = failedLine.match(l);
        if (m.hasMatch()) {
            failed.insert(m.captured(1).toLongLong() - 1, message.trimmed());
            message.clear();
        } else {
            message += l + QLatin1Char('\n');
        }
    }
    // ip failed as a whole without blaming a line, so nothing below would notice it.
    if (!c.ok() && failed.isEmpty())
        throw StepFailed(c.describe(QStringLiteral("ip"), args).toStdString());
    // An address or the link itself is required, so a failure here ends the bring-up even if the
    // routes went in.
    for (qsizetype i = 0; i < firstRoute; ++i)
        if (failed.contains(i))
            throw StepFailed(QStringLiteral("ip %1 -> %2").arg(lines.at(i), failed.value(i)).toStdString());
    for (qsizetype r = 0; r < plainRoutes.size(); ++r) {
        const QString &cidr = plainRoutes.at(r);
        const qsizetype line = firstRoute + r;
        if (!failed.contains(line)) {
            record({{QStringLiteral("kind"), QStringLiteral("route")},
                    {QStringLiteral("family"), isV6(cidr) ? 6 : 4},
                    {QStringLiteral("dest"), cidr},
                    {QStringLiteral("dev"), m_interface},
                    {QStringLiteral("table"), QStringLiteral("main")}});
        } else if (failed.value(line).contains(QLatin1String("File exists"))) {
            // Someone else's route to the same network: leave it, it is not ours to remove.
            qCWarning(lcTunneld) << "a route to" << cidr << "exists already; the tunnel does not take it over";
        } else {
            throw StepFailed(QStringLiteral("ip %1 -> %2").arg(lines.at(line), failed.value(line)).toStdString());
        }
    }
    for (const QString &cidr : std::as_const(routes))
        if (prefixLength(cidr) == 0)
            applyDefaultRoute(isV6(cidr) ? 6 : 4);
}

// DNS is not worth losing the tunnel over: failures here are logged and up() goes on. resolvectl
// is preferred, and resolvconf is used only where it is absent.
void LinuxTunnelDaemon::applyDns(const WgQuickConfig &conf)
{
    if (conf.dnsServers.isEmpty() && conf.dnsSearch.isEmpty())
        return;
    const QString resolvectl = QStandardPaths::findExecutable(QStringLiteral("resolvectl"));
    const QString resolvconf = QStandardPaths::findExecutable(QStringLiteral("resolvconf"));
    if (!resolvectl.isEmpty()) {
        // Recorded before the commands run, so settings that were taken only in part are undone as
        // well.
        record({{QStringLiteral("kind"), QStringLiteral("dns")},
                {QStringLiteral("method"), QStringLiteral("resolvectl")},
                {QStringLiteral("dev"), m_interface}});
        const LinuxCommand dns =
            LinuxCommand::run(resolvectl, QStringList{QStringLiteral("dns"), m_interface} + conf.dnsServers);
        // Only a tunnel that carries everything takes every name lookup ("~."); a tunnel for the
        // organization's networks adds its servers beside the others.
        bool everything = false;
        for (const auto &peer : conf.peers)
            for (const QString &cidr : peer.allowedIps)
                everything = everything || prefixLength(cidr) == 0;
        QStringList domains = conf.dnsSearch;
        if (everything)
            domains.prepend(QStringLiteral("~."));
        // With no domains to set, an exit code of 0 stands in for the command, so the check below
        // depends on the dns call alone.
        const LinuxCommand domain =
            domains.isEmpty()
                ? LinuxCommand{0, {}, {}}
                : LinuxCommand::run(resolvectl, QStringList{QStringLiteral("domain"), m_interface} + domains);
        if (!dns.ok() || !domain.ok())
            qCWarning(lcTunneld) << "resolvectl did not take the tunnel's DNS servers:" << dns.err.trimmed()
                                 << domain.err.trimmed();
    } else if (!resolvconf.isEmpty()) {
        // resolvconf reads the text of a resolv.conf from standard input: one nameserver line per
        // server, and a single search line for all domains.
        QByteArray input;
        for (const QString &s : conf.dnsServers)
            input += "nameserver " + s.toLatin1() + "\n";
        if (!conf.dnsSearch.isEmpty())
            input += "search " + conf.dnsSearch.join(QLatin1Char(' ')).toLatin1() + "\n";
        record({{QStringLiteral("kind"), QStringLiteral("dns")},
                {QStringLiteral("method"), QStringLiteral("resolvconf")},
                {QStringLiteral("dev"), m_interface}});
        const LinuxCommand c = LinuxCommand::run(resolvconf,
                                                 {QStringLiteral("-a"), QStringLiteral("tun.") + m_interface,
                                                  QStringLiteral("-m"), QStringLiteral("0"), QStringLiteral("-x")},
                                                 input);
        if (!c.ok())
            qCWarning(lcTunneld) << "resolvconf did not take the tunnel's DNS servers:" << c.err.trimmed();
    } else {
        qCInfo(lcTunneld) << "neither resolvectl nor resolvconf is present; DNS stays as it is";
    }
}

// Returns true with the tunnel connected, or false with the reason in m_error and the recorded
// steps undone. The order matters: setconf, addresses and routes need the interface, and the
// fwmark for a default route is set after setconf. conf must hold at least one peer, because the
// log line takes the first one's endpoint.
bool LinuxTunnelDaemon::up(const WgQuickConfig &conf)
{
    try {
        createInterface();
        const QString text = conf.wgSetconfText();
        // Through standard input the configuration stays out of the argument list, which other
        // users can see and which a failure message repeats.
        run(QStringLiteral("wg"), {QStringLiteral("setconf"), m_interface, QStringLiteral("/dev/stdin")},
            text.toUtf8());
        applyAddressesAndRoutes(conf);
        applyDns(conf);
        // Set before the stage changes, so setStage() writes both together.
        m_state.upSinceMs = QDateTime::currentMSecsSinceEpoch();
        setStage(QStringLiteral("connected"));
        qCInfo(lcTunneld) << "tunnel" << m_interface << "up:" << conf.addresses.join(QStringLiteral(", ")) << "via"
                          << conf.peers.first().endpoint;
        return true;
    } catch (const std::exception &e) {
        m_error = QString::fromUtf8(e.what());
        qCWarning(lcTunneld).noquote() << "bring-up failed:" << m_error;
        down();
        return false;
    }
}

// Works from the records alone, so it fits a tunnel that is fully up, one that failed halfway and
// one that was adopted.
void LinuxTunnelDaemon::down()
{
    // Written first: if the service dies during the removal, stillRuns() will not take the remains
    // for a working tunnel.
    setStage(QStringLiteral("disconnecting"));
    // Taken out before the records are undone and cleared, because the wait below still needs the
    // pid and the start time.
    const auto process = userspaceProcess(m_state.created);
    LinuxTunnelState::undo(m_state.created, [](const QString &msg) { qCWarning(lcTunneld).noquote() << msg; });
    // Gives wireguard-go up to 300 rounds of 10 ms, about 3 seconds, before SIGKILL. The match is
    // repeated just before the kill, as the pid may have passed to another program by then.
    if (process) {
        // undo() asked it to end; a WireGuard that does not is not left running.
        for (int i = 0; i < 300 && LinuxTunnelState::processMatches(process->first, QStringLiteral("wireguard-go"),
                                                                    process->second);
             ++i)
            QThread::msleep(10);
        if (LinuxTunnelState::processMatches(process->first, QStringLiteral("wireguard-go"), process->second))
            ::kill(static_cast<pid_t>(process->first), SIGKILL);
    }
    // The file goes last: until the undoing is finished, a service that takes over can still read
    // what there is to remove.
    m_state.created = {};
    QFile::remove(LinuxTunnelState::stateFile(m_stateDir, m_interface));
    qCInfo(lcTunneld) << "tunnel" << m_interface << "removed";
}
