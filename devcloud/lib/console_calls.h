#pragma once

#include <QJsonArray>
#include <QString>

class ClientRegistry;
class CloudRouter;
struct CloudContext;

// The administrator console of an organization: memberships, dashboard, sites, gateways, routes,
// rules, alerts, access clients, client users, serial devices and the web-console bridge. Every
// call acts on the caller's own organization; ids of another organization answer 404.
class ConsoleCalls {
public:
    ConsoleCalls(CloudContext &ctx, ClientRegistry &clients) : m_ctx(ctx), m_clients(clients) {}
    void registerRoutes(CloudRouter &router);

    // Gateways of an organization with their serial links (and, with withClients, its access clients).
    static QJsonArray deviceList(CloudContext &ctx, qint64 orgId, bool withClients);
    static QJsonArray serialDevices(CloudContext &ctx, qint64 orgId);

private:
    CloudContext &m_ctx;
    ClientRegistry &m_clients;
};
