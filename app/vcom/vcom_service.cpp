/*
 * Keeps the list of serial mappings, its stored copy and the running bridges in step. Tables keyed
 * by COM name hold each mapping's bridge, status and trace, and one gate shared by the bridges
 * follows the tunnel's state. Changes run as coroutines on this object, so tables may change at
 * every co_await; the methods therefore work on copies and look again after waiting. A bridge is
 * started only after its pair has been ensured or newly made, and its reports come back through
 * _onStatus().
 */
#include "app/vcom/vcom_service.h"

#include "app/base/clock.h"
#include "app/base/detach.h"
#include "app/base/preferences_store.h"
#include "app/tunnel/tunnel_service.h"
#include "app/vcom/com0com.h"
#include "app/vcom/vcom_bridge.h"
#include "app/vcom/vcom_log.h"

#include <QJsonArray>
#include <QJsonDocument>

VcomService::VcomService(PreferencesStore &preferences, Com0com &driver, VcomWorkerLauncher &launcher, Clock &clock,
                         QObject *parent)
    : QObject(parent), _preferences(preferences), _driver(driver), _launcher(launcher), _clock(clock)
{
}

// A destructor cannot await stop(), so bridges are disposed and deleted directly.
VcomService::~VcomService()
{
    disconnect(_tunnelChanged);
    for (VcomBridge *bridge : std::as_const(_bridges)) {
        bridge->dispose();
        delete bridge;
    }
}

void VcomService::setTunnel(TunnelService *tunnel, const QString &interfaceName)
{
    // Without this the previous tunnel service would go on triggering gate updates.
    disconnect(_tunnelChanged);
    _tunnel = tunnel;
    _tunnelInterface = interfaceName;
    if (tunnel)
        _tunnelChanged = connect(tunnel, &TunnelService::changed, this, [this] { _updateGate(); });
    _updateGate();
}

void VcomService::_updateGate()
{
    const bool up = _tunnel && _tunnel->status() == TunnelStatus::connected;
    // The bridges share this one object, so a single call reaches them together.
    _gate->set(up, _tunnelInterface.toStdString());
    // While it is down, look for a tunnel another program (the tunnel command) brought up.
    if (up || !_tunnel) {
        _tunnelLook.reset();
    } else if (!_tunnelLook) {
        // Created only when none exists, so repeated changes while the tunnel is down do not
        // restart the interval. The callback asks the tunnel service only while there are bridges
        // to serve.
        _tunnelLook = _clock.startTimer(kTunnelLookInterval, true, [this] {
            if (_tunnel && !_bridges.isEmpty())
                detach(_tunnel->syncFromNative(), "tunnel adoption");
        });
    }
}

QString VcomService::storageKey(const QString &contextKey)
{
    return QStringLiteral("vcom_mappings_") + contextKey;
}

QCoro::Task<> VcomService::load(QString contextKey)
{
    if (contextKey == _contextKey)
        co_return;
    auto stopping = _stopAll();
    // Old bridges end while _contextKey still names their context. From here on, a key differing
    // after a wait means another load has taken over, and this one gives up without touching its
    // data.
    co_await std::move(stopping);
    _contextKey = contextKey;
    _mappings.clear();
    _statuses.clear();
    _traces.clear();
    _traceUsers.clear();
    _since.clear();
    // Sent with the tables empty, so listeners drop the old context's mappings before the new ones
    // appear.
    Q_EMIT changed();

    const QList<VcomMapping> loaded = _readStored(true);
    if (contextKey != _contextKey)
        co_return; // another load overtook this one
    _mappings = loaded;
    auto refreshing = refreshDriverState();
    co_await std::move(refreshing);
    if (contextKey != _contextKey)
        co_return;
    // A copy, because _mappings may be replaced while the loop waits.
    const QList<VcomMapping> starting = _mappings;
    for (const VcomMapping &mapping : starting) {
        auto ensuring = _ensurePair(mapping);
        co_await std::move(ensuring);
        if (contextKey != _contextKey)
            co_return;
        _startBridge(mapping);
    }
    Q_EMIT changed();
}

QCoro::Task<> VcomService::startBridges()
{
    // Must come first: _ensurePair() and _startBridge() both return at once while this is off.
    _startsBridges = true;
    const QString contextKey = _contextKey;
    const QList<VcomMapping> current = _mappings;
    for (const VcomMapping &mapping : current) {
        if (_bridges.contains(mapping.com))
            continue;
        auto ensuring = _ensurePair(mapping);
        co_await std::move(ensuring);
        // The mapping may have been removed, or the context switched, during the wait; starting it
        // then would leave a bridge without a mapping.
        if (contextKey != _contextKey || !_mappings.contains(mapping))
            co_return;
        _startBridge(mapping);
    }
    Q_EMIT changed();
}

