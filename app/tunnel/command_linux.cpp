#include "app/tunnel/linux_command.h"

#include <QProcess>

LinuxCommand LinuxCommand::run(const QString &program, const QStringList &args, const QByteArray &input, int timeoutMs)
{
    LinuxCommand result;
    QProcess p;
    p.setProgram(program);
    p.setArguments(args);
    p.start();
    if (!p.waitForStarted(timeoutMs)) {
        result.err = p.errorString().toUtf8();
        return result;
    }
    if (!input.isEmpty())
        p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(1000);
        result.err = "timed out";
        return result;
    }
    result.out = p.readAllStandardOutput();
    result.err = p.readAllStandardError();
    result.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return result;
}

QString LinuxCommand::describe(const QString &program, const QStringList &args) const
{
    return QStringLiteral("%1 %2 -> %3: %4")
        .arg(program, args.join(QLatin1Char(' ')))
        .arg(exitCode)
        .arg(QString::fromUtf8(err).trimmed());
}
