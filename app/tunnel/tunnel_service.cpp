/*
 * Takes one tunnel through its statuses. A connect is a chain of coroutine steps (reset, start,
 * stage report, handshake, connected), and a disconnect or a stage signal may change the status
 * while a step is suspended, so the steps test the object and the status again after waiting.
 * Stages come from the controller, handshakes from the probe and time from the given clock. Once
 * connected, a periodic check and a network watch keep the status current. A stage that cannot be
 * read leads to unknown, not to disconnected. Status changes go through _set, which also drops the
 * timers the new status has no use for.
 */
#include "app/tunnel/tunnel_service.h"

#include "app/base/one_shot.h"

#include <QLoggingCategory>

#include "shared/wg_config_text.h"
#include <exception>
#include <utility>

namespace {

Q_LOGGING_CATEGORY(lcTunnelService, "velmora.tunnel")

const QString kDeniedMessage = QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "VPN 权限未授予，请允许后重试"));
const QString kNotStartedMessage = QStringLiteral("VPN 未授予权限或未启动成功，请允许后重试");
const QString kStageUnreadableMessage = QStringLiteral("无法读取 VPN 状态，请重试");
const QString kStageTimeoutMessage = QStringLiteral("连接超时：未收到网关的隧道建立确认");
const QString kNoHandshakeMessage = QStringLiteral(
    QT_TRANSLATE_NOOP("Velmora", "未收到网关响应，连接未建立。请检查网络，或查看安全软件、防火墙是否拦截了沃岚通。"));
// Ends in a newline because summaryOf's line is appended to it.
const QString kStartFailedMessage = QStringLiteral("隧道启动失败，请重试；仍失败请联系管理员\n");
const QString kStopIncompleteMessage =
    QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "断开没有完成：隧道服务仍在运行，内网路由还在。请再点一次断开；仍"
                                                "不行请在右下角托盘图标上右键选「退出沃岚通」，会强制断开。"));
const QString kStopUnconfirmedMessage = QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "无法确认 VPN 已断开，请重试"));
const QString kEndedMessage = QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "隧道已意外断开，请重新连接。"));
// Unreadable stage reads in a row after which a stop is no longer waited for: the service is
// not there (or refuses us), and waiting longer shows nothing new.
constexpr int kUnreadableStopPolls = 4;

QString tunnelName()
{
    return QString::fromLatin1(TunnelService::kTunnelName);
}

// This user's tunnel is not running (another user's may be).
bool isStopped(const std::optional<TunnelStage> &stage)
{
    // An empty optional equals none of these, so a stage that could not be read does not count as
    // stopped.
    return stage == TunnelStage::disconnected || stage == TunnelStage::noConnection || stage == TunnelStage::otherUser;
}

// The trimmed value of the first "key = value" line whose key matches, case-insensitively.
QString valueOf(const QString &confText, const QString &key)
{
    const QStringList lines = confText.split(u'\n');
    for (const QString &line : lines) {
        // Only the first equals sign splits the line, so the Base64 padding at the end of a key
        // stays part of the value and of its length.
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        if (line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).trimmed();
    }
    return {};
}

// What a failed start shows about the configuration: never the key itself, only whether it
// has the length of a WireGuard key.
QString summaryOf(const QString &confText)
{
    // 32 bytes make 44 Base64 characters. A missing key has length 0 and is shown as abnormal; a
    // wrong key of the right length still shows as normal.
    const QString key = valueOf(confText, QStringLiteral("PrivateKey"));
    const QString keyState = key.size() == 44 ? QStringLiteral("正常") : QStringLiteral("异常(%1字符)").arg(key.size());
    // One arg call fills all the places in a single pass, so a "%1" inside a configuration value
    // is not taken for a place to fill.
    return QStringLiteral("地址 %1 · 网关 %2 · DNS %3 · MTU %4 · 私钥%5")
        .arg(valueOf(confText, QStringLiteral("Address")), valueOf(confText, QStringLiteral("Endpoint")),
             valueOf(confText, QStringLiteral("DNS")), valueOf(confText, QStringLiteral("MTU")), keyState);
}

// When the controller says the running tunnel came up; nullopt when it cannot tell.
QCoro::Task<std::optional<QDateTime>> upSinceOf(TunnelController *controller)
{
    try {
        auto asking = controller->upSince();
        const std::optional<QDateTime> since = co_await std::move(asking);
        co_return since;
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
}

// A refusal is known by its wording alone, case-sensitively. Both the retry of a start and the
// missing-permission message depend on these texts, so a controller that words it differently is
// treated as an ordinary failure.
bool isRefusal(const QString &message)
{
    return message.contains(QLatin1String("Permissions are not given")) || message.contains(QLatin1String("denied"));
}

// Why a stage could not be read, for the person: a controller's own text where it has one (the
// service is not running, and how to start it), the missing-permission text for a refusal.
QString unreadableReason(const std::exception &e)
{
    // Tested first, so a controller's own text is shown as it is even when it contains "denied".
    if (dynamic_cast<const TunnelUserError *>(&e))
        return QString::fromUtf8(e.what());
    if (isRefusal(QString::fromUtf8(e.what())))
        return kDeniedMessage;
    return kStageUnreadableMessage;
}

} // namespace