QCoro::Task<> VcomService::_ensurePair(VcomMapping mapping)
{
    // A negative number means the mapping has no pair to restore. Failures of the driver are
    // caught below, so that one lost pair does not keep the callers from going on to the next
    // mapping.
    if (!_startsBridges || _disposed || mapping.pairN < 0)
        co_return;
    try {
        auto restoring = _driver.restorePair(mapping.pairN, mapping.com);
        if (co_await std::move(restoring))
            qCInfo(lcVcom) << "port pair" << mapping.pairN << "of" << mapping.com << "made again";
    } catch (const std::exception &e) {
        // The bridge reports the port it cannot open; the reason goes to the log.
        qCWarning(lcVcom) << "port pair of" << mapping.com << "not made again:" << e.what();
    }
}

// Returns the usable mappings, or an empty list when nothing can be read. keepAside is set on load
// only; reloadStored() leaves the copy under the "_unreadable" key as it is.
QList<VcomMapping> VcomService::_readStored(bool keepAside)
{
    QList<VcomMapping> loaded;
    try {
        const QString stored = _preferences.value(storageKey(_contextKey)).toString();
        // Nothing stored is normal and must not be treated as unreadable text.
        if (stored.isEmpty())
            return loaded;
        const QJsonDocument doc = QJsonDocument::fromJson(stored.toUtf8());
        if (!doc.isArray()) {
            if (keepAside) {
                // Kept aside, so that the next save does not destroy what may still be recovered.
                qCWarning(lcVcom) << "stored serial mappings are not a JSON array; kept aside";
                _preferences.setValue(storageKey(_contextKey) + QStringLiteral("_unreadable"), stored);
            }
            return loaded;
        }
        const QJsonArray array = doc.array();
        bool refused = false;
        for (const QJsonValue &value : array) {
            if (!value.isObject())
                continue;
            VcomMapping mapping = VcomMapping::fromJson(value.toObject());
            // Names become file names and port links: one that is not COM{k} is never used.
            if (!VcomMapping::isComName(mapping.com)) {
                refused = true;
                continue;
            }
            loaded.append(mapping);
        }
        if (refused && keepAside) {
            qCWarning(lcVcom) << "stored serial mappings with a bad COM name skipped; kept aside";
            _preferences.setValue(storageKey(_contextKey) + QStringLiteral("_unreadable"), stored);
        }
    } catch (const std::exception &e) {
        qCWarning(lcVcom) << "serial mappings could not be read:" << e.what();
        // An exception midway gives an empty list, not half of one.
        loaded.clear();
    }
    return loaded;
}

QCoro::Task<> VcomService::reloadStored()
{
    // _reloading turns away a second call that arrives while the first is waiting.
    if (_contextKey.isEmpty() || _reloading || _disposed)
        co_return;
    const QList<VcomMapping> stored = _readStored(false);
    if (stored == _mappings)
        co_return;
    _reloading = true;
    const QList<VcomMapping> previous = _mappings;
    _mappings = stored;
    for (const VcomMapping &old : previous) {
        // contains() compares whole mappings, so an edited one counts as removed and new. If COM5
        // moves from port 4001 to 4002, its bridge is stopped here and the loop below starts
        // another with the new port.
        if (!stored.contains(old)) {
            auto stopping = _stopBridge(old.com);
            co_await std::move(stopping);
        }
    }
    for (const VcomMapping &m : stored) {
        if (!_bridges.contains(m.com)) {
            auto ensuring = _ensurePair(m);
            co_await std::move(ensuring);
        }
        // Does nothing for unchanged mappings, whose bridge is still in the table.
        _startBridge(m);
    }
    _reloading = false;
    Q_EMIT changed();
}

QCoro::Task<> VcomService::refreshDriverState()
{
    _toolMissing = _driver.locatePairctl() ? std::nullopt
                                           : std::optional<QString>(QStringLiteral(QT_TRANSLATE_NOOP(
                                                 "Velmora", "未找到虚拟串口驱动工具，请安装客户端完整版")));
    auto checking = _driver.driverInstalled();
    const bool installed = co_await std::move(checking);
    _driverInstalled = installed;
    Q_EMIT changed();
}

std::optional<VcomBridgeStatus> VcomService::statusOf(const QString &com) const
{
    const auto it = _statuses.constFind(com);
    if (it == _statuses.cend())
        return std::nullopt;
    return *it;
}

