#pragma once

#include "devcloud/lib/cloud_options.h"

#include <QString>

class CloudDatabase;

// The access node that client configurations point at: its public key and endpoint, and, with a
// network namespace, the WireGuard peers on its interface (one per active access client).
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

private:
    bool runWg(const QStringList &wgArgs, QByteArray *out = nullptr);

    CloudDatabase &m_db;
    QString m_dataDir;
    QString m_netns;
    QString m_interface;
    QString m_endpoint;
    QString m_publicKey;
};