QString tunnelStatusName(TunnelStatus status)
{
    switch (status) {
    case TunnelStatus::disconnected:
        return QStringLiteral("disconnected");
    case TunnelStatus::connecting:
        return QStringLiteral("connecting");
    case TunnelStatus::connected:
        return QStringLiteral("connected");
    case TunnelStatus::disconnecting:
        return QStringLiteral("disconnecting");
    case TunnelStatus::error:
        return QStringLiteral("error");
    case TunnelStatus::unknown:
        return QStringLiteral("unknown");
    }
    return {};
}

// The state behind the service. Probe and clock are held by reference and must outlive it; the
// watcher is a guarded pointer and may be absent or go away earlier.
struct TunnelService::Private {
    ControllerFactory factory;
    TunnelProbe &probe;
    Clock &clock;
    QPointer<ConnectivityWatcher> watcher;

    std::unique_ptr<TunnelController> controller;
    // Belongs to the present controller: cleared when one is created and set only after its
    // initialize has succeeded.
    bool initialized = false;

    // Connections of either the connect's watch or the snapshot watch; each of the two drops the
    // old list before it adds its own.
    QList<QMetaObject::Connection> stageWatch;
    std::optional<OneShot<bool>> stageWait; // set while a connect waits for the stage report
    // Set once startVpn has succeeded; until then a report of a stopped tunnel is not held against
    // the running connect.
    bool startReturned = false;

    std::unique_ptr<ClockTimer> pollTimer;
    std::unique_ptr<ClockTimer> recoveryTimer;
    QMetaObject::Connection connectivity;
    // The last network kind seen, "none" included, so that a return from "none" is noticed as a
    // change.
    std::optional<QString> lastKind;
    // Held across the waits of a check, so that a timer tick meanwhile does not begin a second
    // one.
    bool checking = false;
    std::optional<QString> unreadable; // why the last stage read failed; nullopt when it worked
    bool startAttempted = false;       // the running connect asked the controller for a start

    QString name;
    quint64 connects = 0;        // numbers each connect
    bool connectRunning = false; // a connect is under way, whatever the status shows
};

TunnelService::TunnelService(ControllerFactory factory, TunnelProbe &probe, Clock &clock, ConnectivityWatcher *watcher,
                             QObject *parent)
    : QObject(parent), d(new Private{std::move(factory), probe, clock, watcher})
{
}

TunnelService::~TunnelService()
{
    dispose();
}

std::chrono::milliseconds TunnelService::uptime() const
{
    if (m_status != TunnelStatus::connected || !m_connectedAt)
        return std::chrono::milliseconds{0};
    // A clock set back would give a negative span: connected at 12:00:10 and read at 12:00:05 is
    // -5000 ms, shown as 0.
    return std::chrono::milliseconds{std::max<qint64>(0, m_connectedAt->msecsTo(d->clock.now()))};
}

QString TunnelService::connectionName() const
{
    return d->name;
}

// Leaving connected ends the recovery timer, the network watch and the stale mark together, so
// none of them can act on a tunnel that is no longer shown as up. The fields that go with a
// status, such as m_lastError and m_connectedAt, are the caller's to set beforehand, since
// listeners read them during the signal.
void TunnelService::_set(TunnelStatus status)
{
    m_status = status;
    if (status != TunnelStatus::connected) {
        // While the state cannot be read the check goes on, to see it again.
        if (status != TunnelStatus::unknown)
            d->pollTimer.reset();
        d->recoveryTimer.reset();
        QObject::disconnect(d->connectivity);
        d->lastKind.reset();
        m_stale = false;
    }
    // Listeners run here and may call back into the service, so the cleanup is done first. The
    // test that follows compares m_status with the argument because a listener may already have
    // set another status.
    Q_EMIT changed();
    // A disconnect that overtakes a connect wakes its stage wait; the connect then sees that the
    // status has left connecting and gives way.
    if (status != TunnelStatus::connecting && d->stageWait && m_status == status)
        d->stageWait->complete(false);
}

void TunnelService::_setError(const QString &message)
{
    m_lastError = message;
    _set(TunnelStatus::error);
}

// Reports that the tunnel's state cannot be read. m_connectedAt is kept on purpose: if the tunnel
// proves to be still up, syncFromNative can go on counting from it. The same reason twice in a row
// gives no second signal, or each failed poll would announce itself.
void TunnelService::_setUnknown(const QString &reason)
{
    const bool same = m_status == TunnelStatus::unknown && m_lastError == reason;
    m_lastError = reason;
    m_otherUser = false;
    // Only another read can end this status, so a check is started even when coming from a
    // disconnect, which has dropped its timer. Without a controller there is nothing to ask.
    if (!d->pollTimer && d->controller)
        _startPeriodicCheck();
    if (!same)
        _set(TunnelStatus::unknown);
}

