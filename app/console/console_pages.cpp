/*
 * Loads the data of the console's access rules, devices and members pages and sends access rule
 * changes, as coroutines that await one Api call at a time. Each page is filled in sequence, so
 * its lists come from separate moments and not from one snapshot. Reads a page can't do without
 * let their exception through, which ends the load before the later calls; the others leave an
 * empty list. The Api and the other arguments are taken by value, so they live in the coroutine
 * frame across each suspension.
 */
#include "app/console/console_pages.h"

#include <exception>

namespace {

// The organization's sites, or none when their call failed: they only add names to other lists.
QCoro::Task<QList<Site>> sitesOrNone(Api api)
{
    QList<Site> sites;
    // The conversion is inside the try too, so records that fail to convert also give an empty
    // list. Exceptions not derived from std::exception still reach the caller.
    try {
        auto reading = api.sites();
        const QList<QJsonObject> records = co_await std::move(reading);
        sites = recordsFrom<Site>(records);
    } catch (const std::exception &) {
        sites.clear();
    }
    co_return sites;
}

} // namespace

QCoro::Task<AccessRulesPage> fetchAccessRulesPage(Api api)
{
    AccessRulesPage page;
    // A failure here or in the rules call leaves no page at all, and the calls after it are not
    // made.
    auto readingSites = api.sites();
    const QList<QJsonObject> sites = co_await std::move(readingSites);
    page.sites = recordsFrom<Site>(sites);
    auto readingRules = api.aclRules();
    const QList<QJsonObject> rules = co_await std::move(readingRules);
    page.rules = recordsFrom<AclRule>(rules);
    // Routes only add networks: without them the sites and rules are still listed.
    try {
        auto readingRoutes = api.routes();
        const QList<QJsonObject> routes = co_await std::move(readingRoutes);
        page.routes = recordsFrom<Route>(routes);
    } catch (const std::exception &) {
        // The sites and rules read above are kept; only the routes are given up.
        page.routes.clear();
    }
    co_return page;
}

QCoro::Task<> applyAccessRuleChange(Api api, accessrules::Change change, QString cidr, QString name, QString deviceId)
{
    // Only create uses cidr, name and deviceId; toggle and remove need just change.ruleId. What
    // the calls return is dropped, so a caller sees the new state only by fetching the page again.
    switch (change.kind) {
    // The braces are needed: without them a jump to a later case would skip the initialization of
    // a local still in scope, which does not compile.
    case accessrules::Change::create: {
        auto creating = api.aclCreate(cidr, name, deviceId);
        co_await std::move(creating);
        break;
    }
    case accessrules::Change::toggle: {
        auto toggling = api.aclToggle(change.ruleId);
        co_await std::move(toggling);
        break;
    }
    case accessrules::Change::remove: {
        auto deleting = api.aclDelete(change.ruleId);
        co_await std::move(deleting);
        break;
    }
    // Completes without a request. There is no default, so a kind added later would also do
    // nothing here until it gets its own case.
    case accessrules::Change::nothing:
        break;
    }
}

QCoro::Task<DevicesPage> fetchDevicesPage(Api api)
{
    DevicesPage page;
    auto readingDevices = api.deviceList();
    page.devices = co_await std::move(readingDevices);
    // Reached only once the devices are in; a failed sites call then costs just the site names.
    auto readingSites = sitesOrNone(api);
    page.sites = co_await std::move(readingSites);
    co_return page;
}

QCoro::Task<MembersPage> fetchMembersPage(Api api)
{
    MembersPage page;
    auto readingUsers = api.clientUsers();
    const QList<QJsonObject> users = co_await std::move(readingUsers);
    page.users = recordsFrom<ClientUser>(users);
    auto readingSites = sitesOrNone(api);
    page.sites = co_await std::move(readingSites);
    // Stays null unless the client call fails, and a null exception_ptr tests false below, so
    // clientsError is then left unset.
    std::exception_ptr clientsFailed;
    try {
        auto readingClients = api.clients();
        const QList<QJsonObject> clients = co_await std::move(readingClients);
        page.clients = recordsFrom<AccessClient>(clients);
    } catch (...) {
        // Unlike the sites, a failed client list is not silent: the exception is kept to become
        // clientsError. page.clients stays empty, so clientsError is what tells a failure from an
        // organization without clients.
        clientsFailed = std::current_exception();
    }
    if (clientsFailed)
        page.clientsError = Api::userFacingError(clientsFailed);
    co_return page;
}
