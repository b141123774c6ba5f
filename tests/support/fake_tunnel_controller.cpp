/*
 * Plays a tunnel controller from scripted fields. Each operation records its call before it
 * applies scripted failures or delays, so failed attempts are counted too. The current stage text
 * is shared: starting, stopping and emitting change it, and reading the stage falls back to it
 * once the queued texts are used up. The slot class below hands such a controller to a factory
 * while the test keeps a plain pointer to it.
 */
#include "tests/support/fake_tunnel_controller.h"

#include <stdexcept>

QCoro::Task<> FakeTunnelController::initialize(QString tunnelName)
{
    calls.append(QStringLiteral("initialize"));
    initializedNames.append(tunnelName);
    if (initializeFails)
        throw std::runtime_error("controller could not be initialized");
    co_return;
}

QCoro::Task<> FakeTunnelController::startVpn(QString serverAddress, QString wgQuickConfig,
                                             QString providerBundleIdentifier)
{
    calls.append(QStringLiteral("startVpn"));
    // The number of earlier starts is this attempt's index: with results {nullopt, "busy"} the
    // first start is accepted, the second throws "busy" and the third is accepted.
    const qsizetype attempt = starts.size();
    starts.append(StartCall{serverAddress, wgQuickConfig, providerBundleIdentifier});
    if (attempt < startResults.size() && startResults.at(attempt))
        throw std::runtime_error(startResults.at(attempt)->toStdString());
    // Without a clock the delay is skipped.
    if (startDelay.count() > 0 && m_clock)
        co_await m_clock->sleep(startDelay);
    if (stageOnStart)
        emitStage(*stageOnStart);
}

QCoro::Task<> FakeTunnelController::stopVpn()
{
    calls.append(QStringLiteral("stopVpn"));
    if (failStops > 0) {
        --failStops;
        throw std::runtime_error("stop failed");
    }
    if (stopStops) {
        // Leftover queued texts would otherwise be reported by stage() after the stop.
        stageQueue.clear();
        if (emitOnStop)
            emitStage(QStringLiteral("disconnected"));
        else
            stageText = QStringLiteral("disconnected");
    }
    co_return;
}

QCoro::Task<QString> FakeTunnelController::stage()
{
    calls.append(QStringLiteral("stage"));
    ++stageReads;
    if (stageDelay.count() > 0 && m_clock)
        co_await m_clock->sleep(stageDelay);
    // A failing read leaves the queue alone: with one failure and "connecting" queued, the first
    // read throws and the second returns "connecting".
    if (failStageReads > 0) {
        --failStageReads;
        if (stageFailureText && stageFailureIsUserError)
            throw TunnelUserError(stageFailureText->toStdString());
        if (stageFailureText)
            throw std::runtime_error(stageFailureText->toStdString());
        throw std::runtime_error("stage unreadable");
    }
    if (!stageQueue.isEmpty())
        co_return stageQueue.takeFirst();
    // A copy: g++ 12 moves from a member named in co_return, which would empty the script.
    QString current = stageText;
    co_return current;
}

void FakeTunnelController::emitStage(const QString &stage)
{
    // Set before the signal, so a slot that reads the stage text sees the new value.
    stageText = stage;
    Q_EMIT stageChanged(stage);
}

void FakeTunnelController::emitStageError(const QString &error)
{
    Q_EMIT stageError(error);
}

FakeTunnelControllerSlot::FakeTunnelControllerSlot(Clock *clock)
    : m_pending(std::make_shared<std::unique_ptr<FakeTunnelController>>(std::make_unique<FakeTunnelController>(clock)))
{
    controller = m_pending->get();
}

std::function<std::unique_ptr<TunnelController>()> FakeTunnelControllerSlot::factory()
{
    // The pending controller is shared because std::function needs a copyable callable and
    // unique_ptr is not. The captured slot must outlive the returned function, which updates its
    // fields.
    return [this, pending = m_pending]() -> std::unique_ptr<TunnelController> {
        ++created;
        if (*pending)
            return std::move(*pending);
        // A second creation gets a fresh controller that reports a stopped tunnel.
        auto fresh = std::make_unique<FakeTunnelController>();
        // From here the test's pointer follows the new controller, which has no clock and so never
        // waits on delays.
        controller = fresh.get();
        return fresh;
    };
}

QCoro::Task<std::optional<QDateTime>> FakeTunnelController::upSince()
{
    calls.append(QStringLiteral("upSince"));
    if (failUpSince)
        throw std::runtime_error("up time unreadable");
    // A copy, as in stage(): the script keeps its value.
    const std::optional<QDateTime> since = upSinceTime;
    co_return since;
}
