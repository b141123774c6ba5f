#pragma once

#include "app/base/clock.h"
#include "app/tunnel/connectivity_watcher.h"
#include "app/tunnel/tunnel_controller.h"
#include "app/tunnel/tunnel_probe.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// unknown: the tunnel's state could not be read (no service to ask, refused, an unreadable answer);
// lastError() says why. Nothing is known then, a stop least of all.
enum class TunnelStatus { disconnected, connecting, connected, disconnecting, error, unknown };

// "disconnected", "connecting", ... as written in status reports.
QString tunnelStatusName(TunnelStatus status);

// The one app-wide controller of the WireGuard tunnel. It drives a TunnelController and confirms
// what it says with a TunnelProbe: a tunnel counts as up only after a handshake was seen, and as
// down only after the controller reports it stopped. Emits changed() after every change of status,
// lastError or the stale flag.
class TunnelService : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kTunnelName = "VelmoraTunnel";
    static constexpr const char *kAppIdentifier = "com.kestrow.velmora.vpn";
    static constexpr const char *kServiceDescription = "沃岚通安全隧道";
    static constexpr std::chrono::seconds kHandshakeWait{25};
    static constexpr std::chrono::milliseconds kHandshakePoll{500};
    static constexpr std::chrono::seconds kStageWait{30};
    static constexpr int kStopPolls = 20;
    static constexpr std::chrono::milliseconds kStopPollInterval{250};
    static constexpr std::chrono::seconds kCheckInterval{5};
    static constexpr std::chrono::seconds kRecoveryDelay{2};
    static constexpr std::chrono::seconds kStaleAfter{200};
    static constexpr int kStartAttempts = 3;
    static constexpr std::chrono::seconds kStartRetryDelay{3};

    using ControllerFactory = std::function<std::unique_ptr<TunnelController>()>;

    // The controller is created through factory on first use. watcher may be null (no watch).
    TunnelService(ControllerFactory factory, TunnelProbe &probe, Clock &clock, ConnectivityWatcher *watcher,
                  QObject *parent = nullptr);
    ~TunnelService() override;

    TunnelStatus status() const { return m_status; }
    std::optional<QString> lastError() const { return m_lastError; }
    std::optional<QDateTime> connectedAt() const { return m_connectedAt; }
    bool handshakeStale() const { return m_stale; }
    // The last stop could not be confirmed: the controller still reports a running tunnel (its
    // routes are still there), whatever the status says. Pressing disconnect again is what helps.
    bool stopUnconfirmed() const { return m_stopUnconfirmed; }
    // The tunnel that runs is another user's of this computer (this user's traffic to the networks
    // may go through it); this user has none. Set with the status disconnected.
    bool usedByOtherUser() const { return m_otherUser; }
    // Time since connectedAt; zero when not connected.
    std::chrono::milliseconds uptime() const;
    // The label given to the latest connect, for status reports.
    QString connectionName() const;

    // Brings the tunnel up from configuration text. name labels the connection for the user.
    QCoro::Task<bool> connect(QString confText, QString name = {});
    // Ends in disconnected or error.
    QCoro::Task<> disconnect();
    // Before a switch of organization or a sign-out: true when the tunnel is confirmed down.
    QCoro::Task<bool> disconnectForSwitch();
    // Adopts a tunnel still running from an earlier run.
    QCoro::Task<> syncFromNative();
    // Cancels every timer and subscription; the tunnel itself stays as it is.
    void dispose();

Q_SIGNALS:
    void changed();

private:
    void _set(TunnelStatus status);
    void _setError(const QString &message);
    // The state could not be read: unknown with the reason, and the periodic check goes on
    // until it can be read again.
    void _setUnknown(const QString &reason);
    // A tunnel this service knew as up was found stopped without being asked to.
    void _setEnded();
    // The controller's stage, also noting whether it is another user's tunnel; nullopt when it
    // cannot be read, with the reason in Private::unreadable.
    QCoro::Task<std::optional<TunnelStage>> _readStage(TunnelController *controller);
    QCoro::Task<TunnelController *> _ensureController(bool initializeAgain);
    QCoro::Task<> _resetNativeTunnel();
    // Stops what a failed or overtaken connect started and sweeps its files; true when the stop
    // was confirmed.
    QCoro::Task<bool> _abort();
    QCoro::Task<bool> _stopAndConfirm();
    QCoro::Task<> _checkNativeTunnel();
    void _watchStage();
    void _watchSnapshots();
    void _cancelStageWatch();
    void _startConnectivityWatch();
    void _startPeriodicCheck();
    void _onKindChanged(const QString &kind);
    QCoro::Task<bool> _connect(QString confText);
    // The steps of a connect. Each either lets the connect go on (nullopt) or ends it with a result.
    using Step = std::optional<bool>;
    bool _overtaken() const { return m_status != TunnelStatus::connecting; }
    QCoro::Task<Step> _resetForStart();
    QCoro::Task<Step> _start(QString confText);
    QCoro::Task<Step> _awaitStageReport();
    QCoro::Task<Step> _awaitHandshake();
    QCoro::Task<bool> _becomeConnected();
    // Ends a connect that failed: message (when given) as the error, the tunnel stopped.
    QCoro::Task<bool> _fail(std::optional<QString> message);

    struct Private;
    std::unique_ptr<Private> d;
    TunnelStatus m_status = TunnelStatus::disconnected;
    std::optional<QString> m_lastError;
    std::optional<QDateTime> m_connectedAt;
    bool m_stale = false;
    bool m_stopUnconfirmed = false;
    bool m_otherUser = false;
    friend struct Private;
};
