#pragma once

#include <QStringList>
#include <QTextStream>

// One command of velmora-cli. run() gets the arguments after the command's name and returns the
// process exit code (0 success, 1 failure, 2 bad usage). The application object exists already.
struct CliCommand {
    const char *name;
    const char *usage;  // one line, shown by `velmora-cli help`
    int (*run)(const QStringList &args);
};

QTextStream &cliOut();
QTextStream &cliErr();
