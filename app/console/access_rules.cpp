/*
 * Turns sites, routes and deny rules into the list of networks on an access rules screen, and a
 * switch on that list into one change of the rules. networks supplies the CIDRs, blocked the state
 * of each, and changeFor what a new state takes. An empty deviceId stands for the organization
 * throughout, so memberRule finds organization-wide rules there and a client's own rules
 * otherwise.
 */
#include "app/console/access_rules.h"

#include <QSet>

using namespace Qt::Literals::StringLiterals;

namespace accessrules {

namespace {

bool anyProto(const AclRule &r)
{
    return r.proto == "any"_L1;
}

} // namespace

QList<Network> networks(const QList<Site> &sites, const QList<Route> &routes, const QList<AclRule> &rules,
                        const QString &deviceId, const QString &routeSuffix, const QString &customLabel)
{
    QList<Network> out;
    QSet<QString> seen;
    const auto add = [&](const QString &cidr, const QString &label) {
        const QString c = cidr.trimmed();
        // The first label wins: a site's subnet that is also an approved route keeps the site's
        // name, so the order of the loops below matters.
        if (c.isEmpty() || seen.contains(c))
            return;
        seen.insert(c);
        out.append({c, label});
    };
    for (const Site &s : sites)
        add(s.localSubnet, s.name);
    for (const Route &r : routes) {
        if (r.isApproved())
            add(r.cidr, (r.siteName.isEmpty() ? r.deviceSn : r.siteName) + u" · "_s + routeSuffix);
    }
    for (const AclRule &r : rules) {
        if (r.srcDeviceId.isEmpty() || (!deviceId.isEmpty() && r.srcDeviceId == deviceId))
            add(r.dstCidr, customLabel);
    }
    return out;
}

std::optional<AclRule> memberRule(const QList<AclRule> &rules, const QString &cidr, const QString &deviceId)
{
    for (const AclRule &r : rules) {
        // The rule's CIDR is trimmed but the argument is not, so cidr should come trimmed, as
        // networks returns it.
        if (r.dstCidr.trimmed() == cidr && anyProto(r) && r.srcDeviceId == deviceId)
            return r;
    }
    return std::nullopt;
}

bool inheritedBlock(const QList<AclRule> &rules, const QString &cidr, const QString &deviceId)
{
    if (deviceId.isEmpty())
        return false;
    for (const AclRule &r : rules) {
        if (r.dstCidr.trimmed() == cidr && anyProto(r) && r.srcDeviceId.isEmpty() && r.enabled)
            return true;
    }
    return false;
}

bool blocked(const QList<AclRule> &rules, const QString &cidr, const QString &deviceId)
{
    if (inheritedBlock(rules, cidr, deviceId))
        return true;
    const auto own = memberRule(rules, cidr, deviceId);
    return own && own->enabled;
}

Change changeFor(const QList<AclRule> &rules, const QString &cidr, const QString &deviceId, bool allowed)
{
    const auto own = memberRule(rules, cidr, deviceId);
    // Looks at this screen's own rule alone; an inherited block stays in force whatever is
    // switched here. Allowing removes the own rule even if it is disabled. Blocking with a
    // disabled rule "r7" gives toggle with "r7", and with an enabled one nothing.
    if (allowed)
        return own ? Change{Change::remove, own->id} : Change{};
    if (!own)
        return {Change::create, {}};
    return own->enabled ? Change{} : Change{Change::toggle, own->id};
}

QString ruleName(const QString &title, const QString &cidr)
{
    return u"禁止 "_s + title + u" 访问 "_s + cidr;
}

} // namespace accessrules
