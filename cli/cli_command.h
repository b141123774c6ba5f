#pragma once

#include <QHash>
#include <QStringList>
#include <QTextStream>

// The command line of one command as QCommandLineParser read it: the options anywhere before a
// "--", and the operands (everything else, everything after "--" as it is). The names are those of
// the command's row, without the dashes.
class CliArgs {
public:
    CliArgs(QStringList set, QHash<QString, QStringList> values, QStringList operands)
        : m_set(std::move(set)), m_values(std::move(values)), m_operands(std::move(operands))
    {
    }

    bool isSet(const char *name) const { return m_set.contains(QLatin1String(name)); }
    // Every value given to an option that takes one, in the order given.
    QStringList values(const char *name) const { return m_values.value(QLatin1String(name)); }
    const QStringList &operands() const { return m_operands; }

private:
    QStringList m_set;
    QHash<QString, QStringList> m_values;
    QStringList m_operands;
};

// One command of velmora-cli. run() gets its parsed command line and returns the process exit code
// (0 success, 1 failure, 2 bad usage). The application object exists already.
struct CliCommand {
    const char *name;
    const char *synopsis; // the command line, e.g. "status [--json]"; never translated
    const char *summary;  // what it does: a Chinese source text, shown through cliText()
    // The command's own options, by their long names separated by spaces; "lang=" takes a value.
    // --help (-h) and --verbose are every command's.
    const char *options;
    int (*run)(const CliArgs &args);
};

QTextStream &cliOut();
QTextStream &cliErr();

// Every text the command line prints for a person: the Chinese source text as shown in the run's
// language (VELMORA_LOCALE, else the system's). Sources with "%1" take their values with arg().
// Machine-readable output (--json, status names there) is printed as it is.
QString cliText(const char *source);
QString cliText(const QString &source);
// A text written in place: Cli::tr("…") is cliText("…") (Cli::tr("%n …", nullptr, n) for a count,
// with "%n" replaced), in a form lupdate finds: VELMORA_CLI_TR_FUNCTIONS is declared to it as
// Q_DECLARE_TR_FUNCTIONS (scripts/update-translations), so the texts get the context "Cli".
#define VELMORA_CLI_TR_FUNCTIONS(context)                                                                              \
public:                                                                                                                \
    static QString tr(const char *source, const char *disambiguation = nullptr, int n = -1);
struct Cli {
    VELMORA_CLI_TR_FUNCTIONS(Cli)
};
// "usage: velmora-cli SYNOPSIS" in the run's language, with its line end.
QString cliUsage(const char *synopsis);