// Ends a tunnel that stopped without a disconnect from here. m_otherUser must be up to date before
// the call: when another user's tunnel has taken over, no end reason is put in m_lastError.
void TunnelService::_setEnded()
{
    m_connectedAt.reset();
    if (!m_otherUser) {
        const std::optional<QString> reason = d->controller ? d->controller->endReason() : std::nullopt;
        m_lastError = reason.value_or(kEndedMessage);
    }
    _set(TunnelStatus::disconnected);
}

// Reads the stage once and records in d->unreadable why that failed, or clears it when it worked.
// Callers dereference d->unreadable when they get no stage, so a path that yields none has to set
// a reason. After a failed read m_otherUser keeps its last value.
QCoro::Task<std::optional<TunnelStage>> TunnelService::_readStage(TunnelController *controller)
{
    // The service may be destroyed while the coroutine is suspended. The guarded pointer lives in
    // the coroutine's frame, so it can be tested afterwards, and members may be touched only once
    // it has been.
    QPointer<TunnelService> self(this);
    std::optional<TunnelStage> stage;
    std::optional<QString> why;
    try {
        const QString text = co_await controller->stage();
        stage = tunnelStageFromText(text);
        if (stage == TunnelStage::unknown) {
            stage.reset();
            why = kStageUnreadableMessage;
        }
    } catch (const std::exception &e) {
        if (self)
            qCDebug(lcTunnelService, "tunnel stage unreadable: %s", e.what());
        why = unreadableReason(e);
    }
    if (!self)
        co_return std::nullopt;
    d->unreadable = why;
    if (stage)
        m_otherUser = stage == TunnelStage::otherUser;
    co_return stage;
}

// Creates the controller on first use and keeps it from then on. If initialize throws, the
// controller stays but counts as uninitialized, so the next call tries again. A connect asks for a
// fresh initialize each time, other callers only for the first. A null result means that the
// service itself is gone.
QCoro::Task<TunnelController *> TunnelService::_ensureController(bool initializeAgain)
{
    if (!d->controller) {
        d->controller = d->factory();
        d->initialized = false;
    }
    TunnelController *controller = d->controller.get();
    if (!d->initialized || initializeAgain) {
        QPointer<TunnelService> self(this);
        co_await controller->initialize(tunnelName());
        if (!self)
            co_return nullptr;
        d->initialized = true;
    }
    co_return controller;
}

void TunnelService::_cancelStageWatch()
{
    for (const auto &c : std::as_const(d->stageWatch))
        QObject::disconnect(c);
    d->stageWatch.clear();
}

// Follows the stages of a tunnel started from here. During a connect it answers the stage wait;
// the connections stay afterwards and report the end of the tunnel.
void TunnelService::_watchStage()
{
    _cancelStageWatch();
    TunnelController *controller = d->controller.get();
    d->stageWatch.append(
        QObject::connect(controller, &TunnelController::stageChanged, this, [this](const QString &text) {
            const std::optional<TunnelStage> stage = tunnelStageFromText(text);
            // Taken before any signal goes out: a listener or the ending connect may reset
            // d->stageWait while this handler runs.
            std::optional<OneShot<bool>> wait = d->stageWait;
            if (stage == TunnelStage::connected) {
                if (wait)
                    wait->complete(true);
            } else if (stage == TunnelStage::denied) {
                m_lastError = kDeniedMessage;
                m_connectedAt.reset();
                // While the connect waits for its stage the status is left alone: completing the
                // wait with false leads to _fail, which stops what was started before it shows the
                // error.
                if (m_status == TunnelStatus::connected)
                    _set(TunnelStatus::error);
                else
                    Q_EMIT changed();
                if (wait)
                    wait->complete(false);
            } else if ((stage == TunnelStage::disconnected || stage == TunnelStage::otherUser) && d->startReturned) {
                // Reached only after startVpn has succeeded; an earlier report can still describe
                // the state before the start.
                m_otherUser = stage == TunnelStage::otherUser;
                // An open wait means the start came to nothing. Once it is answered, this branch
                // is passed over and the same stage counts as the end of a running tunnel.
                if (wait && !wait->done()) {
                    m_lastError = kNotStartedMessage;
                    Q_EMIT changed();
                    wait->complete(false);
                }
                if (m_status == TunnelStatus::connected || m_status == TunnelStatus::unknown)
                    _setEnded();
            }
        }));
    d->stageWatch.append(QObject::connect(controller, &TunnelController::stageError, this, [this](const QString &) {
        // A tunnel that was up may still be: nothing is known of it now.
        if (m_status == TunnelStatus::connected) {
            _setUnknown(kStageUnreadableMessage);
            return;
        }
        // The reason is stored before the wait is completed, because the connect then calls _fail
        // without a message and so keeps this one.
        std::optional<OneShot<bool>> wait = d->stageWait;
        m_connectedAt.reset();
        _setError(kStageUnreadableMessage);
        if (wait)
            wait->complete(false);
    }));
}

