/*
 * Controls one worker from the owner's thread. start launches it with a fresh inbox; the worker
 * then posts its command channel and its reports through that inbox, which queues them to the
 * owner's thread. stop asks over the channel and sets a kill timer as a fallback, and a "stopped"
 * report cancels that timer and clears the state. Closing the inbox cuts off a worker's later
 * messages, so each start and each ending does it.
 */
#include "app/vcom/vcom_bridge.h"

#include "app/base/clock.h"
#include "app/vcom/vcom_worker_launcher.h"

#include <QMetaObject>
#include <QPointer>

#include <mutex>

namespace vcom_detail {

// The owner's receiver of one worker's messages. The worker posts from its thread; the messages
// are handled on the bridge's thread, and not at all once the receiver is closed.
class OwnerInbox final : public bridge::Outbox {
public:
    explicit OwnerInbox(VcomBridge *bridge) : _context(new QObject), _bridge(bridge) {}
    ~OwnerInbox() override { close(); }

    void postChannel(std::shared_ptr<bridge::Commands> commands) override
    {
        post([commands = std::move(commands)](VcomBridge *bridge) { bridge->_onChannel(commands); });
    }
    void postReport(bridge::Report report) override
    {
        post([report = std::move(report)](VcomBridge *bridge) { bridge->_onReport(report); });
    }

    // Runs on the bridge's thread. Messages already queued are dropped with the context object.
    void close()
    {
        QObject *context = nullptr;
        {
            // Detaches under the lock but deletes outside it. A post that runs later finds no
            // context and does nothing, and a second close deletes a null pointer, which is
            // harmless.
            std::lock_guard lock(_mutex);
            context = _context;
            _context = nullptr;
            _bridge = nullptr;
        }
        delete context;
    }

private:
    template <typename F> void post(F deliver)
    {
        // Held until the message is queued, so close cannot delete the context between the check
        // and invokeMethod.
        std::lock_guard lock(_mutex);
        if (!_context)
            return;
        QPointer<VcomBridge> bridge(_bridge);
        QMetaObject::invokeMethod(
            _context,
            [bridge, deliver = std::move(deliver)] {
                if (bridge)
                    deliver(bridge.data());
            },
            Qt::QueuedConnection);
    }

    std::mutex _mutex;
    QObject *_context;
    VcomBridge *_bridge;
};

} // namespace vcom_detail

VcomBridge::VcomBridge(QString portPath, QString host, int port, VcomWorkerLauncher &launcher, Clock &clock,
                       QObject *parent)
    : QObject(parent), _portPath(std::move(portPath)), _host(std::move(host)), _port(port), _launcher(launcher),
      _clock(clock)
{
}

VcomBridge::~VcomBridge()
{
    if (!_disposed)
        dispose();
}

QCoro::Task<> VcomBridge::start()
{
    if (_disposed || _running)
        co_return;
    // A second caller waits for the start under way instead of launching another worker.
    if (_starting) {
        co_await _startWaiters.wait();
        co_return;
    }
    _starting = true;
    auto starting = _doStart();
    co_await std::move(starting);
    _starting = false;
    _startWaiters.resumeAll();
}

QCoro::Task<> VcomBridge::_doStart()
{
    _stopRequested = false;
    // Drops the previous worker's inbox first, so its late reports cannot be mistaken for the new
    // worker's.
    _closeReceivePort();
    _inbox = std::make_shared<vcom_detail::OwnerInbox>(this);
    bridge::Args args{
        _inbox, std::make_shared<bridge::Commands>(), _portPath.toStdString(), _host.toStdString(), _port, _gate,
        _trace};
    std::unique_ptr<VcomWorkerHandle> worker;
    QString failure;
    try {
        auto launching = _launcher.launch(std::move(args));
        worker = co_await std::move(launching);
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
        if (failure.isEmpty())
            failure = QStringLiteral("unknown");
    }
    if (!worker) {
        _running = false;
        _forgetWorker();
        _closeReceivePort();
        _emit({QStringLiteral("error"), QStringLiteral("启动失败：%1").arg(failure), 0, 0});
        co_return;
    }
    // stop or dispose may have run while the launch was awaited. The new worker is then killed
    // here and never stored in _worker.
    if (_stopRequested || _disposed) {
        worker->kill();
        _forgetWorker();
        _running = false;
        _closeReceivePort();
        co_return;
    }
    _worker = std::move(worker);
    _running = true;
}

QCoro::Task<> VcomBridge::stop()
{
    _stopRequested = true;
    // The channel is given up after one "stop", so calling stop again does not send a second one.
    if (_commands) {
        _commands->send("stop");
        _commands.reset();
    }
    // After this wait _worker is normally empty, since _doStart has killed the worker itself on
    // seeing _stopRequested.
    if (_starting) {
        co_await _startWaiters.wait();
    }
    if (!_worker) {
        _running = false;
        _closeReceivePort();
        co_return;
    }
    _killTimer.reset();
    VcomWorkerHandle *current = _worker.get();
    _killTimer = _clock.startTimer(kKillDelay, false, [this, current] {
        // Guards against a timer that outlives its worker: if another has taken its place, or none
        // is left, nothing is killed.
        if (_worker.get() != current)
            return;
        _worker->kill();
        _forgetWorker();
        _running = false;
        _closeReceivePort();
    });
}

// Unlike stop, it waits for nothing. A launch still under way sees _disposed when it resumes and
// kills its worker.
void VcomBridge::dispose()
{
    _disposed = true;
    _stopRequested = true;
    _killTimer.reset();
    if (_commands) {
        _commands->send("stop");
        _commands.reset();
    }
    if (_worker) {
        _worker->kill();
        _worker.reset();
    }
    _running = false;
    _closeReceivePort();
    _streamClosed = true;
}

void VcomBridge::_emit(const VcomBridgeStatus &status)
{
    _last = status;
    if (!_streamClosed)
        Q_EMIT this->status(status);
}

void VcomBridge::_closeReceivePort()
{
    if (_inbox) {
        _inbox->close();
        _inbox.reset();
    }
}

void VcomBridge::_forgetWorker()
{
    _worker.reset();
    _commands.reset();
}

void VcomBridge::_onChannel(std::shared_ptr<bridge::Commands> commands)
{
    if (_disposed)
        return;
    _commands = std::move(commands);
    // When stop came before the channel did, it had nothing to send on, so the request is passed
    // on now.
    if (_stopRequested)
        _commands->send("stop");
}

void VcomBridge::_onReport(const bridge::Report &report)
{
    if (_disposed)
        return;
    VcomBridgeStatus next;
    next.state = QString::fromStdString(report.state);
    next.detail = QString::fromStdString(report.detail);
    // A negative counter means the report carries no new value. With a last rx of 120, a report of
    // rx -1 and tx 64 gives 120 and 64.
    next.rx = report.rx >= 0 ? report.rx : _last.rx;
    next.tx = report.tx >= 0 ? report.tx : _last.tx;
    // Emitted before the clean-up below, so a directly connected listener still sees isRunning()
    // as true when it receives "stopped".
    _emit(next);
    if (next.state == QLatin1String("stopped")) {
        _killTimer.reset();
        _forgetWorker();
        _running = false;
        _closeReceivePort();
    }
}
