/*
 * Declares the object whose private handlers answer the organization console's HTTP calls.
 * registerRoutes takes the router, and the handlers share one signature, so a single kind of
 * binding fits them all. The lookup helpers turn a text id plus an organization id into a value
 * that a handler can work with. The two static listings take the context as an argument, so code
 * that holds no ConsoleCalls object can build the same JSON.
 */
#pragma once

#include "devcloud/lib/cloud_http.h"
#include "devcloud/lib/request_body.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariant>

// Forward declarations are enough because the header uses these types only by reference; code that
// calls into them needs their full definitions.
class ClientRegistry;
class CloudRouter;
struct CloudContext;

// The administrator console of an organization: memberships, dashboard, sites, gateways, routes,
// rules, alerts, access clients, client users, serial devices and the web-console bridge. Every
// call acts on the caller's own organization; ids of another organization answer 404.
class ConsoleCalls {
public:
    // Keeps references, not copies, so the context and the client registry must outlive this
    // object. Construction adds no routes; that takes a separate call to registerRoutes.
    ConsoleCalls(CloudContext &ctx, ClientRegistry &clients) : m_ctx(ctx), m_clients(clients) {}
    void registerRoutes(CloudRouter &router);

    // Gateways of an organization with their serial links (and, with withClients, its access clients).
    static QJsonArray deviceList(CloudContext &ctx, qint64 orgId, bool withClients, CloudLanguage language);
    // Being static, it has no caller to check: orgId is taken as given, so it must already be the
    // organization the request may see.
    static QJsonArray serialDevices(CloudContext &ctx, qint64 orgId, CloudLanguage language);

private:
    // The caller's site, gateway or employee account by its text id; 404 when it is not in orgId.
    QVariant siteOf(qint64 orgId, const QString &siteId) const;
    // Yields an object, so a handler can read several fields of the gateway after one lookup.
    QJsonObject gatewayOf(qint64 orgId, const QString &text) const;
    // Yields the numeric account id, the form other rows use to refer to an account.
    qint64 userOf(qint64 orgId, const QString &text) const;

    // One handler per route.
    CloudResponse listMemberships(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse inviteMember(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse setMembershipStatus(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse dashboard(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse listSites(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse listDevices(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse claimDevice(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse setDeviceSite(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse unbindDevice(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse setDeviceStatus(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse wakeOnLan(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse listRoutes(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse listRules(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse addRule(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse toggleRule(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse deleteRule(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse listAlerts(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse listClients(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse revokeClient(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse listClientUsers(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse addClientUser(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse setClientUserStatus(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse setClientUserPhone(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse setClientUserPassword(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse deleteClientUser(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse listSerialDevices(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse openWebBridge(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse redeemWebBridge(const CloudRequest &, const QStringList &, const RequestBody &);

    // The class's only state. Reference members cannot be rebound, so objects of this class cannot
    // be assigned, and a copy would work on the same context and registry.
    CloudContext &m_ctx;
    ClientRegistry &m_clients;
};
