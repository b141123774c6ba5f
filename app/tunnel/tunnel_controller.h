#pragma once

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>

#include <optional>
#include <stdexcept>

// The stages a tunnel controller reports, with the stage texts it sends.
enum class TunnelStage {
    connected,         // "connected"
    connecting,        // "connecting"
    disconnecting,     // "disconnecting"
    disconnected,      // "disconnected"
    waitingConnection, // "wait_connection"
    authenticating,    // "authenticating"
    reconnect,         // "reconnect"
    noConnection,      // "no_connection"
    preparing,         // "prepare"
    denied,            // "denied"
    exiting,           // "exiting"
    otherUser,         // "other_user": a tunnel runs, but another user of this computer brought it up
    unknown,           // "unknown": the tunnel is there, but in a state that is neither up nor down
};

// A controller failure whose text is meant for the person as it stands: it says what is wrong and
// what to do (for example, that the tunnel service is not running and how to start it).
struct TunnelUserError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The stage named by a stage text; nullopt for a text that names none.
std::optional<TunnelStage> tunnelStageFromText(const QString &text);
QString tunnelStageText(TunnelStage stage);

// The outside component that installs and runs the tunnel as a system service (on Windows the
// service VelmoraTunnel, on Linux the machine's tunnel service velmora-tunneld) and reports its stage.
class TunnelController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~TunnelController() override = default;

    // Prepares the controller for the tunnel of this name. Throws std::runtime_error.
    virtual QCoro::Task<> initialize(QString tunnelName) = 0;

    // Installs and starts the tunnel from wg-quick configuration text. Throws std::runtime_error
    // whose what() is the reason (a refusal of rights contains "denied").
    virtual QCoro::Task<> startVpn(QString serverAddress, QString wgQuickConfig, QString providerBundleIdentifier) = 0;

    // Stops the tunnel and removes what it set up. Throws std::runtime_error.
    virtual QCoro::Task<> stopVpn() = 0;

    // The current stage text. Throws std::runtime_error when it cannot be read.
    virtual QCoro::Task<QString> stage() = 0;

    // When the running tunnel came up, as its service recorded it; nullopt when the controller
    // does not know. Throws std::runtime_error when it cannot be read.
    virtual QCoro::Task<std::optional<QDateTime>> upSince() { co_return std::nullopt; }

    // Why the service ended the tunnel last read as stopped without being asked to (its interface
    // went away, say), as a text for the person; nullopt when it said nothing.
    virtual std::optional<QString> endReason() const { return std::nullopt; }

Q_SIGNALS:
    // Every change of stage, as its stage text.
    void stageChanged(const QString &stage);
    // The stage can no longer be followed.
    void stageError(const QString &error);
};
