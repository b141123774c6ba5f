// The employee's home: the two pages behind the bottom bar, the access page's steps and cards,
// the cache when the cloud is down, and revocation.
#include "app/access/employee_access.h"
#include "app/screens/access/employee_access_page.h"
#include "app/screens/access/employee_home.h"
#include "app/screens/access/tunnel_hero.h"
#include "app/screens/access/tunnel_toggle_button.h"
#include "app/screens/profile/profile_tab.h"
#include "app/screens/root/velmora_app.h"
#include "app/screens/widgets/glass_floating_nav_bar.h"
#include "app/screens/widgets/nav_dock_item.h"
#include "app/screens/widgets/theme_style.h"
#include "tests/gui/access/access_gui_fixture.h"
#include "tests/support/a11y_check.h"
#include "tests/support/task_capture.h"

#include <QPushButton>
#include <QStackedWidget>

using namespace access_gui;

namespace {

// Checks the employee's home with the same scripted fixture, started as an employee. A test sets
// the answers for the configuration path, and in some cases a cached configuration, before it
// builds the home, because the access page fetches on its own. It then follows the page's card
// from the fetched configuration through the toggle to the running tunnel, or into the error and
// revoked cards and back. The outcome is read from the tunnel status, the configuration handed to
// the tunnel, the secure store and the number of requests.
const QString kCached =
    QStringLiteral("[Interface]\nPrivateKey = Y2FjaGVk\nAddress = 10.66.0.3/32\n\n[Peer]\n"
                   "PublicKey = cGVlcg==\nEndpoint = 198.51.100.4:51820\nAllowedIPs = 10.66.0.0/16\n");

std::unique_ptr<EmployeeHome> showHome(Gui &gui)
{
    auto home = std::make_unique<EmployeeHome>(*gui.services);
    home->resize(VelmoraApp::kWindowWidth, VelmoraApp::kWindowHeight);
    home->show();
    return home;
}

// Polls while the event loop runs and gives false after kWaitMs, so the calling test can fail at
// its own line.
bool waitCard(EmployeeAccessPage *page, const QString &card)
{
    return QTest::qWaitFor([&] { return page->shownCard() == card; }, kWaitMs);
}

// The step's mark is shown, and a screen reader hears the step as done (or not yet) too.
bool stepDone(QWidget *root, int step)
{
    // The mark is a label of its own, and an empty or absent text counts as not done.
    const bool marked = !labelText(root, QStringLiteral("access-step-%1-done").arg(step)).isEmpty();
    auto *text = root->findChild<QLabel *>(QStringLiteral("access-step-%1").arg(step));
    const QString heard = text ? text->accessibleName() : QString();
    // Translated in the page's own context, so the expected word follows the language the page
    // uses. A marked step 2 has to be heard with ", 已完成" at its end.
    const QString said = QCoreApplication::translate("EmployeeAccessPage", marked ? "已完成" : "未完成");
    if (!heard.endsWith(QStringLiteral(", ") + said)) {
        qWarning("step %d is heard as \"%s\"", step, qPrintable(heard));
        // If the mark is as the test expects but the spoken text is not, the flipped result makes
        // the test fail: a marked step gives false to QVERIFY(stepDone), an unmarked one gives
        // true to QVERIFY(!stepDone). The warning above tells which text was heard.
        return !marked;
    }
    return marked;
}

} // namespace

// Apart from the theme the tests share nothing; each one that needs a home builds it on its own
// Gui. Only subtitle() works without widgets, as it calls a static function.
class EmployeeHomeTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { VelmoraApp::applyThemeStyle(ThemeStyle::forCode(QStringLiteral("glass_light"))); }
    void subtitle_data();
    void subtitle();
    void homeFetchesAndConnects();
    void tabsStayAlive();
    void cloudDownWithCacheStillConnects();
    void errorCardRetries();
    void errorWhileConnectedLeavesTheDisconnect();
    void revocationShowsTheRevokedCard();
};

void EmployeeHomeTest::subtitle_data()
{
    QTest::addColumn<QString>("org");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("expected");
    QTest::newRow("all known") << "演示企业"
                               << "张三"
                               << "zhangsan"
                               << "演示企业 · 张三";
    // An empty display name falls back to the account, so the part after the dot is never left
    // blank.
    QTest::newRow("no display name") << "演示企业"
                                     << ""
                                     << "zhangsan"
                                     << "演示企业 · zhangsan";
    // With nothing to join, the general word stands alone, without the separator.
    QTest::newRow("nothing known") << ""
                                   << ""
                                   << ""
                                   << "员工";
}

void EmployeeHomeTest::subtitle()
{
    QFETCH(QString, org);
    QFETCH(QString, display);
    QFETCH(QString, account);
    QFETCH(QString, expected);
    // A QString column can't say "no organization", so an empty cell is turned into nullopt. The
    // display name and account are passed on as empty strings.
    const std::optional<QString> orgName = org.isEmpty() ? std::nullopt : std::optional<QString>(org);
    QCOMPARE(EmployeeAccessPage::subtitleFor(orgName, display, account), expected);
}

