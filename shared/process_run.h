#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>

class QProcess;

// One program to run: an argument list (never a shell line), optional standard input and a deadline
// after which it is killed. Callers pass no secret in arguments; secrets go through input.
struct ProcessRequest {
    QString program;
    QStringList arguments;
    QByteArray input;
    std::chrono::milliseconds deadline{10000};
};

// What a run gave: how it ended, its exit code and everything it printed.
struct ProcessResult {
    enum class End {
        exited,        // ran to its end; exitCode is its status
        crashed,       // ended by a signal
        failedToStart, // not found, not executable
        timedOut,      // killed at the deadline
        cancelled,     // abandoned because the runner went away
    };
    End end = End::failedToStart;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    // The reason it did not start, or a short note for the other ends.
    QString error;

    bool ok() const { return end == End::exited && exitCode == 0; }
    // A short line for logs: the program, its arguments, how it ended and its error output.
    QString describe(const ProcessRequest &request) const;
};

// Runs the program without an event loop: blocks the calling thread until it has ended or was
// killed at its deadline. For programs without a loop (the tunnel service) and worker threads;
// code on an event loop uses SystemProcessRunner (app/base/process_runner.h).
ProcessResult runProcessBlocking(const ProcessRequest &request);

// The steps both runners share: set up the process for the request, collect what it printed, and
// record how it ended.
namespace ProcessRun {
inline constexpr std::chrono::milliseconds kKillGrace{2000};
void prepare(QProcess &process, const ProcessRequest &request);
void takeOutput(QProcess &process, ProcessResult &result);
void takeExit(QProcess &process, ProcessResult &result);
} // namespace ProcessRun
