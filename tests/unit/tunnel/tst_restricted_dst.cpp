/*
 * Follows restricted destinations from JSON into a list and back, then through their labels and
 * into the comparison with the allowed routes. Lists are flattened by describe, so a table row can
 * state a whole expected list as one string. parseCidr yields a masked IPv4 network with its
 * prefix, cidrWithin says whether one network lies inside another, and the reachableView rows
 * apply that same notion to routes and rules. Labels are expected in their untranslated form
 * except in the one test that installs a translator.
 */
#include "app/base/velmora_localizations.h"
#include "app/base/velmora_translator.h"
#include "app/tunnel/restricted_dst.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

namespace {

// The default arguments equal what listFrom supplies for a missing proto and port, so dst with a
// network alone builds the same rule as JSON holding only cidr.
RestrictedDst dst(const char *cidr, const char *proto = "any", int port = 0)
{
    RestrictedDst d;
    d.cidr = QString::fromLatin1(cidr);
    d.proto = QString::fromLatin1(proto);
    d.port = port;
    return d;
}

// Gives cidr|proto|port for an element and puts semicolons between elements. An empty list becomes
// an empty string, which is what the rows for unusable input expect.
QString describe(const QList<RestrictedDst> &list)
{
    QStringList parts;
    for (const RestrictedDst &d : list)
        parts.append(QStringLiteral("%1|%2|%3").arg(d.cidr, d.proto).arg(d.port));
    return parts.join(u';');
}

} // namespace

// Lets QVariant, and with it the test table, carry the rule lists used by the reachableView rows.
Q_DECLARE_METATYPE(RestrictedDst)

class RestrictedDstTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void listFrom_data();
    void listFrom();
    void textAndListAgree();
    void encodeRoundTrip();
    void label_data();
    void label();
    void labelInEnglishAndKorean();
    void parseCidr_data();
    void parseCidr();
    void cidrWithin_data();
    void cidrWithin();
    void reachableView_data();
    void reachableView();
};

// Input that is neither an array nor text holding one gives an empty list instead of an error.
void RestrictedDstTest::listFrom_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << QString();
    QTest::newRow("empty text") << QJsonValue(QString()) << QString();
    QTest::newRow("malformed text") << QJsonValue(QStringLiteral("[{\"cidr\": ")) << QString();
    // This text is valid JSON, but its top level is an object; like the bare object below, it is
    // not wrapped into a list of one.
    QTest::newRow("text of an object") << QJsonValue(QStringLiteral("{\"cidr\":\"10.0.0.0/8\"}")) << QString();
    QTest::newRow("number") << QJsonValue(3) << QString();
    QTest::newRow("object") << QJsonValue(QJsonObject{{QStringLiteral("cidr"), QStringLiteral("10.0.0.0/8")}})
                            << QString();
    QTest::newRow("defaults") << QJsonValue(
                                     QJsonArray{QJsonObject{{QStringLiteral("cidr"), QStringLiteral("10.0.0.0/8")}}})
                              << QStringLiteral("10.0.0.0/8|any|0");
    // The first four elements are bare text, a number, an object whose cidr is not text and one
    // without cidr. They are dropped singly, and the sound fifth element survives.
    QTest::newRow("skips bad elements")
        << QJsonValue(QJsonArray{QStringLiteral("10.0.0.0/8"), 5, QJsonObject{{QStringLiteral("cidr"), 10}},
                                 QJsonObject{{QStringLiteral("proto"), QStringLiteral("tcp")}},
                                 QJsonObject{{QStringLiteral("cidr"), QStringLiteral("10.1.0.0/16")},
                                             {QStringLiteral("proto"), QStringLiteral("udp")},
                                             {QStringLiteral("port"), 53}}})
        << QStringLiteral("10.1.0.0/16|udp|53");
    // A numeric proto is kept as its digits, and the port loses its fraction, 502.9 to 502.
    QTest::newRow("non-text proto and fractional port")
        << QJsonValue(QJsonArray{QJsonObject{{QStringLiteral("cidr"), QStringLiteral("10.0.0.1")},
                                             {QStringLiteral("proto"), 6},
                                             {QStringLiteral("port"), 502.9}}})
        << QStringLiteral("10.0.0.1|6|502");
    // Unlike proto, port is not converted between types: text gives 0, which stands for no port,
    // and the rule itself is kept.
    QTest::newRow("port as text") << QJsonValue(
                                         QJsonArray{QJsonObject{{QStringLiteral("cidr"), QStringLiteral("10.0.0.1")},
                                                                {QStringLiteral("proto"), QStringLiteral("tcp")},
                                                                {QStringLiteral("port"), QStringLiteral("502")}}})
                                  << QStringLiteral("10.0.0.1|tcp|0");
    // The port is clamped to the largest int, 2147483647; a plain cast of 1e300 would be undefined
    // in C++.
    QTest::newRow("huge port") << QJsonValue(
                                      QJsonArray{QJsonObject{{QStringLiteral("cidr"), QStringLiteral("10.0.0.1")},
                                                             {QStringLiteral("proto"), QStringLiteral("tcp")},
                                                             {QStringLiteral("port"), 1e300}}})
                               << QStringLiteral("10.0.0.1|tcp|2147483647");
}