// The watch for a tunnel that was found running rather than started here. No connect is waiting,
// so it only notices that the tunnel has ended or can no longer be read.
void TunnelService::_watchSnapshots()
{
    _cancelStageWatch();
    TunnelController *controller = d->controller.get();
    d->stageWatch.append(
        QObject::connect(controller, &TunnelController::stageChanged, this, [this](const QString &text) {
            const std::optional<TunnelStage> stage = tunnelStageFromText(text);
            if (isStopped(stage) && (m_status == TunnelStatus::connected || m_status == TunnelStatus::unknown)) {
                m_otherUser = stage == TunnelStage::otherUser;
                _setEnded();
            }
        }));
    d->stageWatch.append(QObject::connect(controller, &TunnelController::stageError, this, [this](const QString &) {
        if (m_status == TunnelStatus::connected)
            _setUnknown(kStageUnreadableMessage);
    }));
}

// Clears what an earlier run left behind, so that the start meets no old tunnel. The order
// matters: the tunnel is stopped before its service entry is removed. Exceptions from the
// controller pass to _connect.
QCoro::Task<> TunnelService::_resetNativeTunnel()
{
    // Dropped first, or the stop below could be reported as the unexpected end of a tunnel.
    _cancelStageWatch();
    QPointer<TunnelService> self(this);
    TunnelController *controller = d->controller.get();
    // A stage that cannot be read stops the connect with its reason (the service is not
    // running, say): nothing was started, nothing is stopped.
    const QString stage = co_await controller->stage();
    if (!self)
        co_return;
    m_otherUser = tunnelStageFromText(stage) == TunnelStage::otherUser;
    // Another user's tunnel counts as stopped here and so is left running.
    if (!isStopped(tunnelStageFromText(stage))) {
        co_await controller->stopVpn();
        if (!self)
            co_return;
    }
    co_await d->probe.removeStoppedService(tunnelName());
    if (!self)
        co_return;
    co_await d->probe.sweepTempConfigs();
}

// Stops what this connect started and tells whether it is confirmed down; with nothing started
// that is true at once. A stop that is not confirmed gets one more full round. The temporary
// configurations are swept in either case.
QCoro::Task<bool> TunnelService::_abort()
{
    QPointer<TunnelService> self(this);
    bool stopped = true;
    // Before a start was asked for there is nothing of this connect's to stop.
    if (d->controller && d->startAttempted) {
        // Confirmed like any other stop: a tunnel that stays up must not be reported as gone.
        stopped = co_await _stopAndConfirm();
        if (self && !stopped)
            stopped = co_await _stopAndConfirm();
    }
    if (!self)
        co_return false;
    m_stopUnconfirmed = !stopped;
    co_await d->probe.sweepTempConfigs();
    co_return stopped;
}

// Ends a failed connect: stops the tunnel, then shows the error. Without a message m_lastError
// stays as the stage watch or the step left it. The result is false throughout, so a step can
// return it as its own end.
QCoro::Task<bool> TunnelService::_fail(std::optional<QString> message)
{
    QPointer<TunnelService> self(this);
    if (message)
        m_lastError = *message;
    m_connectedAt.reset();
    // Before the stop, so that the stages it causes are not taken for new events and do not
    // replace the message.
    _cancelStageWatch();
    const bool stopped = co_await _abort();
    if (!self)
        co_return false;
    if (!stopped && d->unreadable) {
        // What the failed connect started may still run: nothing is known of it.
        _setUnknown(*d->unreadable);
        co_return false;
    }
    // Replaces the original reason: a tunnel that still runs is what the person has to act on.
    if (!stopped)
        m_lastError = kStopIncompleteMessage;
    _set(TunnelStatus::error);
    co_return false;
}

QCoro::Task<bool> TunnelService::connect(QString confText, QString name)
{
    // One connect at a time, whatever the status shows: a stage error can report error while the
    // connect that caused it still runs, and that one must end (and stop what it started) first.
    if (d->connectRunning || m_status == TunnelStatus::connecting || m_status == TunnelStatus::disconnecting)
        co_return false;
    d->connectRunning = true;
    d->startAttempted = false;
    d->name = name;
    // Cleared so that _awaitStageReport can tell by m_lastError whether this connect already has a
    // reason of its own.
    m_lastError.reset();
    const quint64 mine = ++d->connects;
    _set(TunnelStatus::connecting);

    QPointer<TunnelService> self(this);
    auto connecting = _connect(std::move(confText));
    const bool ok = co_await std::move(connecting);
    if (self) {
        // Cleared only after _connect has returned, cleanup included. A disconnect may show
        // disconnected earlier, and a new connect is refused until then.
        d->connectRunning = false;
        if (d->connects == mine)
            d->stageWait.reset();
    }
    co_return ok;
}

