#include "tests/support/x_server.h"

#include <QFile>
#include <QStandardPaths>

#include <csignal>
#include <cstdio>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testproc {

pid_t spawn(const std::vector<std::string> &args, int keepFd)
{
    if (args.empty())
        return -1;
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent)
        ::_exit(1);
    for (int fd = 3; fd < 1024; ++fd) {
        if (fd != keepFd)
            ::close(fd);
    }
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

void stop(pid_t pid)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        const pid_t r = ::waitpid(pid, nullptr, WNOHANG);
        if (r == pid || r < 0)
            return;
        ::usleep(50 * 1000);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

} // namespace testproc

namespace {

bool serverAnswers(const std::string &number)
{
    const std::string path = "/tmp/.X11-unix/X" + number;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        const bool connected = ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
        ::close(fd);
        if (connected)
            return true;
        ::usleep(50 * 1000);
    }
    return false;
}

} // namespace

XServer::XServer(QSize size) : m_size(size)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        m_missing = true;
        m_error = QStringLiteral("Xvfb is needed (scripts/setup installs it)");
        return;
    }
    // A number under the server's lock file: a server started with -displayfd takes no lock, so
    // it could bind the number of one still shutting down, which then unlinked the new server's
    // socket on its way out and the test's clients could not reach it. The lock file goes only
    // after the sockets, so a number is taken once the last server on it is gone; a number held
    // by another server is followed by the next.
    std::string number;
    for (int attempt = 0; attempt < 200 && number.empty(); ++attempt)
        number = startOn(xvfb.toStdString(), 20 + (int(::getpid()) + attempt) % 1000);
    if (number.empty()) {
        m_error = QStringLiteral("Xvfb did not start");
        return;
    }
    m_display = QStringLiteral(":") + QString::fromStdString(number);
}

XServer::~XServer()
{
    testproc::stop(m_pid);
}

// Starts Xvfb on the number given; the number back once that server answers on it, empty when the
// number is another server's.
std::string XServer::startOn(const std::string &xvfb, int wanted)
{
    const std::string number = std::to_string(wanted);
    const pid_t server =
        testproc::spawn({xvfb, ":" + number, "-nolisten", "tcp", "-screen", "0",
                         std::to_string(m_size.width()) + "x" + std::to_string(m_size.height()) + "x24"});
    if (server <= 0)
        return {};
    // Ready when the lock file names this server and its socket takes a connection; a server that
    // found the number taken has exited.
    QFile lock(QStringLiteral("/tmp/.X%1-lock").arg(wanted));
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (::waitpid(server, nullptr, WNOHANG) == server)
            return {};
        if (lock.open(QIODevice::ReadOnly)) {
            const bool ours = lock.readAll().trimmed().toLongLong() == server;
            lock.close();
            if (ours && serverAnswers(number)) {
                m_pid = server;
                return number;
            }
        }
        ::usleep(50 * 1000);
    }
    testproc::stop(server);
    return {};
}