void RestrictedDstTest::listFrom()
{
    QFETCH(QJsonValue, value);
    QFETCH(QString, expected);
    QCOMPARE(describe(RestrictedDst::listFrom(value)), expected);
}

void RestrictedDstTest::textAndListAgree()
{
    const QJsonArray list{QJsonObject{{QStringLiteral("cidr"), QStringLiteral("10.0.0.5/32")},
                                      {QStringLiteral("proto"), QStringLiteral("tcp")},
                                      {QStringLiteral("port"), 502}},
                          QJsonObject{{QStringLiteral("cidr"), QStringLiteral("192.168.0.0/16")}}};
    // toJson indents by default, so this also shows that the reader is indifferent to white space.
    const QString text = QString::fromUtf8(QJsonDocument(list).toJson());
    const QList<RestrictedDst> fromList = RestrictedDst::listFrom(list);
    // Fixes the list's content first; otherwise two empty results would agree and prove nothing.
    QCOMPARE(describe(fromList), QStringLiteral("10.0.0.5/32|tcp|502;192.168.0.0/16|any|0"));
    QCOMPARE(describe(RestrictedDst::listFrom(text)), describe(fromList));
}

void RestrictedDstTest::encodeRoundTrip()
{
    // The three rules carry a protocol with a port, a protocol alone, and neither, so each default
    // also makes the trip.
    const QList<RestrictedDst> list{dst("10.0.0.5/32", "tcp", 502), dst("10.2.0.0/16", "udp"), dst("10.3.0.0/16")};
    const QString text = RestrictedDst::encode(list);
    QCOMPARE(describe(RestrictedDst::listFrom(text)), describe(list));
    // The round trip alone could miss a change of form, so the first element is compared as raw
    // JSON. Port must be a number there, since listFrom reads a text port as 0.
    const QJsonObject first = QJsonDocument::fromJson(text.toUtf8()).array().first().toObject();
    // The outer parentheses keep the preprocessor from splitting the macro argument at the commas
    // inside the braces.
    QCOMPARE(first, (QJsonObject{{QStringLiteral("cidr"), QStringLiteral("10.0.0.5/32")},
                                 {QStringLiteral("proto"), QStringLiteral("tcp")},
                                 {QStringLiteral("port"), 502}}));
}

