#pragma once

#include "app/tunnel/tunnel_probe.h"

#include <QByteArray>
#include <QString>

// Answers the tunnel probe's questions on Linux: handshakes come from the tunnel service (which
// reads them from the interface, and may wait briefly for the first one), the service needs no
// description and cleans up after itself, and leftover temporary configuration files of this
// user are swept.
class LinuxTunnelProbe final : public TunnelProbe {
public:
    LinuxTunnelProbe(QString socketPath, QString interfaceName);

    QCoro::Task<std::optional<QDateTime>> lastHandshake() override;
    QCoro::Task<> describeService(QString name, QString description) override;
    QCoro::Task<> removeStoppedService(QString name) override;
    QCoro::Task<> sweepTempConfigs() override;

    // The newest handshake in `wg show … latest-handshakes` output ("KEY\tEPOCH" lines); epoch 0
    // means never, and so does output without a valid line.
    static std::optional<QDateTime> parseLatestHandshakes(const QByteArray &output);
    // Deletes, without following links, the files of dir owned by this user whose names match
    // pattern.
    static void sweepDirectory(const QString &dir, const QString &pattern);

    // Names of leftover temporary configuration files in the system's temporary directory.
    static constexpr const char *kTempConfigPattern = R"(^wg_[0-9a-f]{1,4}\.tmp(\.conf)?$)";
    // How long a handshake read waits on the service for a first handshake: one poll of the
    // connect's handshake wait.
    static constexpr int kHandshakeWaitMs = 500;

private:
    QString m_socketPath;
    QString m_interface;
};
