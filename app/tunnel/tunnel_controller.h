#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

// The stages a tunnel controller reports, with the stage texts it sends.
enum class TunnelStage {
    connected,          // "connected"
    connecting,         // "connecting"
    disconnecting,      // "disconnecting"
    disconnected,       // "disconnected"
    waitingConnection,  // "wait_connection"
    authenticating,     // "authenticating"
    reconnect,          // "reconnect"
    noConnection,       // "no_connection"
    preparing,          // "prepare"
    denied,             // "denied"
    exiting,            // "exiting"
};

// The stage named by a stage text; nullopt for a text that names none.
std::optional<TunnelStage> tunnelStageFromText(const QString &text);
QString tunnelStageText(TunnelStage stage);

// The outside component that installs and runs the tunnel as a system service (on Windows the
// service VelmoraTunnel, on Linux a detached tunnel service process) and reports its stage.
class TunnelController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~TunnelController() override = default;

    // Prepares the controller for the tunnel of this name. Throws std::runtime_error.
    virtual QCoro::Task<> initialize(QString tunnelName) = 0;

    // Installs and starts the tunnel from wg-quick configuration text. Throws std::runtime_error
    // whose what() is the reason (a refusal of rights contains "denied").
    virtual QCoro::Task<> startVpn(QString serverAddress, QString wgQuickConfig,
                                   QString providerBundleIdentifier) = 0;

    // Stops the tunnel and removes what it set up. Throws std::runtime_error.
    virtual QCoro::Task<> stopVpn() = 0;

    // The current stage text. Throws std::runtime_error when it cannot be read.
    virtual QCoro::Task<QString> stage() = 0;

Q_SIGNALS:
    // Every change of stage, as its stage text.
    void stageChanged(const QString &stage);
    // The stage can no longer be followed.
    void stageError(const QString &error);
};
