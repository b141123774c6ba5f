#pragma once

class ClientRegistry;
class CloudRouter;
struct CloudContext;

// The account's organizations (identity, memberships, invitations, selecting one), and access:
// the employee's WireGuard configuration, administrators' access clients and their
// configurations, business resources and their checks, serial devices, heartbeats.
class AccessCalls {
public:
    AccessCalls(CloudContext &ctx, ClientRegistry &clients) : m_ctx(ctx), m_clients(clients) {}
    void registerRoutes(CloudRouter &router);

private:
    CloudContext &m_ctx;
    ClientRegistry &m_clients;
};
