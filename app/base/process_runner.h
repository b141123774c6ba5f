#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>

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

// Runs programs. The real one starts processes; tests use FakeProcessRunner (tests/support/).
class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;

    // Starts the program and completes when it has ended, was killed at its deadline or could not
    // start. Never throws.
    virtual QCoro::Task<ProcessResult> run(ProcessRequest request) = 0;
};

// Runs real processes with QProcess, awaited on the event loop.
class SystemProcessRunner final : public ProcessRunner {
public:
    QCoro::Task<ProcessResult> run(ProcessRequest request) override;

    // The same without an event loop: blocks the calling thread until the program has ended or was
    // killed at its deadline. For programs without a loop (the tunnel service) and worker threads.
    static ProcessResult runBlocking(const ProcessRequest &request);
};
