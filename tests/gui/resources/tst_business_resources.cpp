// The business resource list and the diagnostics screen against the local cloud: the list with
// its checks in both access pages, with the check call or the resource call failing, opening and
// copying, and a diagnostics run for a resource whose result the cloud then lists (ping results
// are not recorded); every text at 430 px in zh, en and ko, PNGs of each state.
#include "app/screens/access/access_tab.h"
#include "app/screens/access/employee_access_page.h"
#include "app/screens/access/employee_home.h"
#include "app/screens/diagnostics/diagnostics_screen.h"
#include "app/screens/resources/business_resource_list.h"
#include "app/screens/resources/business_resource_tile.h"
#include "app/screens/root/velmora_app.h"
#include "app/screens/widgets/notice.h"
#include "app/screens/widgets/page_stack.h"
#include "app/screens/widgets/theme_style.h"
#include "tests/support/a11y_check.h"
#include "tests/support/fake_process_runner.h"
#include "tests/support/gui_session.h"
#include "tests/support/layout_fit.h"
#include "tests/support/task_capture.h"

#include <QClipboard>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

using namespace Qt::StringLiterals;

namespace {

constexpr int kWidth = 430;

// Joins the texts of the labels under root, one per line, so a match cannot run across two labels
// unless it contains a line break. Visibility is judged relative to root, and zero-width spaces
// are taken out, so a long address that carries break points is still found as plain text. Button
// texts are not included.
QString visibleText(QWidget *root)
{
    QStringList texts;
    for (QLabel *l : root->findChildren<QLabel *>())
        if (l->isVisibleTo(root))
            texts << l->text().remove(QChar(0x200B));
    return texts.join(u'\n');
}

// Gives null when no tile shows the resource; callers that use the result directly count on the
// list being loaded and holding that id.
BusinessResourceTile *tileOf(BusinessResourceList *list, const QString &id)
{
    for (BusinessResourceTile *t : list->tiles())
        if (t->resource().id == id)
            return t;
    return nullptr;
}

// A loopback server that answers every HTTP request with one status and closes.
class HttpAnswer : public QTcpServer {
public:
    explicit HttpAnswer(int status) : m_status(status)
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            // Takes every connection that is waiting, not just one per signal.
            while (QTcpSocket *s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    // A request may arrive in several pieces, so the bytes are gathered per socket
                    // until the blank line that ends the headers. A body is not waited for.
                    m_read[s] += s->readAll();
                    if (!m_read[s].contains("\r\n\r\n"))
                        return;
                    // With status 500 the first line is "HTTP/1.1 500 Status". The zero length and
                    // "Connection: close" tell the client that the answer is complete without a
                    // body.
                    s->write("HTTP/1.1 " + QByteArray::number(m_status) +
                             " Status\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                    // Closes only after the pending bytes are written, so the answer is not cut
                    // off.
                    s->disconnectFromHost();
                });
                // Deleted later, because the signal comes from the socket itself and its handlers
                // must return first.
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }

private:
    int m_status;
    QHash<QTcpSocket *, QByteArray> m_read;
};

} // namespace

// All tests share one cloud process, and none of them removes the resources and checks it adds.
// List sizes are therefore compared with what the cloud returns at that moment, and tests that
// need a resource without a check add one of their own.
class BusinessResourcesTest : public QObject {
    Q_OBJECT

    DevcloudProcess m_cloud{{u"--prep-seconds"_s, u"0"_s}};
    // Numbers the names of the added resources, so that they differ within one run: the first ends
    // in 1, the second in 2.
    int m_added = 0;

