/*
 * Starts a new process for each run, then polls in one loop: read both streams, look for triggers,
 * write the answers. The environment is filled in the constructor, so cloud must already be
 * listening then, and a base URL that changes later does not reach this driver.
 */
#include "tests/support/cli_driver.h"

#include "tests/support/devcloud_process.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QSet>

CliDriver::CliDriver(const DevcloudProcess &cloud, const QString &dataDir)
    : m_dataDir(dataDir), m_env(QProcessEnvironment::systemEnvironment())
{
    m_env.insert(QStringLiteral("VELMORA_CLOUD_URL"), cloud.baseUrl());
    m_env.insert(QStringLiteral("VELMORA_CA_FILE"), cloud.caFile());
    m_env.insert(QStringLiteral("VELMORA_DATA_DIR"), dataDir);
    m_env.insert(QStringLiteral("VELMORA_LOCALE"), QStringLiteral("zh_CN"));
}

CliResult CliDriver::run(const QStringList &args, const QStringList &stdinLines, const QList<Answer> &answers,
                         int timeoutMs) const
{
    const QString program = QStringLiteral(VELMORA_BINARY_DIR "/cli/velmora-cli");
    QProcess p;
    p.setProcessEnvironment(m_env);
    // With the wrapper {"w", "-x"}, w is started with -x, the CLI's path and then args.
    if (m_wrapper.isEmpty())
        p.start(program, args);
    else
        p.start(m_wrapper.first(), m_wrapper.mid(1) + QStringList{program} + args);
    CliResult r;
    if (!p.waitForStarted(10000))
        return r;
    for (const QString &line : stdinLines)
        p.write(line.toUtf8() + '\n');
    QSet<int> answered;
    bool closed = false;
    const QDeadlineTimer deadline(timeoutMs);
    while (p.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        // With no answers this holds on the first pass (0 == 0), so a command that reads to end of
        // input can finish.
        if (!closed && answered.size() == answers.size()) {
            p.closeWriteChannel();
            closed = true;
        }
        p.waitForReadyRead(100);
        r.out += QString::fromUtf8(p.readAllStandardOutput());
        r.err += QString::fromUtf8(p.readAllStandardError());
        // Searches all of err so far, so a prompt that arrives in two reads still matches; the
        // index set keeps it from being answered again on the next pass.
        for (int i = 0; i < answers.size(); ++i) {
            if (!answered.contains(i) && r.err.contains(answers.at(i).trigger)) {
                answered.insert(i);
                p.write(answers.at(i).line().toUtf8() + '\n');
            }
        }
    }
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(5000);
        r.err += QStringLiteral("\n<killed after %1 ms>").arg(timeoutMs);
    }
    // Collects what arrived after the loop's last read.
    r.out += QString::fromUtf8(p.readAllStandardOutput());
    r.err += QString::fromUtf8(p.readAllStandardError());
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return r;
}
