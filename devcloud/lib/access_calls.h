#pragma once

#include "devcloud/lib/cloud_http.h"
#include "devcloud/lib/request_body.h"

class ClientRegistry;
class CloudRouter;
struct CloudContext;
struct Principal;

// The account's organizations (identity, memberships, invitations, selecting one), and access:
// the employee's WireGuard configuration, administrators' access clients and their
// configurations, business resources and their checks, serial devices, heartbeats.
class AccessCalls {
public:
    AccessCalls(CloudContext &ctx, ClientRegistry &clients) : m_ctx(ctx), m_clients(clients) {}
    void registerRoutes(CloudRouter &router);

private:
    // The organization a resource call acts in: the caller's, or that of the membership named in
    // the body; the caller, with that membership, into out.
    qint64 resourceOrg(const CloudRequest &req, const RequestBody &b, Principal *out) const;

    // One handler per route.
    CloudResponse listOrganizations(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse selectOrganization(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse answerInvitation(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse employeeConfig(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse createAccessClient(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse accessClientConfig(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse listResources(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse listResourceChecks(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse recordResourceCheck(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse employeeSerialDevices(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse heartbeat(const CloudRequest &, const QStringList &, const RequestBody &);

    CloudContext &m_ctx;
    ClientRegistry &m_clients;
};
