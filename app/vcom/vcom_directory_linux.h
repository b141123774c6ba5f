#pragma once

// The vcom directory of the Linux port pairs, shared by the setup library behind pairctl and the
// client (no Qt). Each pair n is a keeper process (pair_keeper_linux.h) holding a pty whose slave
// is the link COM{k} (opened by serial software) and listening on the socket CNCB{n} (where the
// bridge takes the pty's master), plus a record pair{n}.rec holding the COM name and the keeper's
// process id.

#include <string>
#include <sys/types.h>
#include <vector>

namespace vcom_directory {

// $VELMORA_VCOM_DIR when set; else $XDG_RUNTIME_DIR/velmora-vcom; else /tmp/velmora-vcom-{uid}.
std::string path();

// Creates the directory (mode 0700) when missing; false when it cannot be made, is not a
// directory owned by this user or is open to anyone else.
bool ensure(const std::string &dir, std::string *error);

struct PairRecord {
    int n = -1;
    std::string com;
    pid_t pid = 0;
};

std::string recordPath(const std::string &dir, int n);
std::string comLink(const std::string &dir, const std::string &com);
std::string cncbLink(const std::string &dir, int n);

// The records in dir, ordered by n; unreadable or malformed ones are skipped.
std::vector<PairRecord> readRecords(const std::string &dir);
// Names of the COM{k} links in dir (whether or not a record owns them).
std::vector<std::string> comLinks(const std::string &dir);

// True when pid is a live (not a zombie) process.
bool processAlive(pid_t pid);
// True when pid is the live keeper of pair n in dir (so that a recycled process id is never taken
// for one, nor signalled).
bool isKeeper(pid_t pid, const std::string &dir, int n);

// "COM" followed by 1-3 digits without a leading zero: the only names that become links.
bool isComName(const std::string &name);

} // namespace vcom_directory
