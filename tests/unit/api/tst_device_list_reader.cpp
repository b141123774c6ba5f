// The device list read straight from the reply's text gives what the general decoding gives: the
// same records where it takes the text, and the general way (records or error) where it does not.

#include "app/api/api.h"
#include "app/api/console_records.h"
#include "app/base/json_values.h"

#include <QTest>

#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

// The general decoding: a JSON document, then Device::fromJson over the list's objects.
QList<Device> general(const QByteArray &body, const QByteArray &contentType = "application/json")
{
    // The status is fixed at 200 here, so the result rests on the body and content type alone.
    // Rows with another status call Api::decode themselves, where an ApiException can also be
    // caught.
    const QJsonObject reply = Api::decode(200, contentType, body);
    return recordsFrom<Device>(json::objects(reply.value(u"devices"_s)));
}

// The brackets form one valid JSON value for a depth of 1 or more: nested(3) is [[[]]]. A depth of
// 0 gives an empty text, which is no value.
QByteArray nested(int depth)
{
    return QByteArray(depth, '[') + QByteArray(depth, ']');
}

} // namespace

// Qt Test pairs each slot with the one of the same name ending in _data and runs it once per row.
// The two tables are complementary: a text the reader must take belongs in the first, one it must
// leave alone in the second.
class DeviceListReaderTest : public QObject {
    Q_OBJECT

private slots:
    void sameRecords_data();
    void sameRecords();
    void refusedTextsGoTheGeneralWay_data();
    void refusedTextsGoTheGeneralWay();
    void repeatedTextsAreShared();
};

void DeviceListReaderTest::sameRecords_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("demo list") << QByteArray(
        R"({"devices":[{"id":"1","sn":"VL-DEMO-000001","kind":"cpe","online":true,"status":"active",)"
        R"("org_name":"沃岚演示科技","state":"","site_name":"苏州工厂","overlay_ip":"10.80.0.1",)"
        R"("lan_subnet":"192.168.101.0/24","last_seen_at":"2026-12-30T08:00:00Z"},)"
        R"({"id":"2","sn":"VL-DEMO-000002","kind":"client","online":false,"state":"awaiting_first_online",)"
        R"("prebind_site_name":"杭州仓库","prebind_at":"2026-12-01T08:00:00Z","nat_type":"full_cone"}]})");
    // Fields get values of the wrong type on purpose, and the expected result is whatever
    // general() makes of them. 9007199254740993 is 2^53 + 1, which a double can't hold exactly,
    // and the 24-digit number exceeds 64 bits, so a different number conversion in the reader
    // would show here.
    QTest::newRow("values of every kind") << QByteArray(
        R"({"devices":[{"id":12,"sn":3.5,"kind":null,"online":"true","state":true,"status":false,)"
        R"("site_name":[1,2],"org_name":{"a":"b"},"overlay_ip":-0,"lan_subnet":1e3,"nat_type":-12.25E-1,)"
        R"("last_seen_at":null},{"id":1.5,"kind":7,"online":1},{"id":9007199254740993,"sn":123456789012345678901234}]})");
    QTest::newRow("escapes") << QByteArray(
        R"({"devices":[{"id":"\u0031","sn":"a\"b\\c\/d\b\f\n\r\t","site_name":"\ud83d\ude00 \u4e0a\u6d77",)"
        R"("org_name":"nul \u0000 end"}]})");
    QTest::newRow("a key with escapes") << QByteArray(R"({"devices":[{"s\u006e":"VL-9","site\u005fname":"x"}]})");
    QTest::newRow("envelope code 200") << QByteArray(R"({"code":200,"devices":[{"id":"1"}]})");
    // 2e2 equals 200, so the envelope code has to be compared as a number and not by its digits.
    QTest::newRow("envelope code 200 written otherwise") << QByteArray(R"({"code":2e2,"devices":[]})");
    QTest::newRow("envelope code null") << QByteArray(R"({"code":null,"message":"ok","devices":[{"id":"1"}]})");
    // The list is looked up at the top level only; one inside "data" doesn't count. The reader
    // must still return a list here, not an empty optional.
    QTest::newRow("no list, or not a list") << QByteArray(R"({"data":{"devices":[{"id":"1"}]}})");
    QTest::newRow("devices a text") << QByteArray(R"({"devices":"none"})");
    QTest::newRow("elements that are no objects")
        << QByteArray(R"({"devices":[1,"x",null,[{"id":"1"}],{"id":"2"},true]})");
    // An ordinary string, not a raw one: \r, \n and \t are real bytes between the tokens.
    QTest::newRow("white space everywhere") << QByteArray(" \r\n\t{ \"devices\" : [ { \"id\" : \"1\" } , { } ] } \n");
    // Values under unknown keys must be stepped over, whatever their depth. With the outer object
    // the first reaches 201 levels; the "too deep" row of the other table uses 300 brackets and
    // must be refused.
    QTest::newRow("unknown keys, nested deep") << (R"({"extra":)" + nested(200) + R"(,"devices":[{"x":)" + nested(50) +
                                                   R"(,"id":"7","y":{"z":[{"w":null}]}}]})");
    // Repeating an unknown key changes no record, so the reader may go on. A repeated known key is
    // refused in the other table.
    QTest::newRow("an unknown key twice") << QByteArray(R"({"devices":[{"x":1,"x":2,"id":"1"}],"y":1,"y":2})");
}