    // A resource of the demo organization on a loopback server of this test.
    QString addResource(const QString &protocol, quint16 port, const QString &path = u"/"_s)
    {
        // The cloud gives the new resource its id. A reply without one yields an empty string,
        // which diagnosticsRecordsItsResult checks before it goes on.
        const QJsonObject reply = m_cloud.dev(u"POST"_s, u"/_dev/resource"_s,
                                              {{u"org_id"_s, u"org-1"_s},
                                               {u"name"_s, u"本机测试业务 %1"_s.arg(++m_added)},
                                               {u"protocol"_s, protocol},
                                               {u"host"_s, u"127.0.0.1"_s},
                                               {u"port"_s, port},
                                               {u"path"_s, path}});
        return reply.value(u"id"_s).toString();
    }

    static QList<BusinessResource> resources(gui::Session &s)
    {
        // A failed read comes out as an empty list, the same as no resources; listWithChecks asks
        // for at least five before it uses the entries by index.
        const auto read = runTask(s.state().api().businessResources());
        return read.value.value_or(QList<BusinessResource>{});
    }

    // The checks the cloud lists for this account, as it sends them.
    QJsonArray cloudChecks(gui::Session &s)
    {
        // Asks the cloud directly with the session's token instead of through the client's own
        // reading of checks, so the tests see the field names and values as they were sent.
        const QJsonObject reply = m_cloud.request(u"GET"_s, u"/api/v1/account/resource-checks"_s, {},
                                                  s.state().api().token().value_or(QString()));
        return reply.value(u"checks"_s).toArray();
    }

    static QJsonObject latestCheckOf(const QJsonArray &checks, const QString &resourceId)
    {
        // The first match is the latest check because of the order of the list. No match gives an
        // empty object, which pingAndOtherTargetsAreNotRecorded uses to show that nothing was
        // stored.
        for (const QJsonValue &c : checks)
            if (c.toObject().value(u"resource_id"_s).toString() == resourceId)
                return c.toObject(); // newest first
        return {};
    }

    // Stores a check through the client without running a probe. An http of 0 means that there was
    // no HTTP answer and leaves the status code unset, as for a refused TCP connection. The
    // QVERIFY returns from this helper only: the test is marked failed, but the caller runs on.
    void record(gui::Session &s, const BusinessResource &r, ProbeKind kind, ProbeStatus status, int http)
    {
        ProbeResult result;
        result.kind = kind;
        result.status = status;
        result.statusCode = http ? std::optional<int>(http) : std::nullopt;
        result.elapsed = std::chrono::milliseconds(12);
        const auto done = runTask(s.state().api().recordBusinessResourceCheck(r, result, u"测试电脑"_s));
        QVERIFY(done.finished && !done.error);
    }

    // The administrator's access tab on a page stack, as the home shows it.
    static std::unique_ptr<PageStack> adminPage(gui::Session &s, AccessTab *&tab, BusinessResourceList *&list)
    {
        // The stack is the result, while tab and list come back through the references. The list
        // is looked up among the tab's children and is null if the tab has none.
        tab = new AccessTab(*s.services);
        auto stack = std::make_unique<PageStack>(tab);
        stack->setFixedWidth(kWidth);
        stack->resize(kWidth, 1900);
        stack->show();
        list = tab->findChild<BusinessResourceList *>();
        return stack;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // When this fails, Qt Test runs none of the test functions, so they can take a running
        // cloud for granted.
        QVERIFY2(m_cloud.start(), qPrintable(m_cloud.errorText()));
        // Set once, before any page is built, so the layout checks and pictures of all tests start
        // from the same theme.
        VelmoraApp::applyThemeStyle(ThemeStyle::forCode(u"glass_light"_s));
    }

