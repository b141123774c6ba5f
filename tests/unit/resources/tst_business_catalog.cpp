// The business resource list's model: the latest check per resource, the check texts, the
// address that is copied, and a fetch whose check call fails keeping the resources.
#include "app/resources/business_catalog.h"
#include "tests/support/fake_api_server.h"
#include "tests/support/task_capture.h"

#include <QJsonArray>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Fills a check for the tables. The defaults give a successful check without an HTTP status from
// one fixed device, so a row spells out only what it varies. The three leading strings share a
// type, so swapping id, resource and time would still compile.
BusinessResourceCheck check(const QString &id, const QString &resource, const QString &at,
                            const QString &status = u"success"_s, int http = 0, const QString &device = u"张三的电脑"_s)
{
    BusinessResourceCheck c;
    c.id = id;
    c.resourceId = resource;
    c.checkedAt = at;
    c.status = status;
    c.httpStatus = http;
    c.deviceLabel = device;
    return c;
}

// The id is fixed to res-1, the resource that the check tables look up. The site name stays empty,
// and a row that needs one sets it on the returned copy.
BusinessResource resource(const QString &protocol, const QString &host, int port, const QString &path = u"/"_s)
{
    BusinessResource r;
    r.id = u"res-1"_s;
    r.name = u"网关 Web 管理页"_s;
    r.protocol = protocol;
    r.host = host;
    r.port = port;
    r.path = path;
    return r;
}

// Expected texts go through the machine's own time zone, so the rows hold wherever the tests run.
// The format drops the seconds without rounding: 08:05:59Z becomes 08:05 on a machine set to UTC.
QString localMinute(const QString &iso)
{
    return QDateTime::fromString(iso, Qt::ISODate).toLocalTime().toString(u"yyyy-MM-dd HH:mm"_s);
}

} // namespace

// Each test slot runs once per row of the slot with the same name plus _data. QFETCH finds a
// column by name and needs exactly the type given to addColumn, so the two must change together.
class BusinessCatalogTest : public QObject {
    Q_OBJECT
private slots:
    void latestCheck_data()
    {
        QTest::addColumn<QList<BusinessResourceCheck>>("checks");
        QTest::addColumn<QString>("kept"); // the id kept for res-1, "" for none

        // This row and the next hold the same two checks in opposite order. c2 of 2 March must win
        // over c1 of 1 March both times, which shows that the time decides and not the position.
        QTest::newRow("newest listed first") << QList{check(u"c2"_s, u"res-1"_s, u"2026-03-02T08:00:00Z"_s),
                                                      check(u"c1"_s, u"res-1"_s, u"2026-03-01T08:00:00Z"_s)}
                                             << u"c2"_s;
        QTest::newRow("newest listed last") << QList{check(u"c1"_s, u"res-1"_s, u"2026-03-01T08:00:00Z"_s),
                                                     check(u"c2"_s, u"res-1"_s, u"2026-03-02T08:00:00Z"_s)}
                                            << u"c2"_s;
        // With equal times the check met first stays. c2 leads the list here, so replacing on "not
        // older" instead of "newer" would give c1 and fail the row.
        QTest::newRow("same time keeps the first listed")
            << QList{check(u"c2"_s, u"res-1"_s, u"2026-03-01T08:00:00Z"_s),
                     check(u"c1"_s, u"res-1"_s, u"2026-03-01T08:00:00Z"_s)}
            << u"c2"_s;
        // "yesterday" is no ISO date. The unreadable check comes first, so the tie rule alone
        // would keep c1; c2 wins only because a readable time ranks higher.
        QTest::newRow("a readable time beats an unreadable one")
            << QList{check(u"c1"_s, u"res-1"_s, u"yesterday"_s), check(u"c2"_s, u"res-1"_s, u"2026-03-01T08:00:00Z"_s)}
            << u"c2"_s;
        // The res-2 check is eight days newer, so comparing times across resources would lose c1.
        QTest::newRow("other resources stay apart") << QList{check(u"c9"_s, u"res-2"_s, u"2026-03-09T08:00:00Z"_s),
                                                             check(u"c1"_s, u"res-1"_s, u"2026-03-01T08:00:00Z"_s)}
                                                    << u"c1"_s;
        // A check that names no resource is left out of the result. The lookup of res-1 then finds
        // nothing, and the expected id is empty.
        QTest::newRow("no resource id") << QList{check(u"c1"_s, QString(), u"2026-03-01T08:00:00Z"_s)} << QString();
    }
    void latestCheck()
    {
        QFETCH(QList<BusinessResourceCheck>, checks);
        QFETCH(QString, kept);
        const auto latest = latestChecksById(checks);
        // value() gives a default check for a missing key, whose id is empty, so the "none" rows
        // need no branch of their own.
        QCOMPARE(latest.value(u"res-1"_s).id, kept);
        QVERIFY(!latest.contains(QString()));
    }