// Runs the steps in order and turns what they throw into one message. A step returns nullopt to go
// on, or the result with which the whole connect ends.
QCoro::Task<bool> TunnelService::_connect(QString confText)
{
    QPointer<TunnelService> self(this);
    std::optional<QString> shown; // a failure's own text for the person, when it has one
    try {
        auto resetting = _resetForStart();
        // The condition asks whether there is a value, not what it is: a step that returns false
        // ends the connect here just as true would.
        if (const Step end = co_await std::move(resetting))
            co_return *end;
        auto starting = _start(confText);
        if (const Step end = co_await std::move(starting))
            co_return *end;
        auto reporting = _awaitStageReport();
        if (const Step end = co_await std::move(reporting))
            co_return *end;
        auto shaking = _awaitHandshake();
        if (const Step end = co_await std::move(shaking))
            co_return *end;
        auto finishing = _becomeConnected();
        co_return co_await std::move(finishing);
    } catch (const TunnelUserError &e) {
        if (!self)
            co_return false;
        qCDebug(lcTunnelService, "tunnel connect failed: %s", e.what());
        shown = QString::fromUtf8(e.what());
    } catch (const std::exception &e) {
        if (!self)
            co_return false;
        qCDebug(lcTunnelService, "tunnel connect failed: %s", e.what());
        // Texts of other exceptions go to the log only; a refusal gets its message, the rest the
        // general failure with the configuration summary.
        if (isRefusal(QString::fromUtf8(e.what())))
            shown = kDeniedMessage;
    }
    // A disconnect in the meantime owns the status and has done the stopping; a failure reported
    // now would overwrite its result.
    if (!self || m_status == TunnelStatus::disconnecting || m_status == TunnelStatus::disconnected)
        co_return false;
    // The language forbids co_await inside a catch handler, so the handlers only note the text and
    // the cleanup is awaited here.
    const std::optional<QString> message = shown ? *shown : kStartFailedMessage + summaryOf(confText);
    auto failing = _fail(message);
    co_return co_await std::move(failing);
}

// Runs before any start was asked for, so a failure in it makes _abort stop nothing.
QCoro::Task<TunnelService::Step> TunnelService::_resetForStart()
{
    QPointer<TunnelService> self(this);
    co_await _ensureController(true);
    if (!self || _overtaken())
        co_return false;
    co_await _resetNativeTunnel();
    if (!self || _overtaken())
        co_return false;
    co_return std::nullopt;
}

QCoro::Task<TunnelService::Step> TunnelService::_start(QString confText)
{
    QPointer<TunnelService> self(this);
    // No section, key or command beyond what a configuration of ours holds reaches the controller.
    WgConfigText::checkStructure(confText);
    const QString endpoint = valueOf(confText, QStringLiteral("Endpoint"));
    // Created, like the watch below, before startVpn is called: the connected report may arrive
    // before that call returns and would otherwise be lost, leaving the connect to time out.
    d->stageWait.emplace();
    d->startReturned = false;
    _watchStage();

    bool started = false;
    for (int attempt = 1; attempt <= kStartAttempts && !started; ++attempt) {
        if (_overtaken())
            co_return false;
        bool refused = false;
        // Set before the call, since a start that throws may still have brought something up that
        // _abort has to stop.
        d->startAttempted = true;
        try {
            co_await d->controller->startVpn(endpoint, confText, QString::fromLatin1(kAppIdentifier));
            started = true;
        } catch (const std::exception &e) {
            // Only a refusal is worth another try, as the permission may be given in the meantime;
            // anything else goes to _connect at once.
            if (!isRefusal(QString::fromUtf8(e.what())))
                throw;
            refused = true;
        }
        if (!self)
            co_return false;
        // No pause after the last attempt, as nothing follows it but the failure.
        if (refused && attempt < kStartAttempts) {
            co_await d->clock.sleep(kStartRetryDelay);
            if (!self)
                co_return false;
        }
    }
    if (started && m_status == TunnelStatus::disconnected) {
        // A stop that finished while the start was still running saw no tunnel to stop; the one
        // just started must not outlive it, and must be confirmed down like any other.
        const bool stopped = co_await _abort();
        // The status is tested again after the stop, so an error is shown only if nothing else has
        // changed it during that wait.
        if (self && !stopped && m_status == TunnelStatus::disconnected) {
            m_lastError = kStopIncompleteMessage;
            _set(TunnelStatus::error);
        }
        co_return false;
    }
    if (!started) {
        const std::optional<QString> message = kDeniedMessage;
        auto failing = _fail(message);
        co_return co_await std::move(failing);
    }
    d->startReturned = true;
    co_return std::nullopt;
}

