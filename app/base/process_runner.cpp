#include "app/base/process_runner.h"

#include "app/base/signal_wait.h"

#include <QProcess>

#include <memory>

using namespace ProcessRun;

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
