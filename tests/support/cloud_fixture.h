#pragma once

// The cloud as the scripted tests see it: the paths the client calls and replies shaped as the
// service sends them.

#include "tests/support/fake_api_server.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace cloud {

namespace path {
inline const QString me = QStringLiteral("/api/v1/console/me");
inline const QString check = QStringLiteral("/api/v1/auth/check");
inline const QString consoleLogin = QStringLiteral("/api/v1/console/login");
inline const QString clientLogin = QStringLiteral("/api/v1/auth/login");
inline const QString orgs = QStringLiteral("/api/v1/account/organizations");
inline QString select(const QString &id)
{
    return QStringLiteral("/api/v1/account/organizations/%1/select").arg(id);
}
inline const QString webBridge = QStringLiteral("/api/v1/console/web-bridge");
inline const QString heartbeat = QStringLiteral("/api/v1/server-client/heartbeat");
inline const QString clients = QStringLiteral("/api/v1/console/clients");
inline QString conf(const QString &clientId)
{
    return QStringLiteral("/api/v1/console/clients/%1/conf").arg(clientId);
}
inline const QString wgConfig = QStringLiteral("/api/v1/users/me/wg-config");
} // namespace path

inline const QString kPeerPublicKey = QStringLiteral("cGVlci1rZXktb2YtdGhlLWFjY2Vzcy1ub2RlLS0tLTA=");

// A tunnel configuration record as the cloud sends it; extra keys are added to it (or replace).
inline QJsonObject configRecord(const QString &endpoint = QStringLiteral("198.51.100.4:51820"),
                                const QString &address = QStringLiteral("10.66.0.9/32"),
                                const QString &peer = kPeerPublicKey, const QJsonObject &extra = {})
{
    QJsonObject record{
        {QStringLiteral("address"), address},
        {QStringLiteral("dns"), QStringLiteral("10.66.0.1")},
        {QStringLiteral("peer_public_key"), peer},
        {QStringLiteral("endpoint"), endpoint},
        {QStringLiteral("allowed_ips"), QJsonArray{QStringLiteral("10.66.0.0/16"), QStringLiteral("192.168.10.0/24")}}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        record.insert(it.key(), it.value());
    return record;
}

// The 503 answer while the access node prepares this computer's tunnel.
inline FakeApiServer::Response preparingAnswer(int ready, int total, int retryAfterS, int expectedS)
{
    return FakeApiServer::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("专属安全通道开通中")},
                                           {QStringLiteral("reason"), QStringLiteral("tunnel_preparing")},
                                           {QStringLiteral("ready"), ready},
                                           {QStringLiteral("total"), total},
                                           {QStringLiteral("expected_s"), expectedS},
                                           {QStringLiteral("retry_after_s"), retryAfterS}},
                               503);
}

} // namespace cloud
