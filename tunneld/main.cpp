// velmora-tunneld --interface NAME --state-dir DIR --config FILE
//
// Brings the WireGuard tunnel NAME up from the configuration FILE (which it deletes once read),
// reports its stage in DIR, and removes everything it created on SIGTERM or SIGINT.
#include "app/tunnel/linux_tunnel_daemon.h"
#include "app/tunnel/linux_tunnel_state.h"
#include "app/tunnel/wg_quick_config.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sodium.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char b = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &b, 1);
}

bool redirectOutput(const QString &logPath)
{
    // One earlier log is kept; the service never grows its log without bound.
    constexpr qint64 kLogLimit = 1 << 20;
    if (QFileInfo(logPath).size() > kLogLimit)
        QFile::rename(logPath, logPath + QStringLiteral(".1"));
    const int nullFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int logFd = ::open(logPath.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (nullFd < 0 || logFd < 0)
        return false;
    ::dup2(nullFd, STDIN_FILENO);
    ::dup2(logFd, STDOUT_FILENO);
    ::dup2(logFd, STDERR_FILENO);
    ::close(nullFd);
    ::close(logFd);
    return true;
}

// Reads the configuration only when it is a plain file of ours, then deletes it at once: the
// private key lives on disk for no longer than it takes to start.
std::optional<QByteArray> takeConfig(const QString &path)
{
    const QByteArray p = path.toLocal8Bit();
    const int fd = ::open(p.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    std::optional<QByteArray> result;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0
        && st.st_size < 65536) {
        QByteArray data(static_cast<qsizetype>(st.st_size), '\0');
        qsizetype got = 0;
        while (got < data.size()) {
            const ssize_t n = ::read(fd, data.data() + got, static_cast<size_t>(data.size() - got));
            if (n <= 0)
                break;
            got += n;
        }
        data.truncate(got);
        result = data;
    }
    ::close(fd);
    ::unlink(p.constData());
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velmora-tunneld"));
    qSetMessagePattern(QStringLiteral("%{time yyyy-MM-dd hh:mm:ss.zzz} %{type} %{category}: %{message}"));

    QCommandLineParser parser;
    parser.addOption({QStringLiteral("interface"), QStringLiteral("Tunnel interface name."), QStringLiteral("name")});
    parser.addOption({QStringLiteral("state-dir"), QStringLiteral("Root-only state directory."), QStringLiteral("dir")});
    parser.addOption({QStringLiteral("config"), QStringLiteral("Configuration file, deleted once read."), QStringLiteral("file")});
    parser.addHelpOption();
    parser.process(app);

    const QString iface = parser.value(QStringLiteral("interface"));
    const QString stateDir = QDir::cleanPath(parser.value(QStringLiteral("state-dir")));
    const QString configPath = parser.value(QStringLiteral("config"));
    if (!LinuxTunnelState::validInterfaceName(iface) || stateDir.isEmpty() || configPath.isEmpty()) {
        std::fputs("velmora-tunneld: --interface, --state-dir and --config are required\n", stderr);
        return 2;
    }
    if (QFileInfo(configPath).absolutePath() != QFileInfo(stateDir).absoluteFilePath()) {
        std::fputs("velmora-tunneld: the configuration must be in the state directory\n", stderr);
        return 2;
    }
    try {
        LinuxTunnelState::ensureDir(stateDir);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "velmora-tunneld: %s\n", e.what());
        return 1;
    }

    // Its own session and process group: the tunnel stays when the program that started it ends.
    ::setsid();
    if (!redirectOutput(LinuxTunnelState::logFile(stateDir)))
        return 1;

    const QByteArray lockPath = (stateDir + QLatin1Char('/') + iface + QStringLiteral(".lock")).toLocal8Bit();
    const int lockFd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lockFd < 0 || ::flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
        qWarning("another tunnel service runs this tunnel");
        takeConfig(configPath);
        return 1;
    }

    LinuxTunnelDaemon daemon(iface, stateDir);
    if (!daemon.announce()) {
        qWarning("cannot write the state file");
        takeConfig(configPath);
        return 1;
    }

    std::optional<QByteArray> raw = takeConfig(configPath);
    if (!raw) {
        qWarning("the configuration file is missing or not private");
        daemon.down();
        ::unlink(lockPath.constData());
        return 1;
    }
    std::optional<WgQuickConfig> conf;
    try {
        conf = WgQuickConfig::parse(QString::fromUtf8(*raw));
    } catch (const std::exception &e) {
        qWarning("configuration refused: %s", e.what());
    }
    sodium_memzero(raw->data(), static_cast<size_t>(raw->size()));
    if (!conf) {
        daemon.down();
        ::unlink(lockPath.constData());
        return 1;
    }

    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return 1;
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
    ::signal(SIGHUP, SIG_IGN);
    ::signal(SIGPIPE, SIG_IGN);

    QSocketNotifier notifier(signalPipe[0], QSocketNotifier::Read);
    int exitCode = 0;
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, [&] {
        char b;
        [[maybe_unused]] const ssize_t n = ::read(signalPipe[0], &b, 1);
        notifier.setEnabled(false);
        daemon.down();
        app.exit(exitCode);
    });
    QObject::connect(&daemon, &LinuxTunnelDaemon::tunnelLost, &app, [&] {
        daemon.down();
        app.exit(1);
    });

    const bool up = daemon.up(*conf);
    *conf = {};
    const int rc = up ? app.exec() : 1;
    ::unlink(lockPath.constData());
    return rc;
}
