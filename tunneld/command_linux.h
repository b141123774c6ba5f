#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Runs one program with an argument list (never through a shell) and collects what it printed.
struct LinuxCommand {
    int exitCode = -1; // -1: did not start, crashed or timed out
    QByteArray out;
    QByteArray err;

    bool ok() const { return exitCode == 0; }
    // A short text for logs: the program, its arguments and its error output. Callers pass no
    // secret in arguments; secrets go through standard input.
    QString describe(const QString &program, const QStringList &args) const;

    static LinuxCommand run(const QString &program, const QStringList &args, const QByteArray &input = {},
                            int timeoutMs = 10000);
};