    void checkText_data()
    {
        QTest::addColumn<QList<BusinessResourceCheck>>("checks");
        QTest::addColumn<bool>("checksFailed");
        QTest::addColumn<QString>("expected");

        // The 59 seconds make a rounded time visible: it would show minute 06 where 05 is
        // expected.
        const QString at = u"2026-03-01T08:05:59Z"_s;
        const QString minute = localMinute(at);
        QTest::newRow("never checked") << QList<BusinessResourceCheck>{} << false
                                       << u"目录已授权 · 尚未从这台电脑检查可达性"_s;
        QTest::newRow("checks failed to load")
            << QList<BusinessResourceCheck>{} << true << u"业务检查记录读取失败，当前可达性未知"_s;
        // A known check outranks the read error: the error text appears only when there is no
        // check to show, as in the row before.
        QTest::newRow("a check shown although a later read failed")
            << QList{check(u"c1"_s, u"res-1"_s, at, u"timeout"_s)} << true << u"检查超时 · 张三的电脑 · "_s + minute;
        // The parts come in a fixed order: result, device, local minute, then the HTTP status. The
        // last part is added only for a status other than 0, as the next row shows.
        QTest::newRow("success with HTTP status") << QList{check(u"c1"_s, u"res-1"_s, at, u"success"_s, 200)} << false
                                                  << u"检查通过 · 张三的电脑 · "_s + minute + u" · HTTP 200"_s;
        QTest::newRow("HTTP status 0 shows none") << QList{check(u"c1"_s, u"res-1"_s, at, u"refused"_s, 0)} << false
                                                  << u"服务端口拒绝连接 · 张三的电脑 · "_s + minute;
        QTest::newRow("unauthorized") << QList{check(u"c1"_s, u"res-1"_s, at, u"unauthorized"_s, 401)} << false
                                      << u"服务有响应，需要业务登录 · 张三的电脑 · "_s + minute + u" · HTTP 401"_s;
        QTest::newRow("forbidden") << QList{check(u"c1"_s, u"res-1"_s, at, u"forbidden"_s, 403)} << false
                                   << u"业务拒绝访问 · 张三的电脑 · "_s + minute + u" · HTTP 403"_s;
        QTest::newRow("not found") << QList{check(u"c1"_s, u"res-1"_s, at, u"not_found"_s, 404)} << false
                                   << u"业务地址不存在 · 张三的电脑 · "_s + minute + u" · HTTP 404"_s;
        QTest::newRow("server error") << QList{check(u"c1"_s, u"res-1"_s, at, u"server_error"_s, 502)} << false
                                      << u"业务应用异常 · 张三的电脑 · "_s + minute + u" · HTTP 502"_s;
        // "tls" has no text of its own and gets the general "not completed" wording, so a status
        // the client does not know still yields a readable line.
        QTest::newRow("other status") << QList{check(u"c1"_s, u"res-1"_s, at, u"tls"_s)} << false
                                      << u"未完成检查 · 张三的电脑 · "_s + minute;
        // A time that cannot be parsed is shown as sent, without zone conversion: the date takes
        // 10 characters, the space 1 and 08:05 another 5, which makes 16 and drops the seconds and
        // the zone.
        QTest::newRow("unreadable time cut to 16 characters")
            << QList{check(u"c1"_s, u"res-1"_s, u"2026/03/01 08:05:59 CST"_s)} << false
            << u"检查通过 · 张三的电脑 · 2026/03/01 08:05"_s;
        // The label comes from a device and may hold anything; its line break turns into a space
        // so that the text stays on one line.
        QTest::newRow("device label with a line break")
            << QList{check(u"c1"_s, u"res-1"_s, at, u"success"_s, 0, u"A\nB"_s)} << false
            << u"检查通过 · A B · "_s + minute;
    }
    void checkText()
    {
        QFETCH(QList<BusinessResourceCheck>, checks);
        QFETCH(bool, checksFailed);
        QFETCH(QString, expected);
        BusinessCatalog catalog;
        // The catalog gets no resources at all: the text depends on the checks and the error
        // alone, and goes through the same reduction to one check per resource as a real fetch
        // result.
        catalog.latestChecks = latestChecksById(checks);
        // Only the presence of the error counts. Its wording differs from the expected text, so
        // passing it through to the user would fail the row.
        if (checksFailed)
            catalog.checksError = u"网络异常，请稍后重试"_s;
        QCOMPARE(businessCheckText(catalog, u"res-1"_s), expected);
    }

