/*
 * Runs a program while the caller waits and folds its ending into one exit code and two texts. A
 * timeout or a failed start leaves exitCode at -1 and puts the reason into err, where describe()
 * picks it up.
 */
#include "tunneld/command_linux.h"

#include "shared/process_run.h"

LinuxCommand LinuxCommand::run(const QString &program, const QStringList &args, const QByteArray &input, int timeoutMs)
{
    ProcessRequest request{program, args, input, std::chrono::milliseconds(timeoutMs)};
    const ProcessResult ran = runProcessBlocking(request);
    LinuxCommand result;
    result.out = ran.out;
    result.err = ran.err;
    // Any other ending keeps -1 along with whatever the program printed.
    if (ran.end == ProcessResult::End::exited)
        result.exitCode = ran.exitCode;
    else if (ran.end == ProcessResult::End::timedOut)
        result.err = "timed out";
    else if (ran.end == ProcessResult::End::failedToStart)
        result.err = ran.error.toUtf8();
    return result;
}

QString LinuxCommand::describe(const QString &program, const QStringList &args) const
{
    return QStringLiteral("%1 %2 -> %3: %4")
        .arg(program, args.join(QLatin1Char(' ')))
        .arg(exitCode)
        .arg(QString::fromUtf8(err).trimmed());
}