void RestrictedDstTest::label_data()
{
    QTest::addColumn<QString>("cidr");
    QTest::addColumn<QString>("proto");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("whole");
    // A /32 is dropped from a single host, the port follows a colon, and the protocol is put in
    // upper case between full-width brackets.
    QTest::newRow("host with port") << QStringLiteral("10.0.0.5/32") << QStringLiteral("tcp") << 502
                                    << QStringLiteral("10.0.0.5:502（TCP）") << false;
    QTest::newRow("network without port")
        << QStringLiteral("10.0.0.0/24") << QStringLiteral("udp") << 0 << QStringLiteral("10.0.0.0/24（UDP）") << false;
    // A port below zero is treated like 0 and leaves no trace in the label.
    QTest::newRow("negative port") << QStringLiteral("10.0.0.9") << QStringLiteral("icmp") << -1
                                   << QStringLiteral("10.0.0.9（ICMP）") << false;
    // A rule for any protocol covers the whole destination, so its port is ignored: 502 appears
    // neither in the label nor in the outcome of isWhole.
    QTest::newRow("whole any") << QStringLiteral("10.0.0.5/32") << QStringLiteral("any") << 502
                               << QStringLiteral("10.0.0.5") << true;
    QTest::newRow("whole empty proto") << QStringLiteral("10.1.0.0/16") << QString() << 0
                                       << QStringLiteral("10.1.0.0/16") << true;
    // The address itself ends in 32; cutting the bare digits instead of the suffix with its slash
    // would damage it.
    QTest::newRow("only a trailing /32 goes")
        << QStringLiteral("10.0.0.32") << QStringLiteral("tcp") << 80 << QStringLiteral("10.0.0.32:80（TCP）") << false;
}

// Outside Chinese the protocol follows in ASCII brackets after a space.
void RestrictedDstTest::labelInEnglishAndKorean()
{
    for (const char *locale : {"en_US", "ko_KR"}) {
        VelmoraTranslator translator(
            VelmoraLocalizations(VelmoraLocalizations::resolveLocale(QString::fromLatin1(locale))));
        QCoreApplication::installTranslator(&translator);
        RestrictedDst d;
        d.cidr = QStringLiteral("10.77.0.11/32");
        d.proto = QStringLiteral("tcp");
        d.port = 502;
        // Both labels are taken while the translator is installed, because label picks its wording
        // when it is called.
        const QString withPort = d.label();
        d.port = 0;
        const QString withoutPort = d.label();
        // A failing QCOMPARE leaves the function at once, so the translator is removed before the
        // checks; the reachableView rows later expect untranslated labels.
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(withPort, QStringLiteral("10.77.0.11:502 (TCP)"));
        QCOMPARE(withoutPort, QStringLiteral("10.77.0.11 (TCP)"));
    }
}

void RestrictedDstTest::label()
{
    QFETCH(QString, cidr);
    QFETCH(QString, proto);
    QFETCH(int, port);
    QFETCH(QString, expected);
    QFETCH(bool, whole);
    RestrictedDst d;
    d.cidr = cidr;
    d.proto = proto;
    d.port = port;
    QCOMPARE(d.label(), expected);
    QCOMPARE(d.isWhole(), whole);
}