void EmployeeHomeTest::homeFetchesAndConnects()
{
    Gui gui;
    QVERIFY(gui.start(/*employee=*/true));
    // Here the record is wrapped in code and data, while other tests answer with the bare record.
    // Both have to lead to the tunnel card.
    gui.cloud.reply(cloud::path::wgConfig,
                    QJsonObject{{QStringLiteral("code"), 200}, {QStringLiteral("data"), configRecord()}});
    auto home = showHome(gui);
    EmployeeAccessPage *page = home->accessPage();
    QVERIFY(waitCard(page, QStringLiteral("tunnel")));
    QCOMPARE(labelText(page, QStringLiteral("employee-subtitle")), QStringLiteral("演示企业 · 张三"));
    QVERIFY(stepDone(page, 1));
    QVERIFY(stepDone(page, 2));
    // Having a configuration completes the second step only; the third waits for a running tunnel.
    QVERIFY(!stepDone(page, 3));
    QCOMPARE(labelText(page, QStringLiteral("tunnel-name")), QStringLiteral("张三"));
    // Forgetting is offered on the administrator's tunnel card, not on this one.
    QVERIFY(!find<QPushButton>(page, QStringLiteral("tunnel-forget")));

    auto *toggle = find<TunnelToggleButton>(page, QStringLiteral("tunnel-toggle"));
    QVERIFY(toggle);
    QTest::mouseClick(toggle, Qt::LeftButton);
    // The status can be connected while the hero is still busy. Waiting for both lets the checks
    // below see the settled card.
    QVERIFY(gui.runUntil([&] { return gui.tunnel().status() == TunnelStatus::connected && !page->hero()->isBusy(); }));
    QVERIFY(stepDone(page, 3));
    QCOMPARE(gui.ctl->starts.size(), 1);
    // What was connected is the configuration fetched just before, with this account's key.
    const QString cached = gui.secure->values.value(gui.key(QStringLiteral("velmora_emp_conf_")));
    QCOMPARE(gui.ctl->starts[0].config, cached);
    QVERIFY(cached.contains(QStringLiteral("Endpoint = 198.51.100.4:51820")));
    // One request came from opening the page and one from pressing the toggle, which fetches again
    // before it connects.
    QCOMPARE(gui.cloud.requestsTo(cloud::path::wgConfig).size(), 2);
    VELMORA_VERIFY_A11Y(home.get());
    savePng(home.get(), QStringLiteral("employee_home"));
}

void EmployeeHomeTest::tabsStayAlive()
{
    Gui gui;
    QVERIFY(gui.start(/*employee=*/true));
    gui.cloud.reply(cloud::path::wgConfig, configRecord());
    auto home = showHome(gui);
    EmployeeAccessPage *page = home->accessPage();
    QVERIFY(waitCard(page, QStringLiteral("tunnel")));
    GlassFloatingNavBar *nav = home->navBar();
    QVERIFY(nav);
    QCOMPARE(nav->item(0)->label(), QStringLiteral("接入"));
    QCOMPARE(nav->item(1)->label(), QStringLiteral("我的"));
    // No third item: the bar has just these two pages.
    QVERIFY(!nav->item(2));

    // Turns null if switching pages deletes the access page, so the later check proves that it was
    // hidden and not rebuilt.
    QPointer<EmployeeAccessPage> kept(page);
    QTest::mouseClick(nav->item(1), Qt::LeftButton);
    QCOMPARE(home->selectedIndex(), 1);
    QVERIFY(home->profileTab()->isVisible());
    QVERIFY(!page->isVisible());
    VELMORA_VERIFY_A11Y(home.get());
    savePng(home.get(), QStringLiteral("employee_home_profile"));
    QTest::mouseClick(nav->item(0), Qt::LeftButton);
    QCOMPARE(home->selectedIndex(), 0);
    QVERIFY(kept);
    QVERIFY(page->isVisible());
    QCOMPARE(page->shownCard(), QStringLiteral("tunnel"));
    // Coming back shows the same page with its state; it did not fetch again.
    QCOMPARE(gui.cloud.requestsTo(cloud::path::wgConfig).size(), 1);
}

void EmployeeHomeTest::cloudDownWithCacheStillConnects()
{
    Gui gui;
    QVERIFY(gui.start(/*employee=*/true));
    // Stored before the home is built, so the first load can fall back on it when the cloud
    // answers 502.
    gui.secure->values.insert(gui.key(QStringLiteral("velmora_emp_conf_")), kCached);
    gui.cloud.reply(cloud::path::wgConfig, QJsonObject{{QStringLiteral("error"), QStringLiteral("网关超时")}}, 502);
    auto home = showHome(gui);
    EmployeeAccessPage *page = home->accessPage();
    QVERIFY(waitCard(page, QStringLiteral("tunnel")));
    // A failed fetch is not reported as an error while the cache can serve, and the second step
    // counts as done.
    QVERIFY(!page->model().error());
    QVERIFY(stepDone(page, 2));
    QTest::mouseClick(find<TunnelToggleButton>(page, QStringLiteral("tunnel-toggle")), Qt::LeftButton);
    QVERIFY(gui.runUntil([&] { return gui.tunnel().status() == TunnelStatus::connected; }));
    // The cloud still fails when the toggle is pressed, so the tunnel must get the cached text
    // unchanged. value(0) gives an empty entry if nothing was started, so the comparison fails
    // instead of reading past the list.
    QCOMPARE(gui.ctl->starts.value(0).config, kCached);
}

