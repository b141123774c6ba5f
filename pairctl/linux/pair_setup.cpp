// The Linux setup library behind pairctl: MainA(program, command line) understands the command
// lines the client sends to the null-modem driver's setup tool and makes or ends socat pty pairs
// in the vcom directory. A pair outlives the program that made it (socat runs in a session of its
// own) until it is removed.
#include "app/vcom/vcom_directory_linux.h"

#include "pairctl/linux/pair_setup_command.h"
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <string>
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

// socat reads its addresses with its own syntax: keep the directory to characters it takes as is.
bool safeForSocat(const std::string &path)
{
    return std::all_of(path.begin(), path.end(), [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '.' ||
               c == '_' || c == '-' || c == '+' || c == '@' || c == '~' || c >= 0x80;
    });
}

// A process that has ended but was not reaped yet (its parent is init) counts as gone.
bool processAlive(pid_t pid)
{
    if (kill(pid, 0) != 0 && errno != EPERM)
        return false;
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] != 'Z';
}

// True when pid is the socat of pair n in dir (so that a recycled process id is never signalled).
bool isPairProcess(pid_t pid, const std::string &dir, int n)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    const std::string cmdline((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return cmdline.find("link=" + vcom_directory::cncbLink(dir, n) + std::string(1, '\0')) != std::string::npos ||
           cmdline.find("link=" + vcom_directory::cncbLink(dir, n) + ",") != std::string::npos;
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
        } else if (!processAlive(pid)) {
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

int install(const Command &command, const std::string &dir, Output &out)
{
    const int n = command.pair;
    const std::string comLink = vcom_directory::comLink(dir, command.com);
    const std::string cncbLink = vcom_directory::cncbLink(dir, n);
    for (const auto &record : vcom_directory::readRecords(dir)) {
        if (record.n == n)
            return out.error("pair " + std::to_string(n) + " already exists");
        if (record.com == command.com)
            return out.error(command.com + " is already used by pair " + std::to_string(record.n));
    }
    // Links without a record are left from a pair whose socat was killed outright.
    for (const std::string &stale : {comLink, cncbLink}) {
        if (isLink(stale))
            unlink(stale.c_str());
        else if (access(stale.c_str(), F_OK) == 0)
            return out.error(stale + " exists and is not a port link");
    }

    const std::string sideA = "pty,raw,echo=0,link=" + comLink;
    const std::string sideB = "pty,raw,echo=0,link=" + cncbLink;
    const char *argv[] = {"socat", sideA.c_str(), sideB.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    for (int fd = 0; fd < 3; ++fd)
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    posix_spawnattr_init(&attributes);
    // A session of its own: the pair outlives the client and is not hit by its terminal's signals.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "socat", &actions, &attributes, const_cast<char **>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0)
        return out.error(std::string("cannot start socat: ") + std::strerror(spawned));

    const auto deadline = std::chrono::steady_clock::now() + patience(command);
    while (!(isLink(comLink) && isLink(cncbLink))) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return out.error("socat ended before the pair was made (status " + std::to_string(status) + ")");
        if (std::chrono::steady_clock::now() >= deadline) {
            stopProcess(pid, 1s, true);
            return out.error("the pair did not appear in time");
        }
        std::this_thread::sleep_for(5ms);
    }
    if (!writeRecord(dir, n, command.com, pid)) {
        stopProcess(pid, 1s, true);
        return out.error("cannot write the record of pair " + std::to_string(n) + ": " + std::strerror(errno));
    }
    out.line("pair " + std::to_string(n) + " installed: " + command.com + " <-> CNCB" + std::to_string(n));
    return 0;
}

int remove(const Command &command, const std::string &dir, Output &out)
{
    const int n = command.pair;
    const auto records = vcom_directory::readRecords(dir);
    const auto record = std::find_if(records.begin(), records.end(), [&](const auto &r) { return r.n == n; });
    const std::string cncbLink = vcom_directory::cncbLink(dir, n);
    if (record == records.end()) {
        if (!isLink(cncbLink))
            return out.error("pair " + std::to_string(n) + " does not exist");
        unlink(cncbLink.c_str());
        out.line("pair " + std::to_string(n) + " removed");
        return 0;
    }
    if (processAlive(record->pid) && isPairProcess(record->pid, dir, n))
        stopProcess(record->pid, patience(command), false);
    for (const std::string &link : {vcom_directory::comLink(dir, record->com), cncbLink}) {
        if (isLink(link))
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
    if (!safeForSocat(dir))
        return out.error("the port directory " + dir + " holds characters socat cannot take");
    return command.action == Command::Action::Install ? install(command, dir, out) : remove(command, dir, out);
}