// Waits for the stage watch to answer. True means connected, false means the watch or a status
// change ended the wait, and no value means that the time ran out.
QCoro::Task<TunnelService::Step> TunnelService::_awaitStageReport()
{
    QPointer<TunnelService> self(this);
    co_await d->probe.describeService(tunnelName(), QString::fromUtf8(kServiceDescription));
    if (!self)
        co_return false;
    OneShot<bool> stageWait = *d->stageWait;
    auto stageAnswer = stageWait.wait(d->clock, kStageWait);
    const std::optional<bool> answer = co_await std::move(stageAnswer);
    // Tested before the status: a cancelled wait comes from dispose, after which neither an error
    // may be shown nor a stop begun.
    if (stageWait.cancelled())
        co_return false;
    if (!self || m_status == TunnelStatus::disconnecting || m_status == TunnelStatus::disconnected)
        co_return false;
    if (answer != true) {
        // A timeout gives its own message only when no earlier report left one; a false answer
        // keeps the reason stored by whoever completed the wait.
        if (!answer && !m_lastError)
            m_lastError = kStageTimeoutMessage;
        auto failing = _fail(std::nullopt);
        co_return co_await std::move(failing);
    }
    co_return std::nullopt;
}

// A connected stage does not prove that the gateway answers, so the connect succeeds only once a
// peer's handshake is seen. The reset stopped any earlier tunnel of this user first.
QCoro::Task<TunnelService::Step> TunnelService::_awaitHandshake()
{
    QPointer<TunnelService> self(this);
    bool handshake = false;
    const QDateTime deadline = d->clock.now().addMSecs(std::chrono::milliseconds(kHandshakeWait).count());
    // The deadline is tested only before a read, so a handshake found by a read already under way
    // still counts. A disconnect or a stage error ends the loop early by moving the status away
    // from connecting.
    while (d->clock.now() < deadline && m_status == TunnelStatus::connecting) {
        const std::optional<QDateTime> seen = co_await d->probe.lastHandshake();
        if (!self)
            co_return false;
        if (seen) {
            handshake = true;
            break;
        }
        co_await d->clock.sleep(kHandshakePoll);
        if (!self)
            co_return false;
    }
    if (m_status == TunnelStatus::disconnecting || m_status == TunnelStatus::disconnected)
        co_return false;
    if (!handshake || m_status != TunnelStatus::connecting) {
        // A failure the stage watch already reported keeps its message.
        std::optional<QString> message;
        if (m_status != TunnelStatus::error)
            message = kNoHandshakeMessage;
        auto failing = _fail(message);
        co_return co_await std::move(failing);
    }
    co_return std::nullopt;
}

// The sweep waits until here because the start is over and its configuration files are no longer
// needed. It is also the last suspension: after the check below nothing is awaited until the
// status is connected.
QCoro::Task<bool> TunnelService::_becomeConnected()
{
    QPointer<TunnelService> self(this);
    co_await d->probe.sweepTempConfigs();
    if (!self || _overtaken())
        co_return false;
    // Set before the status, so that listeners of the change read a valid uptime.
    m_connectedAt = d->clock.now();
    m_stopUnconfirmed = false;
    _set(TunnelStatus::connected);
    _startConnectivityWatch();
    _startPeriodicCheck();
    co_return true;
}

// Asks for a stop and polls until the stage shows it. On false, d->unreadable tells the callers
// which case it is: set when the last read failed, empty when the tunnel was seen still up.
QCoro::Task<bool> TunnelService::_stopAndConfirm()
{
    QPointer<TunnelService> self(this);
    TunnelController *controller = d->controller.get();
    try {
        // A failing stop request is not decisive, since the tunnel may be down all the same; the
        // polls settle it.
        co_await controller->stopVpn();
    } catch (const std::exception &) {
    }
    int unreadable = 0;
    for (int i = 0; i < kStopPolls; ++i) {
        if (!self)
            co_return false;
        const std::optional<TunnelStage> stage = co_await _readStage(controller);
        if (!self)
            co_return false;
        if (isStopped(stage))
            co_return true;
        // Counts failures in a row: failed, failed, up, failed gives 1, 2, 0, 1, and the polling
        // goes on. The fourth failure in a row ends it.
        unreadable = d->unreadable ? unreadable + 1 : 0;
        if (unreadable >= kUnreadableStopPolls)
            co_return false;
        if (i + 1 < kStopPolls)
            co_await d->clock.sleep(kStopPollInterval);
    }
    co_return false;
}

QCoro::Task<> TunnelService::disconnect()
{
    // Dropped first, or the stage reports of the intended stop would be shown as an unexpected
    // end.
    _cancelStageWatch();
    if (!d->controller) {
        qCDebug(lcTunnelService) << "disconnect: no tunnel controller, nothing to stop";
        _set(TunnelStatus::disconnected);
        co_return;
    }
    qCDebug(lcTunnelService) << "disconnect: stopping the tunnel and confirming its stop";
    QPointer<TunnelService> self(this);
    // Also wakes a connect that waits for its stage; it finds the status changed and returns
    // without reporting a failure.
    _set(TunnelStatus::disconnecting);
    bool stopped = co_await _stopAndConfirm();
    if (!self)
        co_return;
    if (!stopped) {
        // The second round sends the stop request again as well, rather than just polling longer.
        stopped = co_await _stopAndConfirm();
        if (!self)
            co_return;
    }
    m_stopUnconfirmed = !stopped;
    if (stopped) {
        // Reset only when the outcome is known. In the unknown case below the start time stays, as
        // the tunnel may be read as up again.
        m_connectedAt.reset();
        m_lastError.reset();
        _set(TunnelStatus::disconnected);
    } else if (d->unreadable) {
        // Not known to be down, nor still up: the tunnel's state is what cannot be read.
        _setUnknown(*d->unreadable);
    } else {
        m_connectedAt.reset();
        _setError(kStopIncompleteMessage);
    }
}