QDateTime VcomService::statusSince(const QString &com) const
{
    return _since.value(com);
}

// Returns null without counting when there is no ring. With two viewers the count goes 1, 2; the
// first release leaves 1 and tracing on, the second reaches 0 and turns it off.
std::shared_ptr<trace::ByteTrace> VcomService::acquireTrace(const QString &com)
{
    const std::shared_ptr<trace::ByteTrace> ring = _traces.value(com);
    if (!ring)
        return ring;
    ++_traceUsers[com];
    ring->setEnabled(true);
    return ring;
}

void VcomService::releaseTrace(const QString &com)
{
    // No entry means the mapping was removed in the meantime or nobody acquired the trace, so a
    // late release is harmless to the count.
    const auto it = _traceUsers.find(com);
    if (it == _traceUsers.end())
        return;
    if (--*it > 0)
        return;
    _traceUsers.erase(it);
    if (const std::shared_ptr<trace::ByteTrace> ring = _traces.value(com))
        ring->setEnabled(false);
}

QString VcomService::comPortPath(const QString &com) const
{
    return _driver.comPortPath(com);
}

void VcomService::_startBridge(const VcomMapping &mapping)
{
    // At most one bridge per COM name is entered, so callers may call this for mappings that
    // already run.
    if (_bridges.contains(mapping.com) || _disposed || !_startsBridges)
        return;
    auto *bridge = new VcomBridge(_driver.bridgePortPath(mapping.pairN), mapping.host, mapping.port, _launcher, _clock);
    bridge->setTunnelGate(_gate);
    const QString com = mapping.com;
    // An existing ring is reused with its enabled state, so a viewer holding it goes on seeing
    // bytes after a restart.
    std::shared_ptr<trace::ByteTrace> &ring = _traces[com];
    if (!ring)
        ring = std::make_shared<trace::ByteTrace>();
    bridge->setTrace(ring);
    _bridges.insert(com, bridge);
    _statuses.insert(com, VcomBridgeStatus{QStringLiteral("connecting"), {}, 0, 0});
    _since.insert(com, _clock.now());
    // Connected before start(), so that its first reports are not lost. The bridge pointer is
    // captured to let _onStatus() tell it from a successor under the same COM name.
    _subscriptions.insert(com, connect(bridge, &VcomBridge::status, this,
                                       [this, com, bridge](const VcomBridgeStatus &s) { _onStatus(com, bridge, s); }));
    detach(bridge->start(), "serial bridge start");
}

void VcomService::_onStatus(const QString &com, VcomBridge *bridge, const VcomBridgeStatus &status)
{
    // A report from a bridge that was stopped or replaced must not overwrite the current one's
    // status.
    if (_bridges.value(com) != bridge)
        return;
    const bool wasUp = _statuses.value(com).state == QLatin1String("running");
    const bool isUp = status.state == QLatin1String("running");
    // The time moves only when "running" is entered or left. Going from "connecting" to "error"
    // keeps it, as does a "running" report with new byte counts; "running" to "error" sets it.
    if (wasUp != isUp || !_since.contains(com))
        _since.insert(com, _clock.now());
    _statuses.insert(com, status);
    Q_EMIT changed();
}

QCoro::Task<> VcomService::_stopBridge(QString com)
{
    // Everything is taken out of the tables before the wait, so late reports find no listener and
    // a second stop of the same COM finds no bridge and returns.
    const auto subscription = _subscriptions.take(com);
    disconnect(subscription);
    VcomBridge *bridge = _bridges.take(com);
    _statuses.remove(com);
    _since.remove(com);
    if (!bridge)
        co_return;
    auto stopping = bridge->stop();
    co_await std::move(stopping);
    bridge->dispose();
    // Deletion is left to the event loop, so that any call of the bridge still on the stack can
    // return first.
    bridge->deleteLater();
}

QCoro::Task<> VcomService::_stopAll()
{
    // The keys are copied because _stopBridge() removes entries from _bridges.
    const QStringList coms = _bridges.keys();
    for (const QString &com : coms) {
        auto stopping = _stopBridge(com);
        co_await std::move(stopping);
    }
}

