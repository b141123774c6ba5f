#pragma once

#include "app/tunnel/tunnel_controller.h"

#include <QString>
#include <QTimer>

#include <chrono>

// Runs the tunnel through the machine's tunnel service velmora-tunneld, asked over its Unix
// socket (the client itself needs no rights): up, down and the stage come from the service,
// which reads them from the interface. The stage is polled, and every change is reported.
class LinuxTunnelController final : public TunnelController {
    Q_OBJECT
public:
    struct Options {
        QString socketPath; // the service's socket
        // With no service to ask, a tunnel whose interface is not there is known to be down. The
        // kernel is asked (if_nametoindex) unless this names a folder to look in instead, one
        // entry per interface (tests that must not see this machine's interfaces).
        QString interfaceDir;
        std::chrono::milliseconds pollInterval{300};
        std::chrono::milliseconds requestTimeout{15000};
    };

    explicit LinuxTunnelController(Options options, QObject *parent = nullptr);

    // $VELMORA_NET_CLASS_DIR (for tests that must not see this machine's interfaces), else empty:
    // the kernel is asked.
    static QString defaultInterfaceDir();
    ~LinuxTunnelController() override;

    QCoro::Task<> initialize(QString tunnelName) override;
    QCoro::Task<> startVpn(QString serverAddress, QString wgQuickConfig, QString providerBundleIdentifier) override;
    QCoro::Task<> stopVpn() override;
    QCoro::Task<QString> stage() override;
    QCoro::Task<std::optional<QDateTime>> upSince() override;
    std::optional<QString> endReason() const override;

private:
    QCoro::Task<QJsonObject> status();
    QCoro::Task<> poll();
    bool interfacePresent() const;
    void report(const QString &stage);

    Options m_options;
    QString m_tunnel;
    QString m_lastStage;
    QTimer m_poll;
    bool m_polling = false;
    std::optional<QString> m_endReason;
};
