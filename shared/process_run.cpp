#include "shared/process_run.h"

#include <QProcess>

void ProcessRun::takeOutput(QProcess &process, ProcessResult &result)
{
    result.out += process.readAllStandardOutput();
    result.err += process.readAllStandardError();
}

void ProcessRun::takeExit(QProcess &process, ProcessResult &result)
{
    takeOutput(process, result);
    if (process.exitStatus() == QProcess::NormalExit) {
        result.end = ProcessResult::End::exited;
        result.exitCode = process.exitCode();
    } else {
        result.end = ProcessResult::End::crashed;
        result.error = process.errorString();
    }
}

void ProcessRun::prepare(QProcess &process, const ProcessRequest &request)
{
    process.setProgram(request.program);
    process.setArguments(request.arguments);
    process.setInputChannelMode(QProcess::ManagedInputChannel);
}

QString ProcessResult::describe(const ProcessRequest &request) const
{
    QString how;
    switch (end) {
    case End::exited:
        how = QString::number(exitCode);
        break;
    case End::crashed:
        how = QStringLiteral("crashed");
        break;
    case End::failedToStart:
        how = QStringLiteral("did not start (%1)").arg(error);
        break;
    case End::timedOut:
        how = QStringLiteral("timed out");
        break;
    case End::cancelled:
        how = QStringLiteral("cancelled");
        break;
    }
    return QStringLiteral("%1 %2 -> %3: %4")
        .arg(request.program, request.arguments.join(QLatin1Char(' ')), how, QString::fromUtf8(err).trimmed());
}

ProcessResult runProcessBlocking(const ProcessRequest &request)
{
    ProcessResult result;
    QProcess process;
    ProcessRun::prepare(process, request);
    process.start();
    if (!process.waitForStarted(int(request.deadline.count()))) {
        result.end = ProcessResult::End::failedToStart;
        result.error = process.errorString();
        return result;
    }
    if (!request.input.isEmpty())
        process.write(request.input);
    process.closeWriteChannel();
    if (!process.waitForFinished(int(request.deadline.count()))) {
        ProcessRun::takeOutput(process, result);
        process.kill();
        process.waitForFinished(int(ProcessRun::kKillGrace.count()));
        ProcessRun::takeOutput(process, result);
        result.end = ProcessResult::End::timedOut;
        result.error = QStringLiteral("killed after %1 ms").arg(request.deadline.count());
        return result;
    }
    ProcessRun::takeExit(process, result);
    return result;
}