// The network is a number with the first octet on top, so 10 becomes the leading 0x0A. In refused
// rows the last two columns are fillers that the test does not compare.
void RestrictedDstTest::parseCidr_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("parses");
    QTest::addColumn<quint32>("network");
    QTest::addColumn<int>("prefix");
    // A missing prefix means a single host, /32, whereas IpSubnet::parse refuses a text without
    // one.
    QTest::newRow("host") << QStringLiteral("10.0.0.5") << true << quint32(0x0A000005) << 32;
    // Outer blanks are trimmed, then /16 keeps the upper two octets: 0x0A010203 & 0xFFFF0000 is
    // 0x0A010000.
    QTest::newRow("masked") << QStringLiteral(" 10.1.2.3/16 ") << true << quint32(0x0A010000) << 16;
    // Prefix 0 needs an all-zero mask, which a 32-bit shift by 32 cannot provide, as that shift is
    // undefined in C++.
    QTest::newRow("prefix 0") << QStringLiteral("192.168.1.1/0") << true << quint32(0) << 0;
    QTest::newRow("prefix 32") << QStringLiteral("255.255.255.255/32") << true << quint32(0xFFFFFFFF) << 32;
    QTest::newRow("octet 300") << QStringLiteral("300.1.1.1") << false << quint32(0) << 0;
    QTest::newRow("three parts") << QStringLiteral("10.0.0/8") << false << quint32(0) << 0;
    QTest::newRow("five parts") << QStringLiteral("10.0.0.0.0") << false << quint32(0) << 0;
    QTest::newRow("empty octet") << QStringLiteral("10..0.0") << false << quint32(0) << 0;
    QTest::newRow("prefix 33") << QStringLiteral("10.0.0.0/33") << false << quint32(0) << 0;
    QTest::newRow("negative prefix") << QStringLiteral("10.0.0.0/-1") << false << quint32(0) << 0;
    QTest::newRow("empty prefix") << QStringLiteral("10.0.0.0/") << false << quint32(0) << 0;
    QTest::newRow("two slashes") << QStringLiteral("10.0.0.0/8/8") << false << quint32(0) << 0;
    // An octet must consist of digits alone; QString::toInt would accept the plus sign.
    QTest::newRow("signed octet") << QStringLiteral("+10.0.0.0") << false << quint32(0) << 0;
    QTest::newRow("ipv6") << QStringLiteral("fd00::1/64") << false << quint32(0) << 0;
    QTest::newRow("empty") << QString() << false << quint32(0) << 0;
}

void RestrictedDstTest::parseCidr()
{
    QFETCH(QString, text);
    QFETCH(bool, parses);
    QFETCH(quint32, network);
    QFETCH(int, prefix);
    const auto parsed = restricted::parseCidr(text);
    QCOMPARE(parsed.has_value(), parses);
    if (parsed) {
        QCOMPARE(parsed->network, network);
        QCOMPARE(parsed->prefix, prefix);
    }
}

// Inside means that the inner prefix is at least as long as the outer one and both networks agree
// in the outer prefix's bits. Equal networks count as inside.
void RestrictedDstTest::cidrWithin_data()
{
    QTest::addColumn<QString>("inner");
    QTest::addColumn<QString>("outer");
    QTest::addColumn<bool>("within");
    QTest::newRow("narrower inside") << QStringLiteral("10.1.0.0/16") << QStringLiteral("10.0.0.0/8") << true;
    QTest::newRow("wider not inside") << QStringLiteral("10.0.0.0/8") << QStringLiteral("10.1.0.0/16") << false;
    QTest::newRow("same") << QStringLiteral("10.1.0.0/16") << QStringLiteral("10.1.0.0/16") << true;
    QTest::newRow("host inside") << QStringLiteral("10.1.2.3") << QStringLiteral("10.1.0.0/16") << true;
    QTest::newRow("outside") << QStringLiteral("10.2.0.0/16") << QStringLiteral("10.1.0.0/16") << false;
    QTest::newRow("everything") << QStringLiteral("203.0.113.0/24") << QStringLiteral("0.0.0.0/0") << true;
    // The outer text has host bits set. Masked to /16 it becomes the network of 10.1, which
    // contains the inner /24.
    QTest::newRow("unmasked outer") << QStringLiteral("10.1.9.0/24") << QStringLiteral("10.1.2.3/16") << true;
    // Text that does not parse lies inside nothing, not even the network that holds every address;
    // an outer text that does not parse contains nothing.
    QTest::newRow("inner unparsable") << QStringLiteral("300.1.1.1") << QStringLiteral("0.0.0.0/0") << false;
    QTest::newRow("outer unparsable") << QStringLiteral("10.0.0.1") << QStringLiteral("10.0.0.0/40") << false;
}

void RestrictedDstTest::cidrWithin()
{
    QFETCH(QString, inner);
    QFETCH(QString, outer);
    QFETCH(bool, within);
    QCOMPARE(restricted::cidrWithin(inner, outer), within);
}

