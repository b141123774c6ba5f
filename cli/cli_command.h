#pragma once

#include <QStringList>
#include <QTextStream>

// One command of velmora-cli. run() gets the arguments after the command's name and returns the
// process exit code (0 success, 1 failure, 2 bad usage). The application object exists already.
struct CliCommand {
    const char *name;
    const char *synopsis; // the command line, e.g. "status [--json]"; never translated
    const char *summary;  // what it does: a Chinese source text, shown through cliText()
    int (*run)(const QStringList &args);
};

QTextStream &cliOut();
QTextStream &cliErr();

// Every text the command line prints for a person: the Chinese source text as shown in the run's
// language (VELMORA_LOCALE, else the system's). Sources with "%1" take their values with arg().
// Machine-readable output (--json, status names there) is printed as it is.
QString cliText(const char *source);
QString cliText(const QString &source);
// "usage: velmora-cli SYNOPSIS" in the run's language, with its line end.
QString cliUsage(const char *synopsis);
