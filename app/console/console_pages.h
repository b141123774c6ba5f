#pragma once

#include "app/api/api.h"
#include "app/api/console_records.h"
#include "app/console/access_rules.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

// The reads and writes behind the console's devices and members tabs and access rules screens. Each throws what
// the Api throws; the screens run them through attempt() on an Api scoped to themselves.

// What an access rules screen shows, read in one go.
struct AccessRulesPage {
    QList<Site> sites;
    QList<Route> routes;
    QList<AclRule> rules;
};

// Sites, rules and (when the cloud has them) approved routes.
QCoro::Task<AccessRulesPage> fetchAccessRulesPage(Api api);

// The call that a switch's change makes (nothing for Change::nothing).
QCoro::Task<> applyAccessRuleChange(Api api, accessrules::Change change, QString cidr, QString name, QString deviceId);

// One load of the devices tab: the gateways (access clients left out) and the sites, which stay
// empty when their call failed.
struct DevicesPage {
    QList<Device> devices;
    QList<Site> sites;
};

// The gateways first (their failure fails the load), then the sites.
QCoro::Task<DevicesPage> fetchDevicesPage(Api api);

// One load of the members tab.
struct MembersPage {
    QList<ClientUser> users;
    QList<Site> sites;
    QList<AccessClient> clients;
    std::optional<QString> clientsError; // the client list failed; its rows stay as they were
};

// Users first (their failure fails the load); sites and clients only add to them.
QCoro::Task<MembersPage> fetchMembersPage(Api api);
