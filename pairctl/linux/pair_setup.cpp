// The Linux setup library behind pairctl: MainA(program, command line) understands the command
// lines the client sends to the null-modem driver's setup tool and makes or ends port pairs in the
// vcom directory. A pair is a keeper process (app/vcom/pair_keeper_linux.h, this program again with
// "keep N PortName=COM{k}") that outlives the program that made it (it runs in a session of its
// own) until it is removed.
#include "app/vcom/pair_keeper_linux.h"
#include "app/vcom/vcom_directory_linux.h"

#include "pairctl/linux/pair_setup_command.h"
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace {

using namespace std::chrono_literals;
using pair_setup::Command;

class Output {
public:
    explicit Output(const Command &command) : _silent(command.silent)
    {
        if (!command.output.empty())
            _fd = open(command.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    }
    ~Output()
    {
        if (_fd >= 0)
            close(_fd);
    }
    void line(const std::string &text)
    {
        const std::string out = text + "\n";
        if (_fd >= 0) {
            if (write(_fd, out.data(), out.size()) < 0) {
                // Nothing else to tell it to.
            }
        } else if (!_silent) {
            std::fputs(out.c_str(), stderr);
        }
    }
    int error(const std::string &text)
    {
        line("ERROR: " + text);
        return 1;
    }

private:
    int _fd = -1;
    bool _silent;
};

bool isLink(const std::string &path)
{
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool isSocket(const std::string &path)
{
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

bool writeRecord(const std::string &dir, int n, const std::string &com, pid_t pid)
{
    const std::string path = vcom_directory::recordPath(dir, n);
    const std::string temp = path + ".tmp";
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const std::string text = com + "\n" + std::to_string(pid) + "\n";
    const bool ok = write(fd, text.data(), text.size()) == ssize_t(text.size()) && fsync(fd) == 0;
    close(fd);
    if (!ok || rename(temp.c_str(), path.c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    return true;
}

void stopProcess(pid_t pid, std::chrono::milliseconds patience, bool child)
{
    kill(pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        if (child) {
            if (waitpid(pid, nullptr, WNOHANG) == pid)
                return;
        } else if (!vcom_directory::processAlive(pid)) {
            return;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(10ms);
    }
    kill(pid, SIGKILL);
    if (child)
        waitpid(pid, nullptr, 0);
}

std::chrono::milliseconds patience(const Command &command)
{
    return std::chrono::seconds(std::max(command.waitSeconds, 5));
}

// Takes away what a pair whose keeper ended without cleaning up (killed, or the machine restarted
// meanwhile) left: its links, socket and record.
void sweepDeadPair(const std::string &dir, const vcom_directory::PairRecord &record)
{
    const std::string comLink = vcom_directory::comLink(dir, record.com);
    const std::string cncb = vcom_directory::cncbLink(dir, record.n);
    if (isLink(comLink))
        unlink(comLink.c_str());
    if (isSocket(cncb) || isLink(cncb))
        unlink(cncb.c_str());
    unlink(vcom_directory::recordPath(dir, record.n).c_str());
}

int install(const Command &command, const std::string &dir, Output &out)
{
    const int n = command.pair;
    const std::string comLink = vcom_directory::comLink(dir, command.com);
    const std::string cncb = vcom_directory::cncbLink(dir, n);
    for (const auto &record : vcom_directory::readRecords(dir)) {
        if (record.n != n && record.com != command.com)
            continue;
        if (!vcom_directory::isKeeper(record.pid, dir, record.n)) {
            sweepDeadPair(dir, record);
            continue;
        }
        if (record.n == n)
            return out.error("pair " + std::to_string(n) + " already exists");
        return out.error(command.com + " is already used by pair " + std::to_string(record.n));
    }
    // Links and sockets without a record are left from a pair whose keeper was killed outright.
    for (const std::string &stale : {comLink, cncb}) {
        if (isLink(stale) || isSocket(stale))
            unlink(stale.c_str());
        else if (access(stale.c_str(), F_OK) == 0)
            return out.error(stale + " exists and is not a port link");
    }

    // The keeper is this program again, started on its own in the pair's directory; it says when
    // the pair is ready through a pipe on its descriptor 3.
    int ready[2] = {-1, -1};
    if (pipe2(ready, O_CLOEXEC) != 0)
        return out.error(std::string("cannot start the keeper: ") + std::strerror(errno));
    const std::string number = std::to_string(n);
    const std::string portName = "PortName=" + command.com;
    const char *argv[] = {"pairctl", "keep", number.c_str(), portName.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    for (int fd = 0; fd < 3; ++fd)
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, ready[1], 3);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawnattr_init(&attributes);
    // A session of its own: the pair outlives the client and is not hit by its terminal's signals.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, "/proc/self/exe", &actions, &attributes, const_cast<char **>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(ready[1]);
    if (spawned != 0) {
        close(ready[0]);
        return out.error(std::string("cannot start the keeper: ") + std::strerror(spawned));
    }
    const auto deadline = std::chrono::steady_clock::now() + patience(command);
    char byte = 0;
    ssize_t got = -1;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd wait{ready[0], POLLIN, 0};
        if (left.count() <= 0 || poll(&wait, 1, int(left.count())) == 0)
            break;
        got = read(ready[0], &byte, 1);
        if (got >= 0 || errno != EINTR)
            break;
    }
    close(ready[0]);
    if (got != 1) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return out.error("the keeper ended before the pair was made (status " + std::to_string(status) + ")");
        stopProcess(pid, 1s, true);
        return out.error("the pair did not appear in time");
    }
    if (!writeRecord(dir, n, command.com, pid)) {
        stopProcess(pid, 1s, true);
        return out.error("cannot write the record of pair " + std::to_string(n) + ": " + std::strerror(errno));
    }
    out.line("pair " + std::to_string(n) + " installed: " + command.com + " <-> CNCB" + std::to_string(n));
    return 0;
}

// The keeper's process: serves until SIGTERM, SIGINT or SIGHUP.
int keep(const Command &command, const std::string &dir, Output &out)
{
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGHUP);
    sigprocmask(SIG_BLOCK, &stops, nullptr);
    const int stopFd = signalfd(-1, &stops, SFD_CLOEXEC);
    if (stopFd < 0)
        return out.error(std::string("signalfd: ") + std::strerror(errno));
    // Descriptor 3 is the pipe of the install that started this keeper, when there is one.
    const int readyFd = fcntl(3, F_GETFD) >= 0 ? 3 : -1;
    std::string error;
    const int result = pair_keeper::serve(dir, command.pair, command.com, stopFd, readyFd, &error);
    if (readyFd >= 0)
        close(readyFd);
    close(stopFd);
    return result == 0 ? 0 : out.error(error);
}

int remove(const Command &command, const std::string &dir, Output &out)
{
    const int n = command.pair;
    const auto records = vcom_directory::readRecords(dir);
    const auto record = std::find_if(records.begin(), records.end(), [&](const auto &r) { return r.n == n; });
    const std::string cncbLink = vcom_directory::cncbLink(dir, n);
    if (record == records.end()) {
        if (!isLink(cncbLink) && !isSocket(cncbLink))
            return out.error("pair " + std::to_string(n) + " does not exist");
        unlink(cncbLink.c_str());
        out.line("pair " + std::to_string(n) + " removed");
        return 0;
    }
    if (vcom_directory::isKeeper(record->pid, dir, n))
        stopProcess(record->pid, patience(command), false);
    for (const std::string &link : {vcom_directory::comLink(dir, record->com), cncbLink}) {
        if (isLink(link) || isSocket(link))
            unlink(link.c_str());
    }
    if (unlink(vcom_directory::recordPath(dir, n).c_str()) != 0 && errno != ENOENT)
        return out.error("cannot remove the record of pair " + std::to_string(n) + ": " + std::strerror(errno));
    out.line("pair " + std::to_string(n) + " removed");
    return 0;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int MainA(const char *program, const char *commandLine)
{
    (void)program;
    const Command command = pair_setup::parseCommand(commandLine ? commandLine : "");
    Output out(command);
    if (command.action == Command::Action::None)
        return out.error(command.error);
    const std::string dir = vcom_directory::path();
    std::string error;
    if (!vcom_directory::ensure(dir, &error))
        return out.error(error);
    switch (command.action) {
    case Command::Action::Install:
        return install(command, dir, out);
    case Command::Action::Keep:
        return keep(command, dir, out);
    default:
        return remove(command, dir, out);
    }
}