// All refusals come before the driver is asked for anything, so a refused device leaves no pair
// behind. A device may have one mapping only.
QCoro::Task<QString> VcomService::addMapping(SerialDevice device)
{
    if (!device.serial || !device.serial->enabled)
        throw std::runtime_error(QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "该设备的串口服务未开启")).toStdString());
    const SerialLink link = *device.serial;
    if (!link.attachable)
        throw std::runtime_error(
            (link.reason.isEmpty() ? QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "该设备不支持虚拟串口")) : link.reason)
                .toStdString());
    for (const VcomMapping &m : std::as_const(_mappings)) {
        if (m.deviceId == device.id)
            throw std::runtime_error(
                QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "该设备已添加过虚拟串口")).toStdString());
    }
    auto picking = _driver.pickFreeCom();
    const QString com = co_await std::move(picking);
    auto installing = _driver.installPair(com);
    const Com0comPair pair = co_await std::move(installing);

    VcomMapping mapping;
    mapping.deviceId = device.id;
    mapping.deviceName = device.name;
    mapping.sn = device.sn;
    mapping.com = pair.com;
    mapping.pairN = pair.n;
    mapping.host = device.overlayIp;
    mapping.port = link.port;
    mapping.frame = link.frameLabel();
    QList<VcomMapping> next = _mappings;
    next.append(mapping);
    const QList<VcomMapping> previous = _mappings;
    // _save() writes _mappings, so the new list must be in place first; previous allows the step
    // back.
    _mappings = next;
    // The exception is carried out of the handler because co_await is not allowed inside a catch
    // block, and the undo has to wait for the driver.
    std::exception_ptr unsaved;
    try {
        _save();
    } catch (...) {
        unsaved = std::current_exception();
    }
    if (unsaved) {
        // Not stored: take the pair away again rather than leave one nobody knows of.
        _mappings = previous;
        // A failing undo is only logged, so the caller gets the error of the save itself.
        try {
            auto undo = _driver.removePair(pair.n);
            co_await std::move(undo);
        } catch (const std::exception &e) {
            qCWarning(lcVcom) << "pair of an unsaved mapping not removed:" << e.what();
        }
        std::rethrow_exception(unsaved);
    }
    // Installing a pair has just succeeded, which shows the driver is present without another
    // query.
    _driverInstalled = true;
    _startBridge(mapping);
    Q_EMIT changed();
    co_return mapping.com;
}

QCoro::Task<> VcomService::removeMapping(QString com)
{
    std::optional<VcomMapping> found;
    for (const VcomMapping &m : std::as_const(_mappings)) {
        if (m.com == com) {
            found = m;
            break;
        }
    }
    // The bridge goes first, so that it no longer uses the port when the pair is removed.
    auto stopping = _stopBridge(com);
    co_await std::move(stopping);
    // Held until the end: even if the driver cannot remove the pair, the mapping is dropped and
    // the list saved before the caller learns of it.
    std::exception_ptr failure;
    if (found && found->pairN >= 0) {
        try {
            auto removing = _driver.removePair(found->pairN);
            co_await std::move(removing);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // Built from the present list rather than one taken before the waits, so a mapping added
    // meanwhile is kept.
    QList<VcomMapping> next;
    for (const VcomMapping &m : std::as_const(_mappings)) {
        if (m.com != com)
            next.append(m);
    }
    _mappings = next;
    _save();
    // A viewer may still hold the ring through its shared pointer; only the service's reference
    // and count go.
    _traces.remove(com);
    _traceUsers.remove(com);
    Q_EMIT changed();
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> VcomService::restart(QString com)
{
    for (const VcomMapping &m : std::as_const(_mappings)) {
        if (m.com != com)
            continue;
        // Copied because m refers into _mappings, which may change during the waits. The loop
        // never advances after them, as both paths return.
        const VcomMapping mapping = m;
        auto stopping = _stopBridge(com);
        co_await std::move(stopping);
        auto ensuring = _ensurePair(mapping);
        co_await std::move(ensuring);
        // Removed or edited while waiting: the old settings must not be started again.
        if (!_mappings.contains(mapping))
            co_return;
        _startBridge(mapping);
        Q_EMIT changed();
        co_return;
    }
}

void VcomService::_save()
{
    // Without a context there is no key to store under, so changes stay in memory and the call
    // counts as a success.
    if (_contextKey.isEmpty())
        return;
    QJsonArray array;
    for (const VcomMapping &m : std::as_const(_mappings))
        array.append(m.toJson());
    // The whole list is written each time and replaces the stored one.
    _preferences.setValue(storageKey(_contextKey),
                          QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact)));
}

void VcomService::dispose()
{
    // Set before stopping, so that coroutines still waiting can no longer start a bridge or
    // restore a pair when they resume.
    _disposed = true;
    detach(_stopAll(), "serial bridges stop");
}
