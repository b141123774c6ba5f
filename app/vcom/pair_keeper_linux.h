#pragma once

// The keeper of one Linux port pair (no Qt): a small process that holds the master of a pty whose
// slave is the COM{k} link serial software opens, and hands that master to the bridge over its
// Unix socket CNCB{n} (SCM_RIGHTS), so that the bridge reads and writes the master directly with
// nothing relaying in between. The keeper keeps the port while no bridge runs (the client quit or
// restarts), hands it to one bridge at a time, and ends when the pair is removed.
//
// While no bridge holds the port the keeper reads and drops what serial software writes, and while
// no serial software has COM{k} open it drops what the bridge writes, so neither side ever blocks
// on a line with nothing at its other end. The first program that opens COM{k} gets it exclusively
// (TIOCEXCL; programs with CAP_SYS_ADMIN are let through by the kernel), and finds no bytes of
// before its time waiting.

#include <string>

namespace pair_keeper {

// What the keeper answers a bridge that connects: one byte, with the master attached to "ok".
inline constexpr char kHandedOver = 'K';
inline constexpr char kBusy = 'B';

// Makes the pty, the COM link (dir/com) and the socket (dir/CNCB{n}, mode 0600), then writes one
// byte to readyFd (when >= 0) and serves bridges until stopFd becomes readable. The links and the
// socket are removed on the way out if they are still this keeper's. 0 when it ended on request;
// 1 with *error set when it could not start or its poll failed.
int serve(const std::string &dir, int n, const std::string &com, int stopFd, int readyFd, std::string *error);

// A bridge's side of the hand-over.
struct Handover {
    enum class Result { Ok, Missing, Busy, Failed };
    Result result = Result::Failed;
    int master = -1;     // Ok: the pty master, non-blocking, owned by the caller
    int connection = -1; // Ok: the keeper's connection, kept open while the master is used
    int error = 0;       // errno of a failure
};

// Connects to the keeper's socket and takes the master. Missing when nothing listens there.
Handover fetchPort(const std::string &socketPath);

} // namespace pair_keeper
