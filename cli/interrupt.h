#pragma once

#include <QCoro/QCoroTask>

// Completes when the process is asked to end from outside: Ctrl+C, SIGTERM (Linux), a console
// close or shutdown event (Windows). For commands that run until interrupted.
QCoro::Task<> waitForInterrupt();