    void addressAndSubtitle_data()
    {
        QTest::addColumn<BusinessResource>("resource");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("subtitle");

        BusinessResource web = resource(u"http"_s, u"10.77.0.10"_s, 80, u"/admin"_s);
        web.siteName = u"上海总部"_s;
        // The address keeps the scheme and the port, even the default 80, because it is meant to
        // be pasted. The subtitle drops the scheme and appends the site.
        QTest::newRow("web") << web << u"http://10.77.0.10:80/admin"_s << u"10.77.0.10:80/admin · 上海总部"_s;
        // The copied address needs brackets to tell the port from the IPv6 groups; the subtitle is
        // only read and goes without them. The path "/" appears in neither.
        QTest::newRow("ssh on IPv6") << resource(u"ssh"_s, u"fe80::1"_s, 22) << u"[fe80::1]:22"_s << u"fe80::1:22"_s;
        // The space makes the host invalid in a URL. The address then loses scheme and path, while
        // the subtitle is put together without a URL and keeps /x.
        QTest::newRow("web that does not parse falls back to host and port")
            << resource(u"https"_s, u"bad host"_s, 443, u"/x"_s) << u"bad host:443"_s << u"bad host:443/x"_s;
        BusinessResource smb = resource(u"smb"_s, u"fs01"_s, 445, u"/finance"_s);
        smb.siteName = u"总部\n"_s;
        // Outside the web protocols the path is left out of both texts, so /finance is not shown.
        // The line break at the end of the site name is trimmed away.
        QTest::newRow("smb, site with a line break") << smb << u"fs01:445"_s << u"fs01:445 · 总部"_s;
    }
    void addressAndSubtitle()
    {
        QFETCH(BusinessResource, resource);
        QFETCH(QString, address);
        QFETCH(QString, subtitle);
        QCOMPARE(businessResourceAddress(resource), address);
        QCOMPARE(businessResourceSubtitle(resource), subtitle);
    }

