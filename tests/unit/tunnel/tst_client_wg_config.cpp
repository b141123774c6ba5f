/*
 * Feeds JSON records to ClientWgConfig::fromJson and checks both the fields it yields and the text
 * that toConf writes from them. Values may arrive as numbers, text or lists, and the tables fix
 * how each form is read and which default steps in when a value is missing or unusable. Later
 * tests follow a whole record through to the configuration text, where a caller's private key and
 * the fallback resolver can still step in at writing time. The last one checks that restricted
 * destinations are read from the record but kept out of that text.
 */
#include "app/tunnel/client_wg_config.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

namespace {

// A record with every value the configuration text needs.
QJsonObject soundRecord()
{
    // There is no dns, mtu, allowed_ips or persistent_keepalive here, because those have defaults;
    // a test adds just the key it is about.
    return QJsonObject{
        {QStringLiteral("private_key"), QStringLiteral("cHTbpsU2MC5rGPhxq7BpMqUlQgf7FDBiYX5aBK5oLX9=")},
        {QStringLiteral("address"), QStringLiteral("10.8.0.2/32")},
        {QStringLiteral("peer_public_key"), QStringLiteral("cGVlci1wdWJsaWMta2V5LW9mLTMyLWJ5dGVzLS0tLS0=")},
        {QStringLiteral("endpoint"), QStringLiteral("203.0.113.7:51820")}};
}

} // namespace

class ClientWgConfigTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls a slot ending in _data once before its namesake to fill the rows, then runs
    // the namesake once per row. The two names must stay in step.
    void mtu_data();
    void mtu();
    void keepalive_data();
    void keepalive();
    void joinList_data();
    void joinList();
    void dnsAndAddress_data();
    void dnsAndAddress();
    void allowedIps_data();
    void allowedIps();
    void textFields_data();
    void textFields();
    void toConfText();
    void toConfOverrideAndFallbacks();
    void restrictedReadFromConfig();
};

// Whole numbers from 576 to 1500 are kept, bounds included. A value outside is replaced by 1420,
// not clamped: 1501 gives 1420 rather than 1500.
void ClientWgConfigTest::mtu_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<int>("expected");
    // Undefined marks a key that the test leaves out of the record altogether.
    QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << 1420;
    QTest::newRow("too large text") << QJsonValue(QStringLiteral("1600")) << 1420;
    QTest::newRow("zero text") << QJsonValue(QStringLiteral("0")) << 1420;
    QTest::newRow("not a number") << QJsonValue(QStringLiteral("abc")) << 1420;
    QTest::newRow("kept text") << QJsonValue(QStringLiteral("1280")) << 1280;
    QTest::newRow("kept number") << QJsonValue(1280) << 1280;
    QTest::newRow("lower bound") << QJsonValue(576) << 576;
    QTest::newRow("below lower bound") << QJsonValue(575) << 1420;
    QTest::newRow("upper bound") << QJsonValue(1500) << 1500;
    QTest::newRow("above upper bound") << QJsonValue(1501) << 1420;
    // Cutting the fraction off would give 1280, which is in range, so 1420 shows that a fraction
    // is refused rather than truncated.
    QTest::newRow("fraction") << QJsonValue(1280.5) << 1420;
    QTest::newRow("padded text") << QJsonValue(QStringLiteral(" 1400 ")) << 1400;
    // The digits exceed a 64-bit integer; the conversion has to fail instead of wrapping round
    // into the valid range.
    QTest::newRow("huge") << QJsonValue(QStringLiteral("99999999999999999999999")) << 1420;
    // Reading true as 1 would also end in the default, since 1 is below 576; the row pins the
    // result, not the way there.
    QTest::newRow("bool") << QJsonValue(true) << 1420;
}

void ClientWgConfigTest::mtu()
{
    QFETCH(QJsonValue, value);
    QFETCH(int, expected);
    QJsonObject o;
    // QJsonObject::insert removes the key when given an undefined value, so this guard spells out
    // the missing-key case rather than changing the outcome.
    if (!value.isUndefined())
        o.insert(QStringLiteral("mtu"), value);
    QCOMPARE(ClientWgConfig::fromJson(o).mtu, expected);
}

