/*
 * Feeds hand-built sites, routes and ACL rules to the accessrules functions and compares what
 * comes back with data tables. A method ending in _data fills the rows that Qt Test then passes,
 * one at a time, to the method of the same name, which fetches the cells by column name. An empty
 * device id stands for the organization as a whole, both as a rule's source and as the screen
 * asked about. Rows share no state, so one can be added or dropped alone.
 */
#include "app/console/access_rules.h"

#include <QtTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// An empty src makes the rule organization-wide. The protocol defaults to "any" because a rule for
// tcp alone is expected not to count as a block.
AclRule rule(const QString &id, const QString &src, const QString &dst, bool enabled, const QString &proto = u"any"_s)
{
    AclRule r;
    r.id = id;
    r.srcDeviceId = src;
    r.dstCidr = dst;
    r.enabled = enabled;
    r.proto = proto;
    return r;
}

Site site(const QString &name, const QString &subnet)
{
    Site s;
    s.name = name;
    s.localSubnet = subnet;
    return s;
}

// All four parameters are strings, so swapping two of them still compiles and only shows up as a
// wrong list.
Route route(const QString &status, const QString &cidr, const QString &siteName, const QString &sn)
{
    Route r;
    r.status = status;
    r.cidr = cidr;
    r.siteName = siteName;
    r.deviceSn = sn;
    return r;
}

using Networks = QList<accessrules::Network>;

} // namespace

// These let the table columns hold the types. The macro specializes a Qt template, so it has to
// stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<AclRule>)
Q_DECLARE_METATYPE(Networks)
Q_DECLARE_METATYPE(accessrules::Change::Kind)

