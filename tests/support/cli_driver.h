#pragma once

#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

class DevcloudProcess;

// How one run of velmora-cli ended.
struct CliResult {
    int exitCode = -1; // -1 when it did not start, crashed or was killed
    QString out;       // standard output
    QString err;       // standard error, prompts included
};

// Runs the built velmora-cli as a person at a terminal would: against the local cloud, with its
// stores in one data directory and Chinese texts.
class CliDriver {
public:
    // A line to type once trigger first shows on standard error (a prompt, or a note such as
    // "SMS code sent"); line() is asked only then.
    struct Answer {
        QString trigger;
        std::function<QString()> line;
    };

    CliDriver(const DevcloudProcess &cloud, const QString &dataDir);

    // Sets one more environment variable of every later run.
    void setEnv(const QString &name, const QString &value) { m_env.insert(name, value); }
    void unsetEnv(const QString &name) { m_env.remove(name); }
    // A command line that runs velmora-cli (e.g. with fewer rights); empty runs it directly.
    void setWrapper(const QStringList &wrapper) { m_wrapper = wrapper; }
    QString dataDir() const { return m_dataDir; }

    // Runs one command. stdinLines are written at once, each answer when its trigger appears;
    // standard input is closed once every answer is given. A run still going after timeoutMs is
    // killed, and "<killed after N ms>" ends its err.
    CliResult run(const QStringList &args, const QStringList &stdinLines = {}, const QList<Answer> &answers = {},
                  int timeoutMs = 90000) const;

private:
    QString m_dataDir;
    QProcessEnvironment m_env;
    QStringList m_wrapper;
};
