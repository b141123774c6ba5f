#pragma once

#include <QCoro/QCoroTask>

class QObject;

// Completes when the process is asked to end from outside: Ctrl+C, SIGTERM (Linux), a console
// close or shutdown event (Windows). For commands that run until interrupted.
QCoro::Task<> waitForInterrupt();
// The same, and also when until is destroyed (what the command follows has ended; none: never):
// true when it was an interruption.
QCoro::Task<bool> waitForInterruptOr(QObject *until);
