#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

struct CloudContext;

// Access clients (tunnel endpoints) of an organization: overlay addresses, keys on the access
// node, the configuration record they are given, and the first-use preparation of the
// organization's access nodes.
class ClientRegistry {
public:
    explicit ClientRegistry(CloudContext &ctx) : m_ctx(ctx) {}

    // The one client an account keeps per platform in an organization; created with a fresh
    // overlay address, its key replaced (and the old peer removed) when publicKey differs.
    QJsonObject ensureClient(qint64 orgId, qint64 accountId, const QString &kind, const QString &platform,
                             const QString &name, const QString &owner, const QString &publicKey);
    QJsonObject clientRow(qint64 orgId, qint64 clientId);
    void setKey(qint64 clientId, const QString &publicKey);
    void setStatus(qint64 clientId, const QString &status);

    // The configuration record a client turns into its tunnel: address, dns, mtu, peer key,
    // endpoint, allowed_ips, persistent_keepalive and restricted.
    QJsonObject configRecord(const QJsonObject &client);
    QJsonArray restrictedFor(qint64 orgId, qint64 clientId);
    // The WireGuard configuration text for a private key and a record.
    static QString confText(const QString &privateKey, const QJsonObject &record);

    // Throws the 503 "tunnel_preparing" answer while the organization's access nodes are being
    // prepared for their first configuration.
    void requirePrepared(qint64 orgId);
    // Throws 403 with the quota error_code set by dev controls, if any ("account" or "device").
    void requireQuota(qint64 orgId, const QString &which);
    // Throws 403 device_suspended for a suspended client.
    static void requireClientActive(const QJsonObject &client);

    QString allocateOverlay(qint64 orgId);

private:
    CloudContext &m_ctx;
};
