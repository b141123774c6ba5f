// Business resource records as the catalogue call reads them.

#include "app/api/business_resource.h"

#include <QJsonArray>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

class BusinessResourceTest : public QObject {
    Q_OBJECT

private slots:
    void fromJson();
    void validity_data();
    void validity();
    void targets_data();
    void targets();
    void checkFromJson();
};

void BusinessResourceTest::fromJson()
{
    const auto r = BusinessResource::fromJson({{u"id"_s, 42},
                                               {u"name"_s, u"OA 系统"_s},
                                               {u"protocol"_s, u"HTTPS"_s},
                                               {u"host"_s, u"oa.corp"_s},
                                               {u"port"_s, u"8443"_s},
                                               {u"site_id"_s, 7},
                                               {u"site_name"_s, u"总部"_s},
                                               {u"note"_s, u"n"_s}});
    QCOMPARE(r.id, u"42"_s);
    QCOMPARE(r.name, u"OA 系统"_s);
    QCOMPARE(r.protocol, u"https"_s);
    QCOMPARE(r.host, u"oa.corp"_s);
    QCOMPARE(r.port, 8443);
    QCOMPARE(r.path, u"/"_s);
    QCOMPARE(r.siteId, u"7"_s);
    QCOMPARE(r.siteName, u"总部"_s);
    QCOMPARE(r.note, u"n"_s);
    QVERIFY(r.isValid());
    QVERIFY(r.isWeb());
}

void BusinessResourceTest::validity_data()
{
    QTest::addColumn<QJsonObject>("json");
    QTest::addColumn<bool>("valid");

    const QJsonObject full{
        {u"id"_s, u"r"_s}, {u"name"_s, u"n"_s}, {u"protocol"_s, u"ssh"_s}, {u"host"_s, u"10.0.0.1"_s}, {u"port"_s, 22}};
    QTest::newRow("complete") << full << true;
    for (const QString &key : {u"id"_s, u"name"_s, u"protocol"_s, u"host"_s, u"port"_s}) {
        QJsonObject missing = full;
        missing.remove(key);
        QTest::addRow("without %s", qPrintable(key)) << missing << false;
        QJsonObject blank = full;
        blank[key] = u"  "_s;
        QTest::addRow("blank %s", qPrintable(key)) << blank << false;
    }
    for (const auto &[label, port, valid] :
         {std::tuple{"port 0", 0, false}, std::tuple{"port 1", 1, true}, std::tuple{"port 65535", 65535, true},
          std::tuple{"port 65536", 65536, false}, std::tuple{"port -1", -1, false}}) {
        QJsonObject r = full;
        r[u"port"_s] = port;
        QTest::newRow(label) << r << valid;
    }
    QJsonObject fractional = full;
    fractional[u"port"_s] = 22.5;
    QTest::newRow("fractional port") << fractional << false;
    QJsonObject textPort = full;
    textPort[u"port"_s] = u"abc"_s;
    QTest::newRow("port text not a number") << textPort << false;
    QJsonObject objectId = full;
    objectId[u"id"_s] = QJsonObject{};
    QTest::newRow("id that is a map") << objectId << false;
}

void BusinessResourceTest::validity()
{
    QFETCH(QJsonObject, json);
    QFETCH(bool, valid);
    QCOMPARE(BusinessResource::fromJson(json).isValid(), valid);
}

void BusinessResourceTest::targets_data()
{
    QTest::addColumn<QString>("protocol");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("webUrl");

    QTest::newRow("web with path") << u"http"_s << u"10.0.0.5"_s << 8080 << u"/oa/"_s << u"10.0.0.5:8080/oa/"_s
                                   << u"http://10.0.0.5:8080/oa/"_s;
    QTest::newRow("web default path") << u"https"_s << u"oa.corp"_s << 443 << QString() << u"oa.corp:443/"_s
                                      << u"https://oa.corp:443/"_s;
    QTest::newRow("path without a slash")
        << u"http"_s << u"h"_s << 80 << u"app"_s << u"h:80/app"_s << u"http://h:80/app"_s;
    QTest::newRow("IPv6 host in brackets")
        << u"http"_s << u"fe80::1"_s << 8080 << u"/x"_s << u"fe80::1:8080/x"_s << u"http://[fe80::1]:8080/x"_s;
    // QUrl reads an ACE host back in Unicode; both forms name the same server.
    QTest::newRow("host in ACE form") << u"http"_s << u"xn--fiq228c.cn"_s << 80 << QString() << u"xn--fiq228c.cn:80/"_s
                                      << u"http://xn--fiq228c.cn:80/"_s;
    QTest::newRow("host in Unicode") << u"https"_s << u"中文.cn"_s << 443 << u"/文档"_s << u"中文.cn:443/文档"_s
                                     << u"https://中文.cn:443/文档"_s;
    QTest::newRow("not web: no path, no address")
        << u"rdp"_s << u"10.0.0.6"_s << 3389 << u"/ignored"_s << u"10.0.0.6:3389"_s << QString();
    QTest::newRow("host with user information")
        << u"http"_s << u"user@evil.com"_s << 80 << QString() << u"user@evil.com:80/"_s << QString();
    QTest::newRow("host with a path") << u"http"_s << u"evil.com/x"_s << 80 << QString() << u"evil.com/x:80/"_s
                                      << QString();
    QTest::newRow("host with a space") << u"http"_s << u"a b"_s << 80 << QString() << u"a b:80/"_s << QString();
}

void BusinessResourceTest::targets()
{
    QFETCH(QString, protocol);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, path);
    QFETCH(QString, display);
    QFETCH(QString, webUrl);

    QJsonObject json{
        {u"id"_s, u"r"_s}, {u"name"_s, u"n"_s}, {u"protocol"_s, protocol}, {u"host"_s, host}, {u"port"_s, port}};
    if (!path.isNull())
        json[u"path"_s] = path;
    const auto r = BusinessResource::fromJson(json);
    QCOMPARE(r.displayTarget(), display);
    QCOMPARE(r.webUrl(), webUrl);
}

void BusinessResourceTest::checkFromJson()
{
    const auto c = BusinessResourceCheck::fromJson({{u"id"_s, 9},
                                                    {u"resource_id"_s, u"r1"_s},
                                                    {u"device_label"_s, u"OFFICE-PC"_s},
                                                    {u"status"_s, u"not_found"_s},
                                                    {u"http_status"_s, 404},
                                                    {u"elapsed_ms"_s, 120},
                                                    {u"checked_at"_s, u"2026-03-01T08:30:15Z"_s}});
    QCOMPARE(c.id, u"9"_s);
    QCOMPARE(c.resourceId, u"r1"_s);
    QCOMPARE(c.deviceLabel, u"OFFICE-PC"_s);
    QCOMPARE(c.status, u"not_found"_s);
    QCOMPARE(c.httpStatus, 404);
    QCOMPARE(c.elapsedMs, 120);
    QCOMPARE(c.checkedAtTime(), QDateTime(QDate(2026, 3, 1), QTime(8, 30, 15), Qt::UTC));

    const auto empty = BusinessResourceCheck::fromJson({{u"http_status"_s, u"n/a"_s}, {u"checked_at"_s, u"soon"_s}});
    QCOMPARE(empty.httpStatus, 0);
    QVERIFY(!empty.checkedAtTime().isValid());
}

QTEST_GUILESS_MAIN(BusinessResourceTest)
#include "tst_business_resource.moc"
