#pragma once

#include "app/vcom/bridge_worker.h"
#include "app/vcom/vcom_bridge_status.h"
#include "app/vcom/vcom_waiters.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <memory>

class Clock;
class ClockTimer;
class VcomWorkerHandle;
class VcomWorkerLauncher;

namespace vcom_detail {
class OwnerInbox;
}

// The owner side of one serial bridge: starts its worker, passes the worker's reports on as
// status(), stops it (killing it when it has not said "stopped" within 2 seconds) and disposes of
// it. Lives on the UI thread; the worker is reached only through its command channel.
class VcomBridge : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kKillDelay{2000};

    VcomBridge(QString portPath, QString host, int port, VcomWorkerLauncher &launcher, Clock &clock,
               QObject *parent = nullptr);
    ~VcomBridge() override;

    QString portPath() const { return _portPath; }
    QString host() const { return _host; }
    int port() const { return _port; }

    // What tells the worker whether it may dial (see bridge::TunnelGate); without one it never does.
    void setTunnelGate(std::shared_ptr<const bridge::TunnelGate> gate) { _gate = std::move(gate); }
    // The ring the worker appends each chunk to while it is on; given before start().
    void setTrace(std::shared_ptr<trace::ByteTrace> ring) { _trace = std::move(ring); }

    // Starts the worker. Does nothing when disposed or running; while a start is under way it
    // completes together with that one.
    QCoro::Task<> start();
    // Asks the worker to stop; completes once a start under way has finished. A worker that has not
    // reported "stopped" 2 seconds later is killed.
    QCoro::Task<> stop();
    // Final: stops listening, kills the worker at once and closes the status stream.
    void dispose();

    VcomBridgeStatus lastStatus() const { return _last; }
    bool isRunning() const { return _running; }
    bool isDisposed() const { return _disposed; }
    bool isStarting() const { return _starting; }

    // Stores status as the last one and delivers it unless the stream is closed.
    void _emit(const VcomBridgeStatus &status);
    void _closeReceivePort();

Q_SIGNALS:
    // Every status the worker reports (and a start failure).
    void status(const VcomBridgeStatus &status);

private:
    friend class vcom_detail::OwnerInbox;
    QCoro::Task<> _doStart();
    void _onChannel(std::shared_ptr<bridge::Commands> commands);
    void _onReport(const bridge::Report &report);
    void _forgetWorker();

    const QString _portPath;
    const QString _host;
    const int _port;
    VcomWorkerLauncher &_launcher;
    Clock &_clock;

    std::unique_ptr<VcomWorkerHandle> _worker;
    std::shared_ptr<vcom_detail::OwnerInbox> _inbox;
    std::shared_ptr<bridge::Commands> _commands;
    std::shared_ptr<const bridge::TunnelGate> _gate;
    std::shared_ptr<trace::ByteTrace> _trace;
    VcomBridgeStatus _last;
    std::unique_ptr<ClockTimer> _killTimer;
    VcomWaiters _startWaiters;
    bool _starting = false;
    bool _running = false;
    bool _stopRequested = false;
    bool _disposed = false;
    bool _streamClosed = false;
};