// The range is 0 to 65535 inclusive, with 25 for a value outside it or one that is not a number.
void ClientWgConfigTest::keepalive_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << 25;
    QTest::newRow("negative") << QJsonValue(-5) << 25;
    QTest::newRow("too large") << QJsonValue(65536) << 25;
    // Casting a double this large to int is undefined in C++, so the range has to be settled
    // before the value is narrowed.
    QTest::newRow("far too large") << QJsonValue(1e12) << 25;
    // Zero is a setting of its own and must not be taken for a missing value, unlike the MTU,
    // where zero falls back.
    QTest::newRow("zero stays") << QJsonValue(0) << 0;
    QTest::newRow("upper bound") << QJsonValue(65535) << 65535;
    QTest::newRow("text") << QJsonValue(QStringLiteral("15")) << 15;
    QTest::newRow("not a number") << QJsonValue(QStringLiteral("often")) << 25;
}

void ClientWgConfigTest::keepalive()
{
    QFETCH(QJsonValue, value);
    QFETCH(int, expected);
    QJsonObject o;
    if (!value.isUndefined())
        o.insert(QStringLiteral("persistent_keepalive"), value);
    QCOMPARE(ClientWgConfig::fromJson(o).persistentKeepalive, expected);
}

// joinList is called directly here, without a record, so these rows show its bare result before
// any field default is applied.
void ClientWgConfigTest::joinList_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << QString();
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << QString();
    // Items are trimmed first and dropped when nothing is left. The blank middle one therefore
    // leaves no empty place between commas, and the last loses its spaces.
    QTest::newRow("list with blank") << QJsonValue(QJsonArray{QStringLiteral("1.1.1.1"), QStringLiteral("  "),
                                                              QStringLiteral(" 8.8.8.8 ")})
                                     << QStringLiteral("1.1.1.1, 8.8.8.8");
    QTest::newRow("empty list") << QJsonValue(QJsonArray{}) << QString();
    // The outer blanks have to go before the brackets are looked for, or the leading space would
    // hide the opening one.
    QTest::newRow("bracketed text") << QJsonValue(QStringLiteral(" [1.1.1.1] ")) << QStringLiteral("1.1.1.1");
    QTest::newRow("bracketed two") << QJsonValue(QStringLiteral("[1.1.1.1, 8.8.8.8]"))
                                   << QStringLiteral("1.1.1.1, 8.8.8.8");
    QTest::newRow("plain text") << QJsonValue(QStringLiteral("  10.8.0.2/32 ")) << QStringLiteral("10.8.0.2/32");
    // Brackets come off only as a pair; a lone one stays part of the text.
    QTest::newRow("opening bracket only") << QJsonValue(QStringLiteral("[1.1.1.1")) << QStringLiteral("[1.1.1.1");
    QTest::newRow("number") << QJsonValue(42) << QStringLiteral("42");
}

void ClientWgConfigTest::joinList()
{
    QFETCH(QJsonValue, value);
    QFETCH(QString, expected);
    QCOMPARE(ClientWgConfig::joinList(value), expected);
}

// One value is stored under both keys to show where they differ: with nothing left after joining,
// dns takes the fallback resolver while address stays empty.
void ClientWgConfigTest::dnsAndAddress_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("dns");
    QTest::addColumn<QString>("address");
    QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << QStringLiteral("223.5.5.5") << QString();
    QTest::newRow("blank") << QJsonValue(QStringLiteral("  ")) << QStringLiteral("223.5.5.5") << QString();
    // The text is not empty until its brackets are removed, so the test for emptiness has to come
    // after joinList's clean-up.
    QTest::newRow("empty brackets") << QJsonValue(QStringLiteral("[]")) << QStringLiteral("223.5.5.5") << QString();
    QTest::newRow("list") << QJsonValue(QJsonArray{QStringLiteral("1.1.1.1"), QString(), QStringLiteral("8.8.8.8")})
                          << QStringLiteral("1.1.1.1, 8.8.8.8") << QStringLiteral("1.1.1.1, 8.8.8.8");
    QTest::newRow("bracketed") << QJsonValue(QStringLiteral("[1.1.1.1]")) << QStringLiteral("1.1.1.1")
                               << QStringLiteral("1.1.1.1");
}

void ClientWgConfigTest::dnsAndAddress()
{
    QFETCH(QJsonValue, value);
    QFETCH(QString, dns);
    QFETCH(QString, address);
    QJsonObject o;
    if (!value.isUndefined()) {
        o.insert(QStringLiteral("dns"), value);
        o.insert(QStringLiteral("address"), value);
    }
    const ClientWgConfig c = ClientWgConfig::fromJson(o);
    QCOMPARE(c.dns, dns);
    QCOMPARE(c.address, address);
}