// A whole rule hides the allowed routes that lie inside it, and hidden counts them. Labels name
// the rules that lie inside an allowed route.
void RestrictedDstTest::reachableView_data()
{
    QTest::addColumn<QStringList>("allowed");
    QTest::addColumn<QList<RestrictedDst>>("rules");
    QTest::addColumn<QStringList>("reachable");
    QTest::addColumn<int>("hidden");
    QTest::addColumn<QStringList>("labels");

    QTest::newRow("no rules") << QStringList{QStringLiteral("10.8.0.0/24")} << QList<RestrictedDst>{}
                              << QStringList{QStringLiteral("10.8.0.0/24")} << 0 << QStringList{};
    // A rule for one protocol and port closes only part of the route, so the route stays reachable
    // and the rule is shown as a label.
    QTest::newRow("port rule inside a routed network")
        << QStringList{QStringLiteral("10.0.0.0/24")} << QList<RestrictedDst>{dst("10.0.0.5/32", "tcp", 502)}
        << QStringList{QStringLiteral("10.0.0.0/24")} << 0 << QStringList{QStringLiteral("10.0.0.5:502（TCP）")};
    // No allowed route leads to this destination, so a label for it would tell the user nothing.
    QTest::newRow("rule outside every route")
        << QStringList{QStringLiteral("10.0.0.0/24")} << QList<RestrictedDst>{dst("10.9.0.5/32", "tcp", 502)}
        << QStringList{QStringLiteral("10.0.0.0/24")} << 0 << QStringList{};
    // The /16 and the /24 both start with octet 10 and fall inside the /8 rule, which gives 2
    // hidden routes. The rule is wider than either, so it gets no label.
    QTest::newRow("whole rule hides the narrower routes")
        << QStringList{QStringLiteral("10.1.0.0/16"), QStringLiteral("10.2.3.0/24"), QStringLiteral("192.168.0.0/16")}
        << QList<RestrictedDst>{dst("10.0.0.0/8")} << QStringList{QStringLiteral("192.168.0.0/16")} << 2
        << QStringList{};
    // The reverse of the row above: the rule is narrower than the route, so nothing is hidden and
    // the excluded part is labelled.
    QTest::newRow("whole rule inside a wider route is labelled")
        << QStringList{QStringLiteral("10.0.0.0/8")} << QList<RestrictedDst>{dst("10.5.0.0/16")}
        << QStringList{QStringLiteral("10.0.0.0/8")} << 0 << QStringList{QStringLiteral("10.5.0.0/16")};
    // The host ending in 7 comes before the one ending in 5, so sorting the labels would fail
    // here.
    QTest::newRow("labels keep the rules' order")
        << QStringList{QStringLiteral("10.0.0.0/8")}
        << QList<RestrictedDst>{dst("10.0.0.7", "udp"), dst("10.0.0.5/32", "tcp", 502)}
        << QStringList{QStringLiteral("10.0.0.0/8")} << 0
        << QStringList{QStringLiteral("10.0.0.7（UDP）"), QStringLiteral("10.0.0.5:502（TCP）")};
    // An entry that does not parse is inside no rule, so even a rule for all of IPv4 leaves it in
    // the reachable list. Nor can that rule lie inside the entry, so there is no label.
    QTest::newRow("unparsable allowed entry stays reachable")
        << QStringList{QStringLiteral("not-a-network")} << QList<RestrictedDst>{dst("0.0.0.0/0")}
        << QStringList{QStringLiteral("not-a-network")} << 0 << QStringList{};
}

void RestrictedDstTest::reachableView()
{
    QFETCH(QStringList, allowed);
    QFETCH(QList<RestrictedDst>, rules);
    QFETCH(QStringList, reachable);
    QFETCH(int, hidden);
    QFETCH(QStringList, labels);
    const restricted::ReachableView view = restricted::reachableView(allowed, rules);
    QCOMPARE(view.reachable, reachable);
    QCOMPARE(view.hiddenCount, hidden);
    QCOMPARE(view.labels, labels);
}

QTEST_GUILESS_MAIN(RestrictedDstTest)
#include "tst_restricted_dst.moc"
