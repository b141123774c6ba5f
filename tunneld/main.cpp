// velmora-tunneld serve [--socket PATH] [--group NAME|GID] [--state-dir DIR] [--tunnel NAME] [--verbose] ...
//
// The machine's tunnel service: runs as root (started by systemd, or by hand where there is none)
// and brings WireGuard tunnels up and down for the clients that ask over its Unix socket
// (docs/tunnel-service.md). SIGTERM or SIGINT brings every tunnel down and removes the socket.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSocketNotifier>

#include "tunneld/tunnel_server_linux.h"
#include "tunneld/tunnel_state_linux.h"
#include <csignal>
#include <cstdio>
#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Carries a signal from the handler into the event loop: onSignal() writes to [1], the notifier in
// main() reads from [0]. It is global because a signal handler gets no context of its own.
int signalPipe[2] = {-1, -1};

// Does nothing but write(), which is allowed in a signal handler. Stopping the server allocates
// and logs, so that waits for the event loop.
void onSignal(int)
{
    const char b = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &b, 1);
}

// A group name or number; nullopt when the system knows no such group.
std::optional<gid_t> resolveGroup(const QString &text)
{
    // A number is taken as it is, without a lookup: "27" gives gid 27 whether or not such a group
    // exists, while "velmora" has to be found by name.
    bool numeric = false;
    const uint gid = text.toUInt(&numeric);
    if (numeric)
        return static_cast<gid_t>(gid);
    if (const group *g = ::getgrnam(text.toLocal8Bit().constData()))
        return g->gr_gid;
    return std::nullopt;
}