// A value that yields no entry becomes the single route for all of IPv4, not an empty list.
// Whoever changes the parsing must expect a malformed value to widen the routes in this way.
void ClientWgConfigTest::allowedIps_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QStringList>("expected");
    const QStringList everything{QStringLiteral("0.0.0.0/0")};
    QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << everything;
    QTest::newRow("empty text") << QJsonValue(QString()) << everything;
    QTest::newRow("only commas") << QJsonValue(QStringLiteral(" , ,")) << everything;
    QTest::newRow("empty list") << QJsonValue(QJsonArray{}) << everything;
    // joinList would turn a number into text, as its row with 42 shows; here a number is no entry
    // at all, so the default applies. The object below is treated alike.
    QTest::newRow("number") << QJsonValue(7) << everything;
    QTest::newRow("object") << QJsonValue(QJsonObject{{QStringLiteral("a"), 1}}) << everything;
    // Splitting at the commas gives three pieces, the middle one empty; dropping it and trimming
    // the others leaves two networks.
    QTest::newRow("text") << QJsonValue(QStringLiteral(" 10.0.0.0/8 ,, 192.168.1.0/24 "))
                          << QStringList{QStringLiteral("10.0.0.0/8"), QStringLiteral("192.168.1.0/24")};
    QTest::newRow("list") << QJsonValue(QJsonArray{QStringLiteral("10.0.0.0/8"), QStringLiteral("172.16.0.0/12")})
                          << QStringList{QStringLiteral("10.0.0.0/8"), QStringLiteral("172.16.0.0/12")};
}

void ClientWgConfigTest::allowedIps()
{
    QFETCH(QJsonValue, value);
    QFETCH(QStringList, expected);
    // Starts from the full record, not an empty one, because this test also calls toConf.
    QJsonObject o = soundRecord();
    if (!value.isUndefined())
        o.insert(QStringLiteral("allowed_ips"), value);
    const ClientWgConfig c = ClientWgConfig::fromJson(o);
    QCOMPARE(c.allowedIps, expected);
    // The newlines on both sides pin the entire line, so an additional or missing network fails
    // the check even though it is a substring search.
    QVERIFY(c.toConf().contains(QLatin1String("\nAllowedIPs = ") + expected.join(QLatin1String(", ")) + u'\n'));
}

void ClientWgConfigTest::textFields_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("private key") << QStringLiteral("private_key") << QJsonValue(QStringLiteral("abc="))
                                 << QStringLiteral("abc=");
    QTest::newRow("private key absent") << QStringLiteral("private_key") << QJsonValue(QJsonValue::Undefined)
                                        << QString();
    QTest::newRow("peer key") << QStringLiteral("peer_public_key") << QJsonValue(QStringLiteral("peer="))
                              << QStringLiteral("peer=");
    QTest::newRow("peer key null") << QStringLiteral("peer_public_key") << QJsonValue(QJsonValue::Null) << QString();
    QTest::newRow("endpoint") << QStringLiteral("endpoint") << QJsonValue(QStringLiteral("gw:51820"))
                              << QStringLiteral("gw:51820");
    // A JSON number is turned into its digits instead of being dropped, so 51820 arrives as text.
    QTest::newRow("endpoint number") << QStringLiteral("endpoint") << QJsonValue(51820) << QStringLiteral("51820");
}

void ClientWgConfigTest::textFields()
{
    QFETCH(QString, key);
    QFETCH(QJsonValue, value);
    QFETCH(QString, expected);
    QJsonObject o;
    if (!value.isUndefined())
        o.insert(key, value);
    const ClientWgConfig c = ClientWgConfig::fromJson(o);
    // A key other than the two named falls through to endpoint; a row for a further field needs
    // its own branch here, or it would be compared with the wrong member.
    const QString actual = key == QLatin1String("private_key")       ? c.privateKey
                           : key == QLatin1String("peer_public_key") ? c.peerPublicKey
                                                                     : c.endpoint;
    QCOMPARE(actual, expected);
}