    // The resources come first; a failing check call keeps them and remembers why, a failing
    // resource call fails the whole read.
    void fetch_data()
    {
        QTest::addColumn<int>("resourcesStatus");
        QTest::addColumn<int>("checksStatus");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<bool>("checksError");
        QTest::addColumn<QString>("latest");

        QTest::newRow("both answer") << 200 << 200 << false << false << u"chk-2"_s;
        QTest::newRow("checks fail") << 200 << 500 << false << true << QString();
        // The checks would answer 200 here, so the count of zero requests further down can only
        // mean that the call was never made.
        QTest::newRow("resources fail") << 500 << 200 << true << false << QString();
    }
    void fetch()
    {
        QFETCH(int, resourcesStatus);
        QFETCH(int, checksStatus);
        QFETCH(bool, fails);
        QFETCH(bool, checksError);
        QFETCH(QString, latest);

        FakeApiServer server;
        QVERIFY(server.start());
        const QJsonObject web{{u"id"_s, u"res-1"_s},
                              {u"name"_s, u"网关"_s},
                              {u"protocol"_s, u"http"_s},
                              {u"host"_s, u"10.77.0.10"_s},
                              {u"port"_s, 80}};
        if (resourcesStatus == 200)
            server.reply(u"/api/v1/account/resources"_s, QJsonObject{{u"resources"_s, QJsonArray{web}}});
        else
            server.on(u"/api/v1/account/resources"_s, [resourcesStatus](const FakeApiServer::Request &) {
                return FakeApiServer::error(resourcesStatus, u"服务暂不可用"_s);
            });
        // chk-2 is the newer of the two, so it is the one to expect wherever the checks are read
        // successfully.
        const QJsonArray checks{QJsonObject{{u"id"_s, u"chk-2"_s},
                                            {u"resource_id"_s, u"res-1"_s},
                                            {u"status"_s, u"success"_s},
                                            {u"checked_at"_s, u"2026-03-02T08:00:00Z"_s}},
                                QJsonObject{{u"id"_s, u"chk-1"_s},
                                            {u"resource_id"_s, u"res-1"_s},
                                            {u"status"_s, u"refused"_s},
                                            {u"checked_at"_s, u"2026-03-01T08:00:00Z"_s}}};
        if (checksStatus == 200)
            server.reply(u"/api/v1/account/resource-checks"_s, QJsonObject{{u"checks"_s, checks}});
        else
            server.on(u"/api/v1/account/resource-checks"_s, [checksStatus](const FakeApiServer::Request &) {
                return FakeApiServer::error(checksStatus, u"服务暂不可用"_s);
            });

        Api api(server.settings());
        api.setToken(u"tok"_s);
        const auto outcome = runTask(fetchBusinessCatalog(api, u"mem-1"_s));
        // A task that did not finish has no meaningful error or value, so this comes before both
        // are looked at.
        QVERIFY(outcome.finished);
        QCOMPARE(bool(outcome.error), fails);
        // The checks are not asked for when the resources could not be read.
        QCOMPARE(server.requestsTo(u"/api/v1/account/resource-checks"_s).size(), fails ? 0 : 1);
        // A failed read carries no catalog; going on would dereference an empty value.
        if (fails)
            return;
        // This is a reference into outcome, which therefore has to live until the refresh below
        // has used the catalog.
        const BusinessCatalog &catalog = *outcome.value;
        QCOMPARE(catalog.resources.size(), 1);
        QCOMPARE(catalog.checksError.has_value(), checksError);
        // value_or turns "no check" into an empty id, which matches the empty column of the row
        // whose checks fail.
        QCOMPARE(catalog.checkFor(u"res-1"_s).value_or(BusinessResourceCheck{}).id, latest);
        // Both calls must carry the membership, or the server could answer for another identity of
        // the same account.
        for (const auto &request : server.requests())
            QCOMPARE(request.queryValue(u"membership"_s), std::optional<QString>(u"mem-1"_s));

        // Reading the checks again keeps the resources and clears an earlier failure.
        server.reply(u"/api/v1/account/resource-checks"_s, QJsonObject{{u"checks"_s, checks}});
        // In the row whose checks failed, the catalog passed in still holds the error, and the
        // reply set just above replaces the failing one. The refresh must return a catalog without
        // that error, with chk-2 as the latest check.
        const auto again = runTask(refreshBusinessChecks(api, u"mem-1"_s, catalog));
        QVERIFY(again.finished && again.value);
        QCOMPARE(again.value->resources.size(), 1);
        QVERIFY(!again.value->checksError);
        QCOMPARE(again.value->checkFor(u"res-1"_s)->id, u"chk-2"_s);
    }
};

QTEST_GUILESS_MAIN(BusinessCatalogTest)
#include "tst_business_catalog.moc"