// Makes sure that no tunnel of this user runs, and returns true only when that is confirmed.
// Unlike disconnect it creates a controller if there is none and reads the stage first, so a
// tunnel that is already down is not sent a stop. There is one round of polling, not two.
QCoro::Task<bool> TunnelService::disconnectForSwitch()
{
    _cancelStageWatch();
    QPointer<TunnelService> self(this);
    bool stopped = false;
    // Cleared because preparing the controller may fail before any stage is read, and an old
    // reason must not pass for a result of this call.
    d->unreadable.reset();
    try {
        TunnelController *controller = co_await _ensureController(false);
        if (!self)
            co_return false;
        stopped = isStopped(co_await _readStage(controller));
        if (!self)
            co_return false;
        // A stage that cannot be read gets no stop request; the call ends in unknown with the
        // reason.
        if (!stopped && !d->unreadable) {
            _set(TunnelStatus::disconnecting);
            try {
                co_await controller->stopVpn();
            } catch (const std::exception &e) {
                if (self)
                    qCDebug(lcTunnelService, "tunnel stop failed: %s", e.what());
            }
            int unreadable = 0;
            for (int i = 0; i < kStopPolls && !stopped && unreadable < kUnreadableStopPolls; ++i) {
                if (!self)
                    co_return false;
                stopped = isStopped(co_await _readStage(controller));
                if (!self)
                    co_return false;
                unreadable = d->unreadable ? unreadable + 1 : 0;
                if (!stopped && i + 1 < kStopPolls && unreadable < kUnreadableStopPolls)
                    co_await d->clock.sleep(kStopPollInterval);
            }
        }
    } catch (const std::exception &e) {
        if (!self)
            co_return false;
        qCDebug(lcTunnelService, "tunnel stop check failed: %s", e.what());
        d->unreadable = unreadableReason(e);
        stopped = false;
    }
    if (!self)
        co_return false;
    m_stopUnconfirmed = !stopped;
    if (!stopped) {
        if (d->unreadable)
            _setUnknown(*d->unreadable);
        else
            _setError(kStopUnconfirmedMessage);
        co_return false;
    }
    m_connectedAt.reset();
    m_lastError.reset();
    _set(TunnelStatus::disconnected);
    co_return true;
}

// Brings the status in line with what the controller reports, and takes over a tunnel that is
// already running. It acts only while disconnected or unknown, and tests that again after each
// wait, since a connect may have begun meanwhile.
QCoro::Task<> TunnelService::syncFromNative()
{
    if (m_status != TunnelStatus::disconnected && m_status != TunnelStatus::unknown)
        co_return;
    QPointer<TunnelService> self(this);
    // Declared before the try: g++ 12 mishandles a frame variable first constructed after a
    // co_await that throws.
    std::optional<QDateTime> since;
    std::optional<TunnelStage> stage;
    TunnelController *controller = nullptr;
    try {
        controller = co_await _ensureController(false);
    } catch (const std::exception &e) {
        if (self && (m_status == TunnelStatus::disconnected || m_status == TunnelStatus::unknown)) {
            qCDebug(lcTunnelService, "tunnel controller unavailable: %s", e.what());
            _setUnknown(unreadableReason(e));
        }
        co_return;
    }
    if (!self)
        co_return;
    stage = co_await _readStage(controller);
    if (!self || (m_status != TunnelStatus::disconnected && m_status != TunnelStatus::unknown))
        co_return;
    if (!stage) {
        // Cannot ask: never "disconnected", whatever this program believed before.
        _setUnknown(*d->unreadable);
        co_return;
    }
    if (isStopped(stage)) {
        // Why the service ended a tunnel is news for whoever looks next.
        const std::optional<QString> ended = controller->endReason();
        // While disconnected, an end reason is announced only if no error text is held yet, so
        // repeated calls do not signal the same news again. From unknown the change is always
        // made, and without an end reason it clears the old text.
        if (m_status == TunnelStatus::unknown || (ended && !m_lastError)) {
            m_lastError = ended;
            m_connectedAt.reset();
            m_stopUnconfirmed = false;
            _set(TunnelStatus::disconnected);
        } else if (m_otherUser) {
            Q_EMIT changed();
        }
        co_return;
    }
    // A stage between stopped and connected changes nothing; a later read will settle it.
    if (stage != TunnelStage::connected)
        co_return;
    // The uptime counts from when the tunnel came up, not from when this program found it.
    auto asking = upSinceOf(controller);
    since = co_await std::move(asking);
    if (!self || (m_status != TunnelStatus::disconnected && m_status != TunnelStatus::unknown))
        co_return;
    // The controller's time wins, then a time kept from before, then now. Connected since 10:00,
    // unreadable at 10:30 and read again at 10:31 without a controller time, the uptime still
    // counts from 10:00.
    if (since || !m_connectedAt)
        m_connectedAt = since ? *since : d->clock.now();
    m_lastError.reset();
    _set(TunnelStatus::connected);
    // The handlers ignore a stop while the status is disconnected, so they are connected only now.
    // The second read catches a stop that fell between the first read and this point.
    _watchSnapshots();
    // The snapshot stream opens with the stage as it is now.
    stage = co_await _readStage(controller);
    if (!self || m_status != TunnelStatus::connected)
        co_return;
    if (!stage) {
        _setUnknown(*d->unreadable);
        co_return;
    }
    if (isStopped(stage)) {
        _setEnded();
        co_return;
    }
    _startConnectivityWatch();
    _startPeriodicCheck();
    // "Connected" only with what the handshake says, from the first moment on: the check
    // runs now, not 5 seconds later (a one-shot command would never see it otherwise).
    co_await _checkNativeTunnel();
}

