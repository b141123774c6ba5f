#include "app/base/process_runner.h"

#include "app/base/signal_wait.h"

#include <QProcess>

#include <memory>

namespace {

constexpr std::chrono::milliseconds kKillGrace{2000};

void takeOutput(QProcess &process, ProcessResult &result)
{
    result.out += process.readAllStandardOutput();
    result.err += process.readAllStandardError();
}

void takeExit(QProcess &process, ProcessResult &result)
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

void prepare(QProcess &process, const ProcessRequest &request)
{
    process.setProgram(request.program);
    process.setArguments(request.arguments);
    process.setInputChannelMode(QProcess::ManagedInputChannel);
}

} // namespace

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

QCoro::Task<ProcessResult> SystemProcessRunner::run(ProcessRequest request)
{
    ProcessResult result;
    // Owned here; a process still running when this coroutine ends is killed by its destructor.
    auto process = std::make_unique<QProcess>();
    prepare(*process, request);
    QProcess *p = process.get();
    // Connected before the start so that neither a quick exit nor a failed start is missed.
    SignalAwaiter finished(p, &QProcess::finished, request.deadline);
    bool failedToStart = false;
    QObject::connect(p, &QProcess::errorOccurred, p, [&failedToStart](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            failedToStart = true;
    });
    p->start();
    if (!p->waitForStarted(int(request.deadline.count())) || failedToStart) {
        result.end = ProcessResult::End::failedToStart;
        result.error = p->errorString();
        co_return result;
    }
    if (!request.input.isEmpty())
        p->write(request.input);
    p->closeWriteChannel();

    const WaitEnd end = co_await finished;
    if (end == WaitEnd::signalled) {
        takeExit(*p, result);
        co_return result;
    }
    if (end == WaitEnd::senderGone) {
        result.end = ProcessResult::End::cancelled;
        co_return result;
    }
    takeOutput(*p, result);
    p->kill();
    SignalAwaiter killed(p, &QProcess::finished, kKillGrace);
    co_await killed;
    takeOutput(*p, result);
    result.end = ProcessResult::End::timedOut;
    result.error = QStringLiteral("killed after %1 ms").arg(request.deadline.count());
    co_return result;
}

ProcessResult SystemProcessRunner::runBlocking(const ProcessRequest &request)
{
    ProcessResult result;
    QProcess process;
    prepare(process, request);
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
        takeOutput(process, result);
        process.kill();
        process.waitForFinished(int(kKillGrace.count()));
        takeOutput(process, result);
        result.end = ProcessResult::End::timedOut;
        result.error = QStringLiteral("killed after %1 ms").arg(request.deadline.count());
        return result;
    }
    takeExit(process, result);
    return result;
}
