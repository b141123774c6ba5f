#pragma once

#include "app/tunnel/linux_tunnel_state.h"
#include "app/tunnel/wg_quick_config.h"

#include <QObject>
#include <QProcess>
#include <QString>

#include <memory>

// The body of velmora-tunneld: brings interface `interfaceName` up from a configuration, keeps
// its state file current, and on stop removes everything it created. Runs as root.
class LinuxTunnelDaemon : public QObject {
    Q_OBJECT
public:
    LinuxTunnelDaemon(QString interfaceName, QString stateDir, QObject *parent = nullptr);
    ~LinuxTunnelDaemon() override;

    // Reports the stage "connecting" with this process's pid.
    bool announce();
    // Creates the interface and applies the configuration. On failure everything created so far
    // is removed and the error is in lastError().
    bool up(const WgQuickConfig &conf);
    // Stage "disconnecting", removal of everything created, then the state file goes.
    void down();

    QString lastError() const { return m_error; }

Q_SIGNALS:
    // The userspace WireGuard process ended on its own: the tunnel is gone.
    void tunnelLost();

private:
    void record(QJsonObject item);
    void setStage(const QString &stage);
    void run(const QString &program, const QStringList &args, const QByteArray &input = {});
    void createInterface();
    void applyRoutes(const WgQuickConfig &conf);
    void applyDefaultRoute(int family);
    void applyDns(const WgQuickConfig &conf);
    int freeRoutingTable() const;

    QString m_interface;
    QString m_stateDir;
    LinuxTunnelState m_state;
    std::unique_ptr<QProcess> m_userspace;
    bool m_stopping = false;
    bool m_fwmarkSet = false;
    int m_table = 0;
    QString m_error;
};