void TunnelService::_startPeriodicCheck()
{
    // The lambda does not wait for the check to finish; a tick that comes while one is still
    // running is turned away by d->checking.
    d->pollTimer = d->clock.startTimer(kCheckInterval, true, [this] { _checkNativeTunnel(); });
}

QCoro::Task<> TunnelService::_checkNativeTunnel()
{
    if (d->checking || !d->controller)
        co_return;
    if (m_status == TunnelStatus::unknown) {
        // Read again the state that could not be read; adopting it again if it is up.
        d->checking = true;
        QPointer<TunnelService> self(this);
        // syncFromNative ends by calling this method again; with checking set, that inner call
        // returns at once and the handshake is judged on the next tick.
        co_await syncFromNative();
        if (self)
            d->checking = false;
        co_return;
    }
    if (m_status != TunnelStatus::connected)
        co_return;
    QPointer<TunnelService> self(this);
    d->checking = true;
    const std::optional<TunnelStage> stage = co_await _readStage(d->controller.get());
    if (!self)
        co_return;
    // Tested again because a disconnect or the stage watch may have changed the status during the
    // read.
    if (m_status == TunnelStatus::connected) {
        if (!stage) {
            _setUnknown(*d->unreadable);
        } else if (isStopped(stage)) {
            _setEnded();
        } else {
            const std::optional<QDateTime> handshake = co_await d->probe.lastHandshake();
            if (self && m_status == TunnelStatus::connected) {
                const QDateTime now = d->clock.now();
                // No handshake at all counts as stale, an age of exactly kStaleAfter does not. A
                // handshake time ahead of the clock gives a negative age and counts as fresh.
                const bool stale =
                    !handshake || handshake->msecsTo(now) > std::chrono::milliseconds(kStaleAfter).count();
                if (stale != m_stale) {
                    m_stale = stale;
                    Q_EMIT changed();
                }
            }
        }
    }
    if (self)
        d->checking = false;
}

void TunnelService::_startConnectivityWatch()
{
    // Removes the connection of an earlier call, or one network change would be handled twice.
    QObject::disconnect(d->connectivity);
    d->lastKind.reset();
    if (!d->watcher)
        return;
    d->watcher->start();
    d->lastKind = d->watcher->currentKind();
    d->connectivity = QObject::connect(d->watcher.data(), &ConnectivityWatcher::kindChanged, this,
                                       [this](const QString &kind) { _onKindChanged(kind); });
}

// Decides whether a network change calls for an early check. The new kind is stored even when the
// method then returns, so after a loss ("none") the same network coming back differs from the
// stored kind and starts the delay, while the loss itself does not.
void TunnelService::_onKindChanged(const QString &kind)
{
    if (m_status != TunnelStatus::connected)
        return;
    const std::optional<QString> previous = std::exchange(d->lastKind, kind);
    if (!previous || *previous == kind || kind == QLatin1String("none"))
        return;
    // Assigning replaces a delay still running, so several changes in quick succession lead to one
    // check after the last of them.
    d->recoveryTimer = d->clock.startTimer(kRecoveryDelay, false, [this] {
        // Asked again when the delay ends, since the network or the tunnel may have gone in
        // between.
        if (m_status == TunnelStatus::connected && d->lastKind != QStringLiteral("none"))
            _checkNativeTunnel();
    });
}

// Releases watches, timers and the pending stage wait, but neither stops the tunnel nor changes
// the status: a running tunnel stays up and can be taken over later by syncFromNative. The
// destructor calls it too, so it has to bear being run twice.
void TunnelService::dispose()
{
    _cancelStageWatch();
    d->pollTimer.reset();
    d->recoveryTimer.reset();
    QObject::disconnect(d->connectivity);
    if (d->stageWait)
        d->stageWait->cancel();
}
