#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>
#include <stdexcept>

// A finished external program: its exit code and what it wrote to standard output.
struct VcomProcessResult {
    int exitCode = -1;
    QByteArray output;
};

// The program could not be started or did not end within its deadline.
class VcomProcessError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Runs programs with an argument list (never through a shell), without a console window, and waits.
class VcomProcessRunner {
public:
    virtual ~VcomProcessRunner() = default;
    // Throws VcomProcessError when the program cannot be started or outlives the deadline (it is
    // then killed).
    virtual QCoro::Task<VcomProcessResult> run(QString program, QStringList arguments,
                                               std::chrono::milliseconds deadline) = 0;
};

// The real runner: QProcess.
class QProcessVcomRunner final : public VcomProcessRunner {
public:
    QCoro::Task<VcomProcessResult> run(QString program, QStringList arguments,
                                       std::chrono::milliseconds deadline) override;
};
