/*
 * Runs one program as a coroutine that suspends first for the start and then for the end, so the
 * calling thread stays free during both. Failure to start and a missed deadline are thrown,
 * whereas a non-zero exit code is an ordinary result.
 */
#include "app/vcom/vcom_process.h"

#include <QCoro/QCoroProcess>
#include <QProcess>

#include <memory>

QCoro::Task<VcomProcessResult> QProcessVcomRunner::run(QString program, QStringList arguments,
                                                       std::chrono::milliseconds deadline)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::SeparateChannels);
    // A program that reads its input gets end of file at once instead of waiting.
    process->setStandardInputFile(QProcess::nullDevice());
#ifdef Q_OS_WIN
    process->setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments *args) {
        args->flags |= 0x08000000; // CREATE_NO_WINDOW
    });
#endif
    auto coProcess = qCoro(process.get());
    auto started = coProcess.start(program, arguments);
    const bool ok = co_await std::move(started);
    if (!ok)
        throw VcomProcessError(QStringLiteral("%1: %2").arg(program, process->errorString()).toStdString());
    // The deadline counts from here, after the start has succeeded.
    auto finished = coProcess.waitForFinished(deadline);
    const bool ended = co_await std::move(finished);
    if (!ended) {
        process->kill();
        // This wait blocks the thread for up to a second, to let the killed process end before its
        // QProcess is destroyed.
        process->waitForFinished(1000);
        throw VcomProcessError(QStringLiteral("%1 did not finish in time").arg(program).toStdString());
    }
    VcomProcessResult result;
    // exitCode() means nothing after a crash, so -1 stands for it.
    result.exitCode = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
    result.output = process->readAllStandardOutput();
    co_return result;
}
