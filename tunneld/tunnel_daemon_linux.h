#pragma once

#include <QObject>
#include <QString>

#include "tunneld/tunnel_state_linux.h"
#include "tunneld/wg_quick_config.h"
#include <memory>

// One tunnel of velmora-tunneld: brings interface `interfaceName` up from a configuration, keeps
// its state file current, and on down removes everything it created. A userspace WireGuard runs
// in its own session, so that a service killed with the tunnel up finds it again when it starts.
// Runs as root.
class LinuxTunnelDaemon : public QObject {
    Q_OBJECT
public:
    LinuxTunnelDaemon(QString interfaceName, QString stateDir, qint64 ownerUid, QObject *parent = nullptr);
    ~LinuxTunnelDaemon() override;

    // The tunnel the records of an earlier service describe, when it still runs (its interface is
    // there and a recorded userspace WireGuard is the very process recorded).
    static bool stillRuns(const LinuxTunnelState &recorded);
    // Takes over a tunnel that stillRuns() found; this service's pid goes into its records.
    static std::unique_ptr<LinuxTunnelDaemon> adopt(const LinuxTunnelState &recorded, const QString &stateDir);

    // Creates the interface and applies the configuration. On failure everything created so far
    // is removed and the error is in lastError().
    bool up(const WgQuickConfig &conf);
    // Stage "disconnecting", removal of everything created, then the state file goes.
    void down();
    // The interface and its userspace WireGuard (if any) are still there.
    bool running() const;

    QString interfaceName() const { return m_interface; }
    qint64 ownerUid() const { return m_state.ownerUid; }
    qint64 upSinceMs() const { return m_state.upSinceMs; }
    QString lastError() const { return m_error; }

private:
    void record(QJsonObject item);
    void setStage(const QString &stage);
    void run(const QString &program, const QStringList &args, const QByteArray &input = {});
    void createInterface();
    void applyAddressesAndRoutes(const WgQuickConfig &conf);
    void applyDefaultRoute(int family);
    void applyDns(const WgQuickConfig &conf);
    int freeRoutingTable() const;

    QString m_interface;
    QString m_stateDir;
    LinuxTunnelState m_state;
    bool m_fwmarkSet = false;
    int m_table = 0;
    QString m_error;
};
