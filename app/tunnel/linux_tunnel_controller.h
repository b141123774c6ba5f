#pragma once

#include "app/tunnel/tunnel_controller.h"

#include <QString>
#include <QTimer>

#include <chrono>

// Runs the tunnel as the detached Linux tunnel service velmora-tunneld: writes the configuration
// into the root-only state directory, starts the service, and follows its stage through the state
// file and the liveness of its pid. A service found dead reads as "disconnected", and what it left
// is removed from its records.
class LinuxTunnelController final : public TunnelController {
    Q_OBJECT
public:
    struct Options {
        QString stateDir;        // root-only directory of the service's records
        QString serviceProgram;  // path of velmora-tunneld
        std::chrono::milliseconds pollInterval{300};
        std::chrono::milliseconds stopTimeout{5000};
        std::chrono::milliseconds startTimeout{5000};
    };

    explicit LinuxTunnelController(Options options, QObject *parent = nullptr);
    ~LinuxTunnelController() override;

    QCoro::Task<> initialize(QString tunnelName) override;
    QCoro::Task<> startVpn(QString serverAddress, QString wgQuickConfig, QString providerBundleIdentifier) override;
    QCoro::Task<> stopVpn() override;
    QCoro::Task<QString> stage() override;

    // velmora-tunneld: $VELMORA_TUNNELD, else beside the running program, else the build tree's
    // tunneld/ folder next to the program's folder.
    static QString findServiceProgram();
    // Root, or at least CAP_NET_ADMIN in the effective set.
    static bool hasNetworkAdminRights();

private:
    QString currentStage();
    void poll();

    Options m_options;
    QString m_tunnel;
    QString m_lastStage;
    QTimer m_poll;
};