void ClientWgConfigTest::toConfText()
{
    // The record mixes the accepted forms on purpose: address is a one-item list, dns is bracketed
    // text, mtu is a number and the keepalive is a number held in text.
    const QJsonObject o = QJsonDocument::fromJson(R"({
        "private_key": "cHTbpsU2MC5rGPhxq7BpMqUlQgf7FDBiYX5aBK5oLX9=",
        "address": ["10.8.0.2/32"],
        "dns": "[1.1.1.1, 8.8.8.8]",
        "mtu": 1380,
        "peer_public_key": "cGVlci1wdWJsaWMta2V5LW9mLTMyLWJ5dGVzLS0tLS0=",
        "endpoint": "203.0.113.7:51820",
        "allowed_ips": "10.8.0.0/24, 192.168.10.0/24",
        "persistent_keepalive": "15"
    })")
                              .object();
    // The comparison covers the complete text, so line order, the blank line between the sections
    // and the final newline are all part of what toConf must keep.
    const QString expected = QStringLiteral("[Interface]\n"
                                            "PrivateKey = cHTbpsU2MC5rGPhxq7BpMqUlQgf7FDBiYX5aBK5oLX9=\n"
                                            "Address = 10.8.0.2/32\n"
                                            "DNS = 1.1.1.1, 8.8.8.8\n"
                                            "MTU = 1380\n"
                                            "\n"
                                            "[Peer]\n"
                                            "PublicKey = cGVlci1wdWJsaWMta2V5LW9mLTMyLWJ5dGVzLS0tLS0=\n"
                                            "Endpoint = 203.0.113.7:51820\n"
                                            "AllowedIPs = 10.8.0.0/24, 192.168.10.0/24\n"
                                            "PersistentKeepalive = 15\n");
    QCOMPARE(ClientWgConfig::fromJson(o).toConf(), expected);
}

void ClientWgConfigTest::toConfOverrideAndFallbacks()
{
    // The two keys must differ, or the checks below could not tell which of them was written.
    const QString own = QStringLiteral("b3duLXByaXZhdGUta2V5LW9mLXRoZS1jbG91ZC0tLTA=");
    const QString mine = QStringLiteral("bWluZS1wcml2YXRlLWtleS1vZi10aGlzLWhvc3QtLTA=");
    ClientWgConfig c = ClientWgConfig::fromJson(soundRecord());
    c.privateKey = own;
    QVERIFY(c.toConf(mine).contains(QLatin1String("\nPrivateKey = ") + mine + u'\n'));
    // The record's own key must be replaced, not joined by the other, so its absence is checked
    // over the whole text.
    QVERIFY(!c.toConf(mine).contains(own));
    QVERIFY(c.toConf().contains(QLatin1String("\nPrivateKey = ") + own + u'\n'));

    // A record built in code with no DNS still writes the fallback resolver.
    c.dns.clear();
    // Setting the constant by hand ties it to the 25 expected at the end of the text, without
    // leaning on what fromJson chose.
    c.persistentKeepalive = ClientWgConfig::kDefaultKeepalive;
    QVERIFY(c.toConf().contains(QLatin1String("\nDNS = 223.5.5.5\n")));
    // Also pins this line as the last one, with its closing newline.
    QVERIFY(c.toConf().endsWith(QLatin1String("PersistentKeepalive = 25\n")));
}

void ClientWgConfigTest::restrictedReadFromConfig()
{
    const QJsonArray list{QJsonObject{{QStringLiteral("cidr"), QStringLiteral("10.0.0.5/32")},
                                      {QStringLiteral("proto"), QStringLiteral("tcp")},
                                      {QStringLiteral("port"), 502}}};
    QJsonObject withList = soundRecord();
    withList.insert(QStringLiteral("restricted"), list);
    const ClientWgConfig fromList = ClientWgConfig::fromJson(withList);
    // Carries the same list as JSON text, in a record with no other key, so reading it may not
    // depend on the rest being present.
    const ClientWgConfig fromText = ClientWgConfig::fromJson(QJsonObject{
        {QStringLiteral("restricted"), QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact))}});
    QCOMPARE(fromList.restricted.size(), 1);
    // Equal lists alone would also hold if both were empty, which is why the size is checked
    // first.
    QCOMPARE(fromList.restricted, fromText.restricted);
    QCOMPARE(fromList.restricted.first().label(), QStringLiteral("10.0.0.5:502（TCP）"));
    // The base record contains no such address, so a match could come only from the restricted
    // list leaking into the configuration text.
    QVERIFY(!fromList.toConf().contains(QLatin1String("10.0.0.5")));
}

QTEST_GUILESS_MAIN(ClientWgConfigTest)
#include "tst_client_wg_config.moc"