void DeviceListReaderTest::sameRecords()
{
    QFETCH(QByteArray, body);
    const std::optional<QList<Device>> fast = Device::listFromJsonText(body);
    // QVERIFY2 returns from the test on failure, so the optional is never dereferenced empty
    // below.
    QVERIFY2(fast, "the reader refused a text it should take");
    QCOMPARE(*fast, general(body));
    // The same body goes through the public entry point, with a charset in the content type that
    // must not alter the records.
    QCOMPARE(Api::decodeDeviceList(200, "application/json; charset=utf-8", body), general(body));
}

void DeviceListReaderTest::refusedTextsGoTheGeneralWay_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::newRow("error envelope") << QByteArray(R"({"code":403,"message":"无权访问","devices":[]})") << 200;
    // The body is well formed; the status alone makes this an error.
    QTest::newRow("error status") << QByteArray(R"({"devices":[{"id":"1"}]})") << 500;
    QTest::newRow("code as text") << QByteArray(R"({"code":"200","devices":[{"id":"1"}]})") << 200;
    // With two values for one field the reader doesn't choose, but leaves it to the general
    // parser.
    QTest::newRow("a known key twice") << QByteArray(R"({"devices":[{"sn":"a","sn":"b"}]})") << 200;
    QTest::newRow("the list twice") << QByteArray(R"({"devices":[{"id":"1"}],"devices":[{"id":"2"}]})") << 200;
    QTest::newRow("trailing comma") << QByteArray(R"({"devices":[{"id":"1"},]})") << 200;
    QTest::newRow("trailing comma in an object") << QByteArray(R"({"devices":[{"id":"1",}]})") << 200;
    QTest::newRow("invalid UTF-8") << QByteArray("{\"devices\":[{\"sn\":\"a\xff\xfe\"}]}") << 200;
    // C0 AF is a two-byte spelling of the slash, 2F. UTF-8 allows only the shortest form, so the
    // bytes are invalid.
    QTest::newRow("overlong UTF-8") << QByteArray("{\"devices\":[{\"sn\":\"\xc0\xaf\"}]}") << 200;
    QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbf{\"devices\":[]}") << 200;
    QTest::newRow("lone surrogate") << QByteArray(R"({"devices":[{"sn":"\ud800x"}]})") << 200;
    // The tab is a raw byte here, which JSON forbids inside a string; the escaped \t of the first
    // table is allowed.
    QTest::newRow("control character") << QByteArray("{\"devices\":[{\"sn\":\"a\tb\"}]}") << 200;
    QTest::newRow("too deep") << (R"({"x":)" + nested(300) + R"(,"devices":[]})") << 200;
    QTest::newRow("text after the object") << QByteArray(R"({"devices":[]} x)") << 200;
    // The largest double is about 1.8e308, so 1e400 has no finite value.
    QTest::newRow("number beyond a double") << QByteArray(R"({"devices":[{"sn":1e400}]})") << 200;
    QTest::newRow("leading zero") << QByteArray(R"({"devices":[{"sn":012}]})") << 200;
    QTest::newRow("a list at the top") << QByteArray(R"([{"id":"1"}])") << 200;
    QTest::newRow("empty body") << QByteArray() << 200;
    // The text ends after an id has been read. A record gathered so far must not be handed out.
    QTest::newRow("cut short") << QByteArray(R"({"devices":[{"id":"1")") << 200;
}

void DeviceListReaderTest::refusedTextsGoTheGeneralWay()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    // The reader sees only the text, never the status, so the "error status" row can't expect a
    // refusal from it.
    if (status == 200)
        QVERIFY2(!Device::listFromJsonText(body), "the reader took a text it must leave to the general parser");
    // Both messages stay empty and both lists stay empty unless a call fills them. Comparing the
    // pairs at the end thus covers rows that throw and rows that give records.
    QString generalError, error;
    QList<Device> expected, got;
    try {
        const QJsonObject reply = Api::decode(status, "application/json", body);
        expected = recordsFrom<Device>(json::objects(reply.value(u"devices"_s)));
    } catch (const ApiException &e) {
        generalError = e.message;
    }
    try {
        got = Api::decodeDeviceList(status, "application/json", body);
    } catch (const ApiException &e) {
        error = e.message;
    }
    QCOMPARE(error, generalError);
    QCOMPARE(got, expected);
}

void DeviceListReaderTest::repeatedTextsAreShared()
{
    const QByteArray body(R"({"devices":[{"id":"1","site_name":"上海总部","status":"active"},)"
                          R"({"id":"2","site_name":"上海总部","status":"active"}]})");
    const QList<Device> devices = *Device::listFromJsonText(body);
    QCOMPARE(devices.size(), 2);
    QCOMPARE(devices[1].siteName, u"上海总部"_s);
    // constData() yields pointers, so these compare addresses, not characters: they match only if
    // both records share one string buffer.
    QCOMPARE(devices[0].siteName.constData(), devices[1].siteName.constData());
    QCOMPARE(devices[0].status.constData(), devices[1].status.constData());
    // A latin-1 reply is no UTF-8: the general way reads it.
    const QByteArray latin1("{\"devices\":[{\"sn\":\"caf\xe9\"}]}");
    // E9 is é in Latin-1, but in UTF-8 it would open a three-byte sequence. value(0) gives a
    // default Device for an empty list, so a failure shows up as a mismatch and not as a bad
    // index.
    QCOMPARE(Api::decodeDeviceList(200, "application/json; charset=iso-8859-1", latin1).value(0).sn, u"café"_s);
}

QTEST_GUILESS_MAIN(DeviceListReaderTest)
#include "tst_device_list_reader.moc"
