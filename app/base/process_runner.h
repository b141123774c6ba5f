#pragma once

#include <QCoro/QCoroTask>

#include "shared/process_run.h"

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
};
