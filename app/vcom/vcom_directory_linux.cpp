/*
 * Derives the file names of the port pairs in one private per-user directory and reads back which
 * pairs are recorded there. Writers depend on ensure() having accepted the directory, since the
 * name builders neither check nor create anything. A record is only a claim that some process
 * holds a pair; isKeeper() tests that claim against /proc before the pid is relied on.
 */
#include "app/vcom/vcom_directory_linux.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace vcom_directory {

// A variable that is set but empty counts as unset and falls through to the next choice.
std::string path()
{
    if (const char *dir = std::getenv("VELMORA_VCOM_DIR"); dir && *dir)
        return dir;
    if (const char *runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        return std::string(runtime) + "/velmora-vcom";
    return "/tmp/velmora-vcom-" + std::to_string(getuid());
}

bool ensure(const std::string &dir, std::string *error)
{
    // Creating first and tolerating EEXIST leaves no gap between a check and the creation; the
    // tests below then judge whatever is there.
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        *error = "cannot create " + dir + ": " + std::strerror(errno);
        return false;
    }
    // lstat does not follow links, so a symlink under this name is refused even when it points to
    // a directory of this user.
    struct stat st {};
    if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) {
        *error = dir + " is not a directory of this user";
        return false;
    }
    // Any group or other bit refuses the directory: 0750 & 077 leaves 050, while 0700 leaves 0.
    if ((st.st_mode & 077) != 0) {
        *error = dir + " is open to other users (it must be mode 0700)";
        return false;
    }
    return true;
}

std::string recordPath(const std::string &dir, int n)
{
    return dir + "/pair" + std::to_string(n) + ".rec";
}

std::string comLink(const std::string &dir, const std::string &com)
{
    return dir + "/" + com;
}

std::string cncbLink(const std::string &dir, int n)
{
    return dir + "/CNCB" + std::to_string(n);
}

// Lengths 4 to 6 admit COM1 to COM999; COM0 and COM05 fail on the zero at index 3. As only digits
// may follow, an accepted name holds no slash or dot and stays one plain file name.
bool isComName(const std::string &name)
{
    if (name.size() < 4 || name.size() > 6 || name.compare(0, 3, "COM") != 0 || name[3] == '0')
        return false;
    return std::all_of(name.begin() + 3, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

namespace {

// Takes digits only, so no sign or blank passes, and leaves *out alone on failure. The
// 10-character cap bounds the text before strtol sees it.
bool parseNumber(const std::string &text, long max, long *out)
{
    if (text.empty() || text.size() > 10 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > max)
        return false;
    *out = value;
    return true;
}

// A directory that cannot be opened yields no entries. f also receives "." and "..", so callers
// must filter the names.
template <typename F> void forEachEntry(const std::string &dir, F f)
{
    DIR *d = opendir(dir.c_str());
    if (!d)
        return;
    while (dirent *e = readdir(d))
        f(std::string(e->d_name));
    closedir(d);
}

} // namespace

std::vector<PairRecord> readRecords(const std::string &dir)
{
    std::vector<PairRecord> records;
    forEachEntry(dir, [&](const std::string &name) {
        // The shortest fit is "pair0.rec", 9 characters. Prefix and suffix take 8, so "pair12.rec"
        // leaves 10 - 8 = 2 characters from index 4: "12".
        if (name.size() < 9 || name.compare(0, 4, "pair") != 0 || name.compare(name.size() - 4, 4, ".rec") != 0)
            return;
        long n = 0;
        if (!parseNumber(name.substr(4, name.size() - 8), 255, &n))
            return;
        std::ifstream in(dir + "/" + name);
        std::string com, pid;
        long pidValue = 0;
        // Line one is the COM name, line two the pid. A pid below 1 is refused because kill()
        // treats 0 and negative values as process groups.
        if (!std::getline(in, com) || !std::getline(in, pid) || !isComName(com) ||
            !parseNumber(pid, 1L << 30, &pidValue) || pidValue < 1)
            return;
        records.push_back({int(n), com, pid_t(pidValue)});
    });
    // readdir returns entries in no set order.
    std::sort(records.begin(), records.end(), [](const PairRecord &a, const PairRecord &b) { return a.n < b.n; });
    return records;
}

bool processAlive(pid_t pid)
{
    // Signal 0 only probes. EPERM means the process exists but belongs to someone else, so it
    // still counts as alive.
    if (kill(pid, 0) != 0 && errno != EPERM)
        return false;
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The state letter follows the name in parentheses, which may itself contain ")". In "42 (a)
    // b) Z" the last one is at index 8, so the state is at 10. Without readable text the answer of
    // kill() stands.
    const std::size_t close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] != 'Z';
}

bool isKeeper(pid_t pid, const std::string &dir, int n)
{
    if (!processAlive(pid))
        return false;
    const std::string proc = "/proc/" + std::to_string(pid);
    std::ifstream in(proc + "/cmdline", std::ios::binary);
    const std::string cmdline((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Arguments in cmdline are separated by NUL bytes. Including them on both sides keeps pair 1
    // from matching "keep 12".
    const std::string keep = std::string(1, '\0') + "keep" + std::string(1, '\0') + std::to_string(n) + '\0';
    if (cmdline.find(keep) == std::string::npos)
        return false;
    // A keeper works in its pair's directory.
    char cwd[PATH_MAX] = {};
    // One byte is held back because readlink adds no terminator; the length it returns marks the
    // end.
    char wanted[PATH_MAX] = {};
    const ssize_t length = readlink((proc + "/cwd").c_str(), cwd, sizeof cwd - 1);
    // The kernel reports cwd with links resolved, so dir must be resolved too before the texts can
    // match.
    return length > 0 && realpath(dir.c_str(), wanted) && std::string(cwd, std::size_t(length)) == wanted;
}

std::vector<std::string> comLinks(const std::string &dir)
{
    std::vector<std::string> names;
    forEachEntry(dir, [&](const std::string &name) {
        if (isComName(name))
            names.push_back(name);
    });
    // This is text order: COM10 comes before COM2.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace vcom_directory