// Goes to stdout when help was asked for, with exit status 0, and to stderr after a wrong command
// line, with status 2.
void printUsage(FILE *to)
{
    std::fputs("usage: velmora-tunneld serve [--socket PATH] [--group NAME|GID] [--state-dir DIR] [--tunnel NAME]"
               " [--verbose]\n\n"
               "Runs the tunnel service (as root) that velmora and velmora-cli ask over a Unix socket.\n"
               "  --socket PATH     the socket (default /run/velmora/tunneld.sock), created 0660\n"
               "  --group NAME|GID  the group whose members may use it (default velmora)\n"
               "  --state-dir DIR   the service's records, a root-only folder (default /run/velmora/tunnel)\n"
               "  --tunnel NAME     the interface it runs (default VelmoraTunnel; may be repeated)\n"
               "  --request-timeout MS  time a client has to send each request (default 10000)\n"
               "  --max-peers N     clients served at once (default 32)\n"
               "  --verbose         log every step\n",
               to);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velmora-tunneld"));
    qSetMessagePattern(QStringLiteral("%{time yyyy-MM-dd hh:mm:ss.zzz} %{type} %{category}: %{message}"));

    QStringList args = app.arguments();
    // Looked at before the check for serve, so that help works without a command.
    if (args.size() >= 2 && (args.at(1) == QLatin1String("--help") || args.at(1) == QLatin1String("-h") ||
                             args.at(1) == QLatin1String("help"))) {
        printUsage(stdout);
        return 0;
    }
    if (args.size() < 2 || args.at(1) != QLatin1String("serve")) {
        printUsage(stderr);
        return 2;
    }
    // The parser takes the first entry for the program name and would count serve as a positional
    // argument.
    args.removeAt(1);

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("socket"), QStringLiteral("Socket path."), QStringLiteral("path"),
                      QString::fromLatin1(LinuxTunnelServer::kDefaultSocket)});
    parser.addOption({QStringLiteral("group"), QStringLiteral("Group allowed to use the service."),
                      QStringLiteral("group"), QString::fromLatin1(LinuxTunnelServer::kDefaultGroup)});
    parser.addOption({QStringLiteral("state-dir"), QStringLiteral("Root-only state directory."), QStringLiteral("dir"),
                      LinuxTunnelState::defaultDir()});
    parser.addOption(
        {QStringLiteral("tunnel"), QStringLiteral("Interface name the service runs."), QStringLiteral("name")});
    parser.addOption({QStringLiteral("verbose"), QStringLiteral("Log every step.")});
    parser.addOption({QStringLiteral("request-timeout"), QStringLiteral("Time a peer has for each request, ms."),
                      QStringLiteral("ms"), QStringLiteral("10000")});
    parser.addOption({QStringLiteral("max-peers"), QStringLiteral("Peers served at once."), QStringLiteral("n"),
                      QStringLiteral("32")});
    // parse() only reports an error, where process() would print its own text and exit; this way
    // the usage text and status 2 stay under our control.
    if (!parser.parse(args)) {
        std::fprintf(stderr, "velmora-tunneld: %s\n", qPrintable(parser.errorText()));
        printUsage(stderr);
        return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        printUsage(stdout);
        return 0;
    }
    // Warnings still get through. Set before the server exists, so its first messages are filtered
    // too.
    if (!parser.isSet(QStringLiteral("verbose")))
        QLoggingCategory::setFilterRules(QStringLiteral("velmora.*.info=false\nvelmora.*.debug=false"));

    const QString groupName = parser.value(QStringLiteral("group"));
    const std::optional<gid_t> group = resolveGroup(groupName);
    if (!group) {
        std::fprintf(stderr,
                     "velmora-tunneld: the group %s does not exist; create it with `groupadd --system %s` and add "
                     "each user with `usermod -aG %s USER`\n",
                     qPrintable(groupName), qPrintable(groupName), qPrintable(groupName));
        return 1;
    }

    LinuxTunnelServer::Options options;
    options.socketPath = parser.value(QStringLiteral("socket"));
    options.group = *group;
    options.stateDir = parser.value(QStringLiteral("state-dir"));
    // Repeated options add up, and giving one replaces the default: --tunnel A --tunnel B runs A
    // and B, not VelmoraTunnel.
    options.tunnels = parser.values(QStringLiteral("tunnel"));
    if (options.tunnels.isEmpty())
        options.tunnels << QStringLiteral("VelmoraTunnel");
    // toInt() gives 0 for text that is no number; the flags let the message below cover that case
    // together with the ranges. For example, 9 ms is refused and 10 ms accepted.
    bool timeoutOk = false;
    bool peersOk = false;
    const int timeoutMs = parser.value(QStringLiteral("request-timeout")).toInt(&timeoutOk);
    const int maxPeers = parser.value(QStringLiteral("max-peers")).toInt(&peersOk);
    if (!timeoutOk || timeoutMs < 10 || timeoutMs > 600000 || !peersOk || maxPeers < 1 || maxPeers > 1024) {
        std::fputs("velmora-tunneld: --request-timeout wants 10..600000 ms, --max-peers 1..1024\n", stderr);
        return 2;
    }
    options.requestTimeout = std::chrono::milliseconds(timeoutMs);
    options.maxPeers = maxPeers;

    // A systemd-less start makes /run/velmora itself; both folders belong to root alone.
    ::umask(022);
    // Has to come before the handlers: until then signalPipe[1] is -1 and a signal's byte would be
    // lost. SOCK_CLOEXEC keeps both ends out of the programs the service starts.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return 1;
    // SIGTERM and SIGINT both lead to an orderly stop. SIGPIPE is ignored, so writing to a client
    // that has hung up gives an error instead of ending the service, and SIGHUP is ignored so that
    // a closed terminal does not end it either.
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
    ::signal(SIGHUP, SIG_IGN);
    ::signal(SIGPIPE, SIG_IGN);

    LinuxTunnelServer server(options);
    QString error;
    if (!server.start(&error)) {
        std::fprintf(stderr, "velmora-tunneld: %s\n", qPrintable(error));
        return 1;
    }

    // A signal that came during start() has left its byte waiting in the socket, so the notifier
    // fires as soon as the event loop runs and the request to stop is not lost.
    QSocketNotifier notifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, [&] {
        char b;
        [[maybe_unused]] const ssize_t n = ::read(signalPipe[0], &b, 1);
        // Turned off before stopping: the bytes of further signals stay unread, and stop() is not
        // entered a second time.
        notifier.setEnabled(false);
        server.stop();
        // Comes after stop(), so exec() returns with the server already stopped.
        app.exit(0);
    });
    return app.exec();
}
