#pragma once

#include "app/vcom/bridge_worker.h"
#include "app/vcom/serial_device.h"
#include "app/vcom/vcom_bridge_status.h"
#include "app/vcom/vcom_mapping.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

#include <optional>

class Clock;
class ClockTimer;
class Com0com;
class TunnelService;
class PreferencesStore;
class VcomBridge;
class VcomWorkerLauncher;

// The user's virtual COM mappings of the signed-in context: stored per context, one port pair and
// one bridge per mapping, the latest status of each. Emits changed() after every change.
class VcomService : public QObject {
    Q_OBJECT
public:
    VcomService(PreferencesStore &preferences, Com0com &driver, VcomWorkerLauncher &launcher, Clock &clock,
                QObject *parent = nullptr);
    ~VcomService() override;

    static constexpr std::chrono::milliseconds kTunnelLookInterval{3000};

    static QString storageKey(const QString &contextKey);

    // Switches to the mappings of contextKey (nothing when it is the current one): the old
    // context's bridges are stopped first, then the new mappings read and their bridges started.
    QCoro::Task<> load(QString contextKey);
    QCoro::Task<> refreshDriverState();
    std::optional<VcomBridgeStatus> statusOf(const QString &com) const;
    // When the mapping's link last went up (state "running") or down; invalid when unknown.
    QDateTime statusSince(const QString &com) const;
    // Makes a pair for the device's serial service and starts its bridge; the COM name.
    QCoro::Task<QString> addMapping(SerialDevice device);
    QCoro::Task<> removeMapping(QString com);
    QCoro::Task<> restart(QString com);
    void dispose();
    // Bridges dial only while tunnel is connected (and the kernel routes their gateway through its
    // interface interfaceName); without a tunnel service they never dial.
    void setTunnel(TunnelService *tunnel, const QString &interfaceName);

    // Off: mappings are read and changed but no bridge runs in this process (one-shot commands).
    void setStartsBridges(bool starts) { _startsBridges = starts; }
    // Turns bridges on and starts those of the mappings loaded (making missing pairs again).
    QCoro::Task<> startBridges();
    // Takes up mappings another process stored meanwhile: bridges of new ones start, bridges of
    // removed ones stop.
    QCoro::Task<> reloadStored();

    QString contextKey() const { return _contextKey; }
    QList<VcomMapping> mappings() const { return _mappings; }
    bool driverInstalled() const { return _driverInstalled; }
    std::optional<QString> toolMissingMessage() const { return _toolMissing; }
    // The trace of com's bytes (off by default): each viewer that wants it turns it on with
    // acquireTrace() and gives it back with releaseTrace(); it is on while anyone holds it. The ring
    // lives as long as the mapping and across its bridge's restarts. None for a COM without a
    // mapping, or in a process that hosts no bridges.
    std::shared_ptr<trace::ByteTrace> acquireTrace(const QString &com);
    void releaseTrace(const QString &com);
    std::shared_ptr<trace::ByteTrace> traceOf(const QString &com) const { return _traces.value(com); }

    // What serial software opens for com on this machine.
    QString comPortPath(const QString &com) const;

Q_SIGNALS:
    void changed();

private:
    void _startBridge(const VcomMapping &mapping);
    QCoro::Task<> _stopBridge(QString com);
    QCoro::Task<> _stopAll();
    void _save();
    QList<VcomMapping> _readStored(bool keepAside);
    void _onStatus(const QString &com, VcomBridge *bridge, const VcomBridgeStatus &status);
    void _updateGate();
    // Makes the pair of mapping again when it is gone (its keeper ended, the machine restarted).
    QCoro::Task<> _ensurePair(VcomMapping mapping);

    PreferencesStore &_preferences;
    Com0com &_driver;
    VcomWorkerLauncher &_launcher;
    Clock &_clock;
    QString _contextKey;
    QList<VcomMapping> _mappings;
    QHash<QString, VcomBridge *> _bridges;
    QHash<QString, QMetaObject::Connection> _subscriptions;
    QHash<QString, VcomBridgeStatus> _statuses;
    QHash<QString, QDateTime> _since;
    QHash<QString, std::shared_ptr<trace::ByteTrace>> _traces;
    QHash<QString, int> _traceUsers;
    std::shared_ptr<bridge::TunnelGate> _gate = std::make_shared<bridge::TunnelGate>();
    QPointer<TunnelService> _tunnel;
    QString _tunnelInterface;
    QMetaObject::Connection _tunnelChanged;
    std::unique_ptr<ClockTimer> _tunnelLook;
    bool _driverInstalled = false;
    std::optional<QString> _toolMissing;
    bool _disposed = false;
    bool _startsBridges = true;
    bool _reloading = false;
};