// Which networks an access rules screen lists, which are blocked, and which call a switch makes.
class AccessRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void networks_data()
    {
        QTest::addColumn<QString>("deviceId");
        QTest::addColumn<Networks>("expected");
        // Lists compare in order: site subnets first, then approved routes, then destinations
        // known only from rules.
        const Networks shared = {{u"192.168.10.0/24"_s, u"上海总部"_s},
                                 {u"192.168.20.0/24"_s, u"苏州工厂"_s},
                                 {u"10.20.0.0/16"_s, u"苏州工厂 · 上报网段"_s},
                                 {u"10.40.0.0/16"_s, u"VL-GW-9 · 上报网段"_s},
                                 {u"10.99.0.0/16"_s, u"自定义"_s}};
        QTest::newRow("organization") << QString() << shared;
        Networks client = shared;
        client.append({u"10.5.0.0/24"_s, u"自定义"_s});
        QTest::newRow("client: its own rules too") << u"cl-1"_s << client;
        QTest::newRow("another client") << u"cl-2"_s << shared;
    }
    void networks()
    {
        QFETCH(QString, deviceId);
        QFETCH(Networks, expected);
        // The blanks around the first subnet must be trimmed, or it would neither equal the
        // expected text nor match the route for the same network. The site without a subnet gives
        // no entry.
        const QList<Site> sites = {site(u"上海总部"_s, u" 192.168.10.0/24 "_s), site(u"空站点"_s, QString()),
                                   site(u"苏州工厂"_s, u"192.168.20.0/24"_s)};
        // A site subnet also reported as a route is listed once, with the site's name; pending
        // routes are not listed; a route without a site names its gateway.
        const QList<Route> routes = {route(u"approved"_s, u"192.168.10.0/24"_s, u"上海总部"_s, u"VL-GW-1"_s),
                                     route(u"approved"_s, u"10.20.0.0/16"_s, u"苏州工厂"_s, u"VL-GW-2"_s),
                                     route(u"pending"_s, u"10.30.0.0/24"_s, u"杭州仓库"_s, u"VL-GW-3"_s),
                                     route(u"approved"_s, u"10.40.0.0/16"_s, QString(), u"VL-GW-9"_s)};
        // Rule a1 repeats a site's subnet and adds no entry. Rule a2 is disabled and its network
        // is still listed, so the list does not depend on the enabled flag.
        const QList<AclRule> rules = {
            rule(u"a1"_s, QString(), u"192.168.20.0/24"_s, true), rule(u"a2"_s, QString(), u"10.99.0.0/16"_s, false),
            rule(u"a3"_s, u"cl-1"_s, u"10.5.0.0/24"_s, true), rule(u"a4"_s, u"cl-1"_s, u"10.99.0.0/16"_s, true)};
        QCOMPARE(accessrules::networks(sites, routes, rules, deviceId, u"上报网段"_s, u"自定义"_s), expected);
    }

    void state_data()
    {
        QTest::addColumn<QList<AclRule>>("rules");
        QTest::addColumn<QString>("deviceId");
        QTest::addColumn<bool>("inherited");
        QTest::addColumn<bool>("blocked");
        const QString net = u"10.0.5.0/24"_s;
        QTest::newRow("no rule") << QList<AclRule>{} << u"cl-1"_s << false << false;
        QTest::newRow("organization block on a client")
            << QList<AclRule>{rule(u"1"_s, {}, net, true)} << u"cl-1"_s << true << true;
        // The same rule as in the row above, seen from the organization: it still blocks, but it
        // is not inherited because it belongs to that screen.
        QTest::newRow("organization block on its own screen")
            << QList<AclRule>{rule(u"1"_s, {}, net, true)} << QString() << false << true;
        QTest::newRow("disabled organization block")
            << QList<AclRule>{rule(u"1"_s, {}, net, false)} << u"cl-1"_s << false << false;
        QTest::newRow("own enabled rule")
            << QList<AclRule>{rule(u"1"_s, u"cl-1"_s, net, true)} << u"cl-1"_s << false << true;
        QTest::newRow("own disabled rule")
            << QList<AclRule>{rule(u"1"_s, u"cl-1"_s, net, false)} << u"cl-1"_s << false << false;
        QTest::newRow("another client's rule")
            << QList<AclRule>{rule(u"1"_s, u"cl-2"_s, net, true)} << u"cl-1"_s << false << false;
        QTest::newRow("a tcp rule is not a block of the network")
            << QList<AclRule>{rule(u"1"_s, {}, net, true, u"tcp"_s)} << u"cl-1"_s << false << false;
    }
    void state()
    {
        QFETCH(QList<AclRule>, rules);
        QFETCH(QString, deviceId);
        QFETCH(bool, inherited);
        QFETCH(bool, blocked);
        QCOMPARE(accessrules::inheritedBlock(rules, u"10.0.5.0/24"_s, deviceId), inherited);
        QCOMPARE(accessrules::blocked(rules, u"10.0.5.0/24"_s, deviceId), blocked);
    }

    // The column "allowed" is the state the switch should reach, not the present one. The device
    // is cl-1 in all rows.
    void change_data()
    {
        QTest::addColumn<QList<AclRule>>("rules");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<accessrules::Change::Kind>("kind");
        QTest::addColumn<QString>("ruleId");
        const QString net = u"10.0.5.0/24"_s;
        QTest::newRow("block without a rule creates one")
            << QList<AclRule>{} << false << accessrules::Change::create << QString();
        // The existing rule's id comes back, so blocking again does not add a second rule for the
        // same network.
        QTest::newRow("block with a disabled rule re-enables it")
            << QList<AclRule>{rule(u"7"_s, u"cl-1"_s, net, false)} << false << accessrules::Change::toggle << u"7"_s;
        QTest::newRow("block with an enabled rule needs nothing")
            << QList<AclRule>{rule(u"7"_s, u"cl-1"_s, net, true)} << false << accessrules::Change::nothing << QString();
        QTest::newRow("allow deletes the rule")
            << QList<AclRule>{rule(u"7"_s, u"cl-1"_s, net, true)} << true << accessrules::Change::remove << u"7"_s;
        QTest::newRow("allow deletes a disabled rule too")
            << QList<AclRule>{rule(u"7"_s, u"cl-1"_s, net, false)} << true << accessrules::Change::remove << u"7"_s;
        // Rule 8 has no source, so it belongs to the organization and must not be deleted from the
        // client's screen.
        QTest::newRow("allow without a rule needs nothing")
            << QList<AclRule>{rule(u"8"_s, {}, net, false)} << true << accessrules::Change::nothing << QString();
        QTest::newRow("another client's rule is left alone")
            << QList<AclRule>{rule(u"9"_s, u"cl-2"_s, net, false)} << false << accessrules::Change::create << QString();
    }
    void change()
    {
        QFETCH(QList<AclRule>, rules);
        QFETCH(bool, allowed);
        QFETCH(accessrules::Change::Kind, kind);
        QFETCH(QString, ruleId);
        const accessrules::Change c = accessrules::changeFor(rules, u"10.0.5.0/24"_s, u"cl-1"_s, allowed);
        QCOMPARE(c.kind, kind);
        // The id is filled for toggle and remove, and empty for create and nothing.
        QCOMPARE(c.ruleId, ruleId);
    }

    void ruleName() { QCOMPARE(accessrules::ruleName(u"张伟"_s, u"10.0.5.0/24"_s), u"禁止 张伟 访问 10.0.5.0/24"_s); }
};

QTEST_GUILESS_MAIN(AccessRulesTest)
#include "tst_access_rules.moc"
