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
    // Makes sure the demo organization has the generated gateways VL-DEMO-000001 .. count (spread
    // over its sites, states and ages); those already there are kept. Returns how many were added.
    static int addDemoDevices(CloudDatabase &db, int count);
    // The demo accounts (sign-in names), also for an existing database.
    static QStringList accountNames(CloudDatabase &db);
};
