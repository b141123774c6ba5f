#pragma once

#include <QString>
#include <QStringList>

class CloudDatabase;

// Fills an empty database with the demo world documented in docs/cloud-api.md: four
// organizations with every plan state, administrators of each role, employees, sites, gateways
// in every state with serial links, routes, rules, alerts, access clients and business resources.
class DemoSeed {
public:
    // Every demo account gets password. Returns the sign-in names.
    static QStringList seed(CloudDatabase &db, const QString &password);
    // The demo accounts (sign-in names), also for an existing database.
    static QStringList accountNames(CloudDatabase &db);
};