void EmployeeHomeTest::errorCardRetries()
{
    Gui gui;
    QVERIFY(gui.start(/*employee=*/true));
    // The first answer is a successful response whose record has an empty endpoint, so it is the
    // content that must be refused. With no cache to fall back on, the error card appears; the
    // retry then gets a complete record.
    gui.cloud.replies(cloud::path::wgConfig,
                      {FakeApiServer::json(configRecord(QString())), FakeApiServer::json(configRecord())});
    auto home = showHome(gui);
    EmployeeAccessPage *page = home->accessPage();
    QVERIFY(waitCard(page, QStringLiteral("error")));
    QCOMPARE(labelText(page, QStringLiteral("employee-error-card-title")),
             QStringLiteral("获取接入配置失败：") + EmployeeAccess::incompleteMessage());
    VELMORA_VERIFY_A11Y(home.get());
    savePng(home.get(), QStringLiteral("employee_home_error"));
    QTest::mouseClick(find<QPushButton>(page, QStringLiteral("employee-retry")), Qt::LeftButton);
    QVERIFY(waitCard(page, QStringLiteral("tunnel")));
}

void EmployeeHomeTest::errorWhileConnectedLeavesTheDisconnect()
{
    Gui gui;
    QVERIFY(gui.start(/*employee=*/true));
    gui.cloud.reply(cloud::path::wgConfig, configRecord());
    auto home = showHome(gui);
    EmployeeAccessPage *page = home->accessPage();
    QVERIFY(waitCard(page, QStringLiteral("tunnel")));
    QTest::mouseClick(find<TunnelToggleButton>(page, QStringLiteral("tunnel-toggle")), Qt::LeftButton);
    QVERIFY(gui.runUntil([&] { return gui.tunnel().status() == TunnelStatus::connected && !page->hero()->isBusy(); }));

    // A later fetch fails while the tunnel is up: the card that can bring it down stays.
    gui.cloud.reply(cloud::path::wgConfig, QJsonObject{{QStringLiteral("error"), QStringLiteral("账号配置异常")}}, 400);
    // Fetches through the model directly, because the tunnel card stays up and offers no retry
    // button. The captured task tells when the failure has been handled.
    auto fetching = capture(page->model().fetch());
    QVERIFY(gui.runUntil([&] { return fetching->finished; }));
    // The model does hold the error; only the card stays as it is while the tunnel is up.
    QVERIFY(page->model().error());
    QCOMPARE(page->shownCard(), QStringLiteral("tunnel"));
    QTest::mouseClick(find<TunnelToggleButton>(page, QStringLiteral("tunnel-toggle")), Qt::LeftButton);
    QVERIFY(gui.runUntil([&] { return gui.tunnel().status() == TunnelStatus::disconnected; }));
    // Down: the error is shown, with its retry.
    QVERIFY(waitCard(page, QStringLiteral("error")));
}

void EmployeeHomeTest::revocationShowsTheRevokedCard()
{
    Gui gui;
    QVERIFY(gui.start(/*employee=*/true));
    // A cached configuration is present on purpose: unlike a cloud that is down, a refusal must
    // not be bridged by it.
    gui.secure->values.insert(gui.key(QStringLiteral("velmora_emp_conf_")), kCached);
    gui.cloud.replies(cloud::path::wgConfig,
                      {FakeApiServer::error(403, QStringLiteral("终端已停用"), QStringLiteral("device_suspended")),
                       FakeApiServer::json(configRecord())});
    auto home = showHome(gui);
    EmployeeAccessPage *page = home->accessPage();
    QVERIFY(waitCard(page, QStringLiteral("revoked")));
    // Revocation removes the cached configuration, so it can't be used to connect later.
    QVERIFY(!gui.secure->values.contains(gui.key(QStringLiteral("velmora_emp_conf_"))));
    QVERIFY(!page->resourcesSlot()->parentWidget()->isVisibleTo(page));
    QVERIFY(!stepDone(page, 2));
    VELMORA_VERIFY_A11Y(home.get());
    savePng(home.get(), QStringLiteral("employee_home_revoked"));
    // The recheck takes the second queued answer, and the page has to recover without being
    // rebuilt.
    QTest::mouseClick(find<QPushButton>(page, QStringLiteral("access-recheck")), Qt::LeftButton);
    QVERIFY(waitCard(page, QStringLiteral("tunnel")));
    QVERIFY(!gui.state().notices().accessRevoked());
}

// Sets up the QApplication for the widgets; the .moc include has to follow the Q_OBJECT class
// defined above.
QTEST_MAIN(EmployeeHomeTest)
#include "tst_employee_home.moc"
