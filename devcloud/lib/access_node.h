#pragma once

#include "devcloud/lib/cloud_options.h"

#include <QList>
#include <QString>

class CloudDatabase;

// The access node that client configurations point at: its public key and endpoint, and, with a
// network namespace, the WireGuard peers on its interface (one per active access client) and the
// firewall that refuses each client its restricted destinations (chain VELMORA-ACL of the
// namespace's filter table, entered from INPUT and FORWARD for traffic of the interface).
class AccessNode {
public:
    AccessNode(const CloudOptions &options, CloudDatabase &db);

    // Finds or makes the node key. Throws std::runtime_error when the namespace's interface
    // cannot be read.
    void start();

    QString publicKey() const { return m_publicKey; }
    QString endpoint() const { return m_endpoint; }
    bool managesPeers() const { return !m_netns.isEmpty(); }

    // Both validate their input and do nothing without a namespace; failures are logged.
    bool addPeer(const QString &publicKey, const QString &overlayIp);
    bool removePeer(const QString &publicKey);
    // Re-adds every active client so a restarted service keeps the node in sync.
    void syncAll();
    // Rewrites the firewall from the clients and rules now in force (one atomic replacement);
    // called after every change of a peer or a rule. Without a namespace it does nothing.
    bool syncRules();

    // The chain's iptables-restore text for these (overlay address, cidr, proto, port) rows;
    // rows with an invalid value are left out (and logged).
    struct Restriction {
        QString source; // the client's overlay address
        QString cidr;
        QString proto; // "any", "tcp", "udp", "icmp"
        int port = 0;  // 0: every port
    };
    static QByteArray firewallText(const QList<Restriction> &rows);

private:
    bool addPeerOnly(const QString &publicKey, const QString &overlayIp);
    bool runWg(const QStringList &wgArgs, QByteArray *out = nullptr);
    // quiet: a failure is an answer (a check), not worth a warning.
    bool runInNode(const QString &program, const QStringList &args, const QByteArray &input = {},
                   QByteArray *out = nullptr, bool quiet = false);

    CloudDatabase &m_db;
    QString m_dataDir;
    QString m_netns;
    QString m_interface;
    QString m_endpoint;
    QString m_publicKey;
};
