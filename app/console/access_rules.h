#pragma once

#include "app/api/console_records.h"

#include <QList>
#include <QString>

#include <optional>

// The networks an access rules screen lists and how a switch on one of them maps to the rules:
// a rule denies its source (one access client, or "" for the whole organization) a destination
// network. Networks are allowed unless a rule blocks them.
namespace accessrules {

struct Network {
    QString cidr;
    QString label; // the site's name, "{site or gateway} · 上报网段", or "自定义"
    bool operator==(const Network &) const = default;
};

// Every site's subnet (labelled with the site), then every approved route (labelled "{site_name,
// else device_sn} · 上报网段"), then the destination of every rule that applies to deviceId ("" for
// the organization: its organization-wide rules; a client: those and its own), labelled "自定义".
// Each CIDR once, trimmed, empty ones skipped. routeLabel and customLabel are the shown suffix and
// label (translated by the caller).
QList<Network> networks(const QList<Site> &sites, const QList<Route> &routes, const QList<AclRule> &rules,
                        const QString &deviceId, const QString &routeSuffix, const QString &customLabel);

// The rule of this screen for cidr: same destination, protocol "any" and source deviceId.
std::optional<AclRule> memberRule(const QList<AclRule> &rules, const QString &cidr, const QString &deviceId);
// An enabled organization-wide rule for cidr that a client's screen inherits; never on the
// organization's own screen (deviceId "").
bool inheritedBlock(const QList<AclRule> &rules, const QString &cidr, const QString &deviceId);
// Blocked by an inherited block or an enabled rule of this screen.
bool blocked(const QList<AclRule> &rules, const QString &cidr, const QString &deviceId);

// What switching cidr to allowed (or not) takes.
struct Change {
    enum Kind { nothing, create, toggle, remove } kind = nothing;
    QString ruleId; // toggle and remove
};
Change changeFor(const QList<AclRule> &rules, const QString &cidr, const QString &deviceId, bool allowed);

// The name of a new blocking rule: "禁止 {title} 访问 {cidr}".
QString ruleName(const QString &title, const QString &cidr);

} // namespace accessrules