    void listWithChecks_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("zh") << u"zh_CN"_s;
        QTest::newRow("en") << u"en_US"_s;
        QTest::newRow("ko") << u"ko_KR"_s;
    }
    void listWithChecks()
    {
        QFETCH(QString, locale);
        gui::Session s(m_cloud, locale, {}, true);
        QVERIFY(s.signIn(m_cloud, u"admin@velmora.demo"_s));
        // The order of this list matters below: entry 0 has to be a web resource, since it gets an
        // HTTP result and is later opened as an http address.
        const QList<BusinessResource> all = resources(s);
        QVERIFY(all.size() >= 5);
        const BusinessResource web = all.at(0);
        QCOMPARE(web.protocol, u"http"_s);
        // Both checks are stored before the page is built, so its first load already finds them:
        // one success with a status code, one refusal without.
        record(s, all.at(0), ProbeKind::http, ProbeStatus::success, 200);
        record(s, all.at(1), ProbeKind::tcp, ProbeStatus::refused, 0);

        AccessTab *tab = nullptr;
        BusinessResourceList *list = nullptr;
        auto stack = adminPage(s, tab, list);
        QVERIFY(list);
        // Holds whether the list sits inside the slot or takes its place in the same parent.
        QVERIFY(tab->resourcesSlot()->parentWidget()->isAncestorOf(list));
        // Loading runs in the background, so the state is polled; the tiles are looked at only
        // after it has become "list".
        QTRY_COMPARE_WITH_TIMEOUT(list->shownState(), u"list"_s, gui::kWaitMs);
        QCOMPARE(list->tiles().size(), all.size());

        const QString checked = tileOf(list, all.at(0).id)->checkText();
        const QString refused = tileOf(list, all.at(1).id)->checkText();
        // velmoraTr gives the text in the session's language, so one check serves all three rows.
        // In zh the line reads "检查通过 · 测试电脑 · ", then a middle part that is not compared, and ends
        // with " · HTTP 200".
        QVERIFY2(checked.startsWith(velmoraTr(u"检查通过"_s) + u" · 测试电脑 · "_s), qPrintable(checked));
        QVERIFY2(checked.endsWith(u" · HTTP 200"_s), qPrintable(checked));
        QVERIFY2(refused.startsWith(velmoraTr(u"服务端口拒绝连接"_s) + u" · 测试电脑 · "_s), qPrintable(refused));
        // The refusal was recorded with status 0, so no HTTP part may appear.
        QVERIFY2(!refused.contains(u"HTTP"_s), qPrintable(refused));
        if (locale == u"zh_CN"_s) {
            // The source texts are Chinese, so the zh row can compare them literally. The other
            // rows check instead that a source phrase is not left on the page untranslated.
            QCOMPARE(list->hintText(), u"先连接公司网络，再打开业务。"_s);
            QVERIFY(visibleText(list).contains(u"10.77.0.10:80/ · 上海总部"_s));
        } else {
            QVERIFY(!visibleText(list).contains(u"检查通过"_s));
        }
        VELMORA_VERIFY_A11Y(stack.get());
        QVERIFY_LAYOUT_FITS(stack.get(), u"business resources "_s + locale);
        gui::savePng(stack.get(), u"business_resources_"_s + locale.left(2));

        // Opening goes through the launcher; copying puts the address on the clipboard.
        BusinessResourceTile *webTile = tileOf(list, web.id);
        gui::click(webTile, u"business-open"_s);
        // value(0) gives an empty address when nothing was opened, so the test fails here instead
        // of reading past the end. The port is compared too: QUrl does not treat an address with
        // :80 as equal to one without a port.
        QCOMPARE(s.opener().opened.value(0), QUrl(u"http://10.77.0.10:80/"_s));
        gui::click(webTile, u"business-copy"_s);
        QCOMPARE(QGuiApplication::clipboard()->text(), u"http://10.77.0.10:80/"_s);
        QCOMPARE(currentNotice(list), velmoraTr(u"访问地址已复制"_s));
        // A launcher that cannot open gives its advice as a notice.
        s.opener().fails = true;
        gui::click(webTile, u"business-open"_s);
        // The notice shown before was the one about copying, so this text can only come from the
        // second click on open.
        QCOMPARE(currentNotice(list), velmoraTr(u"浏览器未能打开，请复制业务地址后重试"_s));
    }

    // The employee's access page has the list too, in its slot.
    void employeePage()
    {
        gui::Session s(m_cloud, u"zh_CN"_s, {}, true);
        QVERIFY(s.signIn(m_cloud, u"demo-employee"_s));
        EmployeeHome home(*s.services);
        home.setFixedWidth(kWidth);
        home.resize(kWidth, 1600);
        home.show();
        auto *list = home.accessPage()->findChild<BusinessResourceList *>();
        QVERIFY(list);
        QVERIFY(home.accessPage()->resourcesSlot()->parentWidget()->isAncestorOf(list));
        QTRY_COMPARE_WITH_TIMEOUT(list->shownState(), u"list"_s, gui::kWaitMs);
        // The expected number is read with the employee's own session, so it is what the cloud
        // gives this account and not the administrator's list.
        QCOMPARE(list->tiles().size(), resources(s).size());
        QVERIFY_LAYOUT_FITS(&home, u"employee page"_s);
    }

    // A failing check call keeps the resources and says their reachability is unknown; the next
    // refresh reads the checks again.
    void checkCallFailing()
    {
        gui::Session s(m_cloud, u"zh_CN"_s, {}, true);
        QVERIFY(s.signIn(m_cloud, u"admin@velmora.demo"_s));
        const QList<BusinessResource> all = resources(s);
        // Stored so that the refresh at the end has a check to bring back for this tile.
        record(s, all.at(0), ProbeKind::http, ProbeStatus::success, 200);
        // Set after the check is stored and before the page is built, and for one call only: the
        // page's first read of the checks meets the failure, the refresh later gets an answer. A
        // reply with "_error" means that the fault itself could not be set.
        QVERIFY(!m_cloud
                     .dev(u"POST"_s, u"/_dev/fault"_s,
                          {{u"path"_s, u"/api/v1/account/resource-checks"_s}, {u"count"_s, 1}, {u"kind"_s, u"5xx"_s}})
                     .contains(u"_error"_s));
        AccessTab *tab = nullptr;
        BusinessResourceList *list = nullptr;
        auto stack = adminPage(s, tab, list);
        QTRY_COMPARE_WITH_TIMEOUT(list->shownState(), u"list"_s, gui::kWaitMs);
        // The failure is kept apart from the list's state, which stays "list"; only a failing
        // resource call turns it into "error".
        QVERIFY(list->catalog().checksError);
        QCOMPARE(list->tiles().size(), all.size());
        // Includes the tile whose successful check was stored above: without the records, no tile
        // may claim a result.
        for (BusinessResourceTile *t : list->tiles())
            QCOMPARE(t->checkText(), u"业务检查记录读取失败，当前可达性未知"_s);
        VELMORA_VERIFY_A11Y(stack.get());
        gui::savePng(stack.get(), u"business_resources_checks_failed_zh"_s);

        // Created after the first load has ended, so it sees only the one started by the refresh.
        // wait() counts signals that arrive while it runs, so this relies on the load finishing
        // after the click returns.
        QSignalSpy loaded(list, &BusinessResourceList::loaded);
        gui::click(list, u"business-refresh"_s);
        QVERIFY(loaded.wait(gui::kWaitMs));
        QVERIFY(!list->catalog().checksError);
        QVERIFY(tileOf(list, all.at(0).id)->checkText().startsWith(u"检查通过 · "_s));
    }

    // A failing resource call shows the failure with "重试", which reads the list again.
    void resourceCallFailing()
    {
        gui::Session s(m_cloud, u"en_US"_s, {}, true);
        QVERIFY(s.signIn(m_cloud, u"admin@velmora.demo"_s));
        // The page must be the next to read the resources. A call of resources() between here and
        // adminPage would use up the single failure, and the list would load normally.
        QVERIFY(!m_cloud
                     .dev(u"POST"_s, u"/_dev/fault"_s,
                          {{u"path"_s, u"/api/v1/account/resources"_s}, {u"count"_s, 1}, {u"kind"_s, u"5xx"_s}})
                     .contains(u"_error"_s));
        AccessTab *tab = nullptr;
        BusinessResourceList *list = nullptr;
        auto stack = adminPage(s, tab, list);
        QTRY_COMPARE_WITH_TIMEOUT(list->shownState(), u"error"_s, gui::kWaitMs);
        QVERIFY(list->tiles().isEmpty());
        QVERIFY(visibleText(list).contains(u"Could not load the services"_s));
        QVERIFY_LAYOUT_FITS(stack.get(), u"resource call failing"_s);
        VELMORA_VERIFY_A11Y(stack.get());
        gui::savePng(stack.get(), u"business_resources_failed_en"_s);
        // The one failure is used up by now, so the same read succeeds and the page must leave the
        // error state without being built again.
        gui::click(list, u"business-retry"_s);
        QTRY_COMPARE_WITH_TIMEOUT(list->shownState(), u"list"_s, gui::kWaitMs);
        QCOMPARE(list->tiles().size(), resources(s).size());
    }

    // "打不开？" opens the test for the resource, filled in; its result is recorded with the cloud
    // and the tile shows it when the person comes back.
    void diagnosticsRecordsItsResult_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<int>("answer"); // HTTP status, 1 for a listening TCP port, 0 for a closed one
        // The cloud's name for the result, used for the stored check and, with one exception, for
        // the probe's own status name. The two text columns hold Chinese source texts in every row
        // and go through velmoraTr before they are compared.
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("statusText");
        QTest::addColumn<QString>("tileText");

        QTest::newRow("tcp success zh") << u"zh_CN"_s << u"tcp"_s << 1 << u"success"_s << u"TCP 连接成功"_s
                                        << u"检查通过"_s;
        QTest::newRow("tcp refused zh") << u"zh_CN"_s << u"tcp"_s << 0 << u"refused"_s << u"连接被拒绝"_s
                                        << u"服务端口拒绝连接"_s;
        QTest::newRow("tcp success en") << u"en_US"_s << u"tcp"_s << 1 << u"success"_s << u"TCP 连接成功"_s
                                        << u"检查通过"_s;
        QTest::newRow("web 500 en") << u"en_US"_s << u"http"_s << 500 << u"server_error"_s
                                    << u"服务有响应，但应用异常（5xx）"_s << u"业务应用异常"_s;
        QTest::newRow("web 401 ko") << u"ko_KR"_s << u"http"_s << 401 << u"unauthorized"_s
                                    << u"服务有响应，但需要登录（401）"_s << u"服务有响应，需要业务登录"_s;
    }
    void diagnosticsRecordsItsResult()
    {
        QFETCH(QString, locale);
        QFETCH(QString, protocol);
        QFETCH(int, answer);
        QFETCH(QString, status);
        QFETCH(QString, statusText);
        QFETCH(QString, tileText);

        // Values above 1 are HTTP statuses and get a server that answers. For 1 a plain listening
        // socket is enough, since a TCP check only needs the connection to be accepted.
        std::unique_ptr<QTcpServer> server;
        if (answer > 1)
            server = std::make_unique<HttpAnswer>(answer);
        else
            server = std::make_unique<QTcpServer>();
        QVERIFY(server->listen(QHostAddress::LocalHost));
        // Read before the server may be closed, because serverPort() returns 0 once it no longer
        // listens. The port was free when the system chose it, so after closing it a connection
        // there is refused.
        const quint16 port = server->serverPort();
        if (answer == 0)
            server->close(); // nothing listens there now: refused
        // Added before the page is built, so the first load already lists it.
        const QString id = addResource(protocol, port);
        QVERIFY(!id.isEmpty());

        gui::Session s(m_cloud, locale, {}, true);
        QVERIFY(s.signIn(m_cloud, u"admin@velmora.demo"_s));
        AccessTab *tab = nullptr;
        BusinessResourceList *list = nullptr;
        auto stack = adminPage(s, tab, list);
        QTRY_COMPARE_WITH_TIMEOUT(list->shownState(), u"list"_s, gui::kWaitMs);
        BusinessResourceTile *tile = tileOf(list, id);
        QVERIFY(tile);
        // The resource is new and has no check yet; starting from this text shows that the later
        // one comes from this run.
        QCOMPARE(tile->checkText(), velmoraTr(u"目录已授权 · 尚未从这台电脑检查可达性"_s));

        gui::click(tile, u"business-diagnose"_s);
        auto *screen = qobject_cast<DiagnosticsScreen *>(stack->top());
        QVERIFY(screen);
        QCOMPARE(screen->resource()->id, id);
        const bool web = protocol == u"http"_s;
        QCOMPARE(screen->form().type, web ? DiagnosticsTestType::web : DiagnosticsTestType::tcp);
        if (web)
            QCOMPARE(screen->form().url, u"http://127.0.0.1:%1/"_s.arg(port));
        else
            QCOMPARE(screen->form().port, QString::number(port));
        QCOMPARE(screen->form().host, u"127.0.0.1"_s);
        QTRY_COMPARE(currentNotice(screen), velmoraTr(u"已自动填入业务地址，直接开始检查即可"_s));

        // Both spies are in place before the start, because recording the result also makes the
        // list underneath load again, while the diagnostics screen still lies over it.
        QSignalSpy recorded(screen, &DiagnosticsScreen::checkRecorded);
        QSignalSpy reloaded(list, &BusinessResourceList::loaded);
        gui::click(screen, u"diagnostics-start"_s);
        QTRY_VERIFY_WITH_TIMEOUT(screen->result().has_value(), gui::kWaitMs);
        // The program writes serverError where the cloud writes server_error; the other statuses
        // used in the rows are spelled the same in both.
        QCOMPARE(probeStatusName(screen->result()->status), status == u"server_error"_s ? u"serverError"_s : status);
        QVERIFY(visibleText(screen).contains(velmoraTr(statusText)));
        QVERIFY(visibleText(screen).contains(probeAdvice(screen->result()->status)));
        // The result is shown before it has been recorded, so the cloud is asked only after this
        // signal. Exactly one is expected for one run.
        QTRY_COMPARE_WITH_TIMEOUT(recorded.size(), 1, gui::kWaitMs);
        QVERIFY_LAYOUT_FITS(stack.get(), u"diagnostics result "_s + locale);
        stack->resize(kWidth, 960);
        // The picture shows the result, not the notice that passes over it.
        for (QLabel *notice : stack->findChildren<QLabel *>(u"notice"_s))
            notice->hide();
        VELMORA_VERIFY_A11Y(stack.get());
        // Gives names such as diagnostics_success_zh and diagnostics_failure_server_error_en; the
        // added status keeps the pictures of different failures apart.
        gui::savePng(stack.get(),
                     u"diagnostics_%1_%2"_s.arg(status == u"success"_s ? u"success"_s : u"failure"_s + u"_"_s + status,
                                                locale.left(2)));

        // The cloud lists the check as this computer made it.
        const QJsonObject check = latestCheckOf(cloudChecks(s), id);
        QCOMPARE(check.value(u"status"_s).toString(), status);
        QCOMPARE(check.value(u"probe_kind"_s).toString(), web ? u"http"_s : u"tcp"_s);
        // A missing field reads as 0, so a TCP check passes whether the cloud leaves the status
        // out or sends 0.
        QCOMPARE(check.value(u"http_status"_s).toInt(), web ? answer : 0);
        QCOMPARE(check.value(u"device_label"_s).toString(), s.state().api().deviceName());

        // Back on the list, the tile shows it.
        QTRY_VERIFY_WITH_TIMEOUT(reloaded.size() >= 1, gui::kWaitMs);
        gui::click(screen, u"pageBack"_s);
        QTRY_COMPARE(stack->top(), static_cast<QWidget *>(tab));
        // The tile is looked up again instead of using the earlier pointer, because the list has
        // been loaded anew since then.
        QVERIFY2(tileOf(list, id)->checkText().startsWith(velmoraTr(tileText) + u" · "_s),
                 qPrintable(tileOf(list, id)->checkText()));
    }

    // A ping says nothing about a service's port: its result is shown, not recorded. A test typed
    // against another server is not the resource's check either.
    void pingAndOtherTargetsAreNotRecorded()
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        const QString id = addResource(u"tcp"_s, server.serverPort());
        // Only a view of the runner: the services own it after the move below, so it may be used
        // only while the session lives.
        FakeProcessRunner *runner = nullptr;
        gui::Session s(
            m_cloud, u"ko_KR"_s, {}, true, std::nullopt, nullptr, nullptr, [&runner](AppServices::Parts &parts) {
                auto r = std::make_unique<FakeProcessRunner>();
                runner = r.get();
                // Ping gets this fixed output with exit code 0, so the result does not depend on
                // the computer's own ping command or its rights.
                r->answer(u"ping"_s, {},
                          FakeProcessRunner::exited(0, "4 packets transmitted, 4 received, 0% packet loss\n"));
                parts.processRunner = std::move(r);
            });
        QVERIFY(s.signIn(m_cloud, u"admin@velmora.demo"_s));
        BusinessResource resource;
        // Taken from the cloud's list, so the screen opens with the complete resource and not just
        // an id.
        for (const BusinessResource &r : resources(s))
            if (r.id == id)
                resource = r;
        QCOMPARE(resource.id, id);

        PageStack stack(new QWidget);
        stack.setFixedWidth(kWidth);
        stack.resize(kWidth, 960);
        stack.show();
        DiagnosticsScreen *screen = DiagnosticsScreen::open(stack.widget(0), *s.services, resource);
        QVERIFY(screen);
        // Watches both runs below, the ping and the test against the other port, so the zero at
        // the end speaks for both.
        QSignalSpy recorded(screen, &DiagnosticsScreen::checkRecorded);
        QSignalSpy shown(screen, &DiagnosticsScreen::resultShown);

        gui::click(screen, u"diagnostics-type-ping"_s);
        // A ping has no port, so the field must be gone; the host filled in from the resource
        // stays in use, as the runner's arguments show.
        QVERIFY(!screen->findChild<QWidget *>(u"diagnostics-port"_s)->isVisible());
        gui::click(screen, u"diagnostics-start"_s);
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, gui::kWaitMs);
        QCOMPARE(screen->result()->status, ProbeStatus::success);
        QCOMPARE(runner->requests.size(), 1);
        QVERIFY(runner->requests.first().arguments.contains(u"127.0.0.1"_s));
        // The numbers are put in after the translation, so each language can place them where it
        // needs them. The output above, 4 sent and 4 received, must show as 4/4.
        QVERIFY(visibleText(screen).contains(
            velmoraTr(u"收包 {received}/{sent}"_s).replace(u"{received}"_s, u"4"_s).replace(u"{sent}"_s, u"4"_s)));
        QVERIFY_LAYOUT_FITS(&stack, u"ping result"_s);
        VELMORA_VERIFY_A11Y(&stack);
        gui::savePng(&stack, u"diagnostics_ping_ko"_s);

        // Another port of the same host: a real answer, but not about this resource.
        QTcpServer other;
        QVERIFY(other.listen(QHostAddress::LocalHost));
        gui::click(screen, u"diagnostics-type-tcp"_s);
        gui::type(screen, u"diagnostics-port"_s, QString::number(other.serverPort()));
        gui::click(screen, u"diagnostics-start"_s);
        // The ping's result was the first, so the second belongs to this run. It must succeed: a
        // failed test would not show that a good answer is left out because of its target.
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 2, gui::kWaitMs);
        QCOMPARE(screen->result()->status, ProbeStatus::success);
        // There is no signal to wait for when nothing should happen. The pause gives a record sent
        // by mistake time to arrive before the signal and the cloud are checked.
        QTest::qWait(300);
        QCOMPARE(recorded.size(), 0);
        QVERIFY(latestCheckOf(cloudChecks(s), id).isEmpty());
    }

    // From the overview's shortcut: no resource, the defaults, and nothing to record.
    void withoutResource()
    {
        gui::Session s(m_cloud, u"zh_CN"_s, {}, true);
        QVERIFY(s.signIn(m_cloud, u"admin@velmora.demo"_s));
        PageStack stack(new QWidget);
        stack.setFixedWidth(kWidth);
        stack.resize(kWidth, 960);
        stack.show();
        // Without a resource the form starts from its own defaults, which the checks below fix: a
        // TCP test, port 443 and an address with only the scheme.
        DiagnosticsScreen *screen = DiagnosticsScreen::open(stack.widget(0), *s.services);
        QVERIFY(screen);
        QCOMPARE(stack.top(), static_cast<QWidget *>(screen));
        QCOMPARE(screen->form().type, DiagnosticsTestType::tcp);
        QCOMPARE(screen->form().port, u"443"_s);
        QCOMPARE(screen->form().url, u"https://"_s);
        QCOMPARE(screen->findChild<QLineEdit *>(u"diagnostics-host"_s)->placeholderText(), u"192.168.1.10"_s);
        // The test type is chosen from the keyboard too; each field is named by its label.
        stack.activateWindow();
        // Keyboard focus needs an active window; without it focusWidget() would not return the
        // radio button.
        QVERIFY(QTest::qWaitForWindowActive(&stack));
        auto *tcp = screen->findChild<QRadioButton *>(u"diagnostics-type-tcp"_s);
        tcp->setFocus();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(tcp));
        // In a group of radio buttons, Down moves to the next one and selects it, so this also
        // fixes web as the type after TCP.
        QTest::keyClick(tcp, Qt::Key_Down);
        QCOMPARE(screen->form().type, DiagnosticsTestType::web);
        QVERIFY(!screen->findChild<QLineEdit *>(u"diagnostics-host"_s)->isVisible());
        auto *url = screen->findChild<QLineEdit *>(u"diagnostics-url"_s);
        QVERIFY(url->isVisible());
        QCOMPARE(url->accessibleName(), u"业务网址"_s);
        QCOMPARE(url->placeholderText(), u"https://192.168.1.10/"_s);
        // The notice about the filled-in address can appear a moment after opening, so a short
        // wait comes before the check that there is none here.
        QTest::qWait(50);
        QCOMPARE(currentNotice(screen), QString());

        // A bad address: the result says so, nothing is sent anywhere.
        gui::type(screen, u"diagnostics-url"_s, u"https://user@host/"_s);
        QSignalSpy shown(screen, &DiagnosticsScreen::resultShown);
        // Return in the field starts the test, without a click on the button. The spy is created
        // first, so a result that arrives at once is counted as well.
        QTest::keyClick(screen->findChild<QLineEdit *>(u"diagnostics-url"_s), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, gui::kWaitMs);
        // A rejected address ends as a normal result with the status failed, so the screen shows
        // the reason and the general advice in the same place as for a real test.
        QCOMPARE(screen->result()->status, ProbeStatus::failed);
        QVERIFY(visibleText(screen).contains(u"请输入不带账号信息的 http:// 或 https:// 地址"_s));
        QVERIFY(visibleText(screen).contains(u"目前只能确认到上述结果。请保留时间和提示，再联系管理员继续检查。"_s));
        VELMORA_VERIFY_A11Y(&stack);
        gui::savePng(&stack, u"diagnostics_failure_bad_address_zh"_s);
    }
};

QTEST_MAIN(BusinessResourcesTest)
#include "tst_business_resources.moc"
