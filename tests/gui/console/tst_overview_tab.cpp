// The overview tab against the local cloud: the hero card with the dashboard's counts, the
// shortcuts and recent alerts, what each role sees, the quick-start and plan cards of a new
// organization, the seen-alerts mark, and a failed dashboard or alert list. PNGs in Chinese and
// English.
#include "app/base/velmora_translator.h"
#include "app/screens/console/access_rules_screen.h"
#include "app/screens/console/alerts_screen.h"
#include "app/screens/console/overview_plan_card.h"
#include "app/screens/console/overview_tab.h"
#include "app/screens/diagnostics/diagnostics_screen.h"
#include "app/screens/widgets/page_stack.h"
#include "tests/gui/console/console_gui_fixture.h"
#include "tests/support/a11y_check.h"
#include "tests/support/layout_fit.h"
#include "tests/support/task_capture.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

// Apart from planTexts(), which builds a plan card alone, each test signs in, shows the console
// home and reads the overview, its tab 0, through the widgets' object names. One local cloud
// process serves all tests, so alerts added by one are there for the next. The helpers find(),
// shown(), count() and text() take a widget into account only when it is visible within the given
// root, so a hidden card is the same as an absent one.
class OverviewTabTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_cloud.start(), qPrintable(m_cloud.errorText())); }

    void heroShortcutsAndAlerts_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("zh") << QStringLiteral("zh_CN");
        QTest::newRow("en") << QStringLiteral("en_US");
        QTest::newRow("ko") << QStringLiteral("ko_KR");
    }
    void heroShortcutsAndAlerts()
    {
        QFETCH(QString, locale);
        gui::Session session(m_cloud, locale, {}, true);
        QVERIFY(session.signIn(m_cloud, QStringLiteral("admin@velmora.demo")));
        // Read from the API before the home is built, so the counts expected below come from the
        // cloud and aren't fixed numbers.
        const Dashboard dashboard = Dashboard::fromJson(AWAIT_TASK(session.state().api().dashboard()));
        const int alerts = int(AWAIT_TASK(session.state().api().alerts()).size());
        // With no alert the number of dividers expected below would be -1.
        QVERIFY(alerts > 0);
        console::Home home(session);
        OverviewTab *tab = overviewOf(home);
        QVERIFY(tab);
        QCOMPARE(text(tab, "hero-title"), QStringLiteral("沃岚演示科技"));
        // The Chinese template is translated with its placeholders still in it and filled
        // afterwards, since the lookup goes by the template's text. {devices} can't hit
        // {devices_online}, because the closing brace is part of the search.
        QCOMPARE(text(tab, "hero-subtitle"),
                 velmoraTr(QStringLiteral("设备在线 {devices_online} / {devices} 台 · 未处理告警 {open_alerts} 条"))
                     .replace(QStringLiteral("{devices_online}"), QString::number(dashboard.devicesOnline))
                     .replace(QStringLiteral("{devices}"), QString::number(dashboard.devices))
                     .replace(QStringLiteral("{open_alerts}"), QString::number(dashboard.openAlerts)));
        QCOMPARE(text(tab, "heroBadge"), velmoraTr(QStringLiteral("管理员")));
        QVERIFY(shown(tab, "heroAddDevice"));
        // Hidden here; newOrganization() has it shown for an organization without devices.
        QVERIFY(!shown(tab, "overviewQuickStart"));
        QVERIFY(shown(tab, "overviewPlanCard"));
        for (const char *name :
             {"shortcutDevices", "shortcutMembers", "shortcutInvite", "shortcutAccess", "shortcutProfile"})
            QVERIFY2(shown(tab, name), name);
        // Recent alerts: at most five rows, a divider between two.
        const int rows = qMin(alerts, 5);
        // For 3 alerts this gives 3 rows and 2 dividers, for 8 it gives 5 and 4.
        QCOMPARE(count(tab, "alertRow"), rows);
        QCOMPARE(count(tab, "alertDivider"), rows - 1);
        QCOMPARE(tab->unread(), alerts); // no seen mark yet
        VELMORA_VERIFY_A11Y(home.app.get());
        QVERIFY_LAYOUT_FITS(home.app.get(), QStringLiteral("overview ") + QTest::currentDataTag());
        gui::savePng(home.app.get(), QStringLiteral("overview_tab_") + QTest::currentDataTag());

        // The shortcuts switch tabs.
        gui::click(tab, QStringLiteral("shortcutDevices"));
        // Tabs are told apart by index: 0 is the overview, 1 and 3 are reached here, and 4 by the
        // plan card in newOrganization(). Each of these checks is followed by select(0), so that
        // the overview is the visible tab for the next click.
        QCOMPARE(home.home->selectedIndex(), 1);
        home.home->select(0);
        gui::click(tab, QStringLiteral("heroConnect"));
        QCOMPARE(home.home->selectedIndex(), 3);
        home.home->select(0);
        gui::click(tab, QStringLiteral("shortcutAccessRules"));
        auto *rules = gui::waitFor<AccessRulesScreen>(home.app.get(), QStringLiteral("accessRulesScreen"));
        QVERIFY(rules);
        gui::click(rules, QStringLiteral("pageBack"));
        QTRY_VERIFY(!gui::waitFor<AccessRulesScreen>(home.app.get(), QStringLiteral("accessRulesScreen"), 200));
        gui::click(tab, QStringLiteral("shortcutDiagnostics"));
        auto *diagnostics = gui::waitFor<DiagnosticsScreen>(home.app.get(), QStringLiteral("diagnosticsScreen"));
        QVERIFY(diagnostics);
        gui::click(diagnostics, QStringLiteral("pageBack"));
        QTRY_VERIFY(!gui::waitFor<DiagnosticsScreen>(home.app.get(), QStringLiteral("diagnosticsScreen"), 200));
        // Busy while its single-use link is fetched: a second click spends no second one.
        const qsizetype before = session.opener().opened.size();
        auto *invite = tab->findChild<QPushButton *>(QStringLiteral("shortcutInvite"));
        gui::click(tab, QStringLiteral("shortcutInvite"));
        QVERIFY(!invite->isEnabled());
        // Qt gives a disabled button no click, so this one must have no effect.
        QTest::mouseClick(invite, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(invite->isEnabled(), gui::kWaitMs);
        // Compared after the button is enabled again, when the first fetch is done: one link was
        // opened, not two.
        QCOMPARE(session.opener().opened.size(), before + 1);
        QVERIFY(session.opener().opened.last().toString().contains(QStringLiteral("view=staff&invite=1")));
    }

    // An org_viewer carries the same 管理员 badge as an admin, so the badge doesn't tell whether the
    // account may change things; the manage column does. The superadmin gets neither the
    // management buttons nor a plan card.
    void roles_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<bool>("manage");
        QTest::addColumn<bool>("plan");
        QTest::newRow("superadmin") << QStringLiteral("super@velmora.demo") << QStringLiteral("超管") << false << false;
        QTest::newRow("org_viewer") << QStringLiteral("viewer@velmora.demo") << QStringLiteral("管理员") << false
                                    << true;
    }
    void roles()
    {
        QFETCH(QString, account);
        QFETCH(QString, badge);
        QFETCH(bool, manage);
        QFETCH(bool, plan);
        gui::Session session(m_cloud, QStringLiteral("zh_CN"), {}, true);
        QVERIFY(session.signIn(m_cloud, account));
        console::Home home(session);
        OverviewTab *tab = overviewOf(home);
        QVERIFY(tab);
        QCOMPARE(tab->mayManage(), manage);
        QCOMPARE(text(tab, "heroBadge"), badge);
        QCOMPARE(shown(tab, "heroAddDevice"), manage);
        QCOMPARE(shown(tab, "shortcutInvite"), manage);
        QVERIFY(!shown(tab, "overviewQuickStart"));
        QCOMPARE(shown(tab, "overviewPlanCard"), plan);
        // An org_viewer's plan card offers no upgrade or renewal.
        QVERIFY(!shown(tab, "planAction"));
    }

    void newOrganization()
    {
        gui::Session session(m_cloud, QStringLiteral("zh_CN"), {}, true);
        QVERIFY(session.signIn(m_cloud, QStringLiteral("fleet@velmora.demo")));
        console::Home home(session);
        OverviewTab *tab = overviewOf(home);
        QVERIFY(tab);
        QCOMPARE(tab->dashboard()->devices, 0);
        QVERIFY(shown(tab, "overviewQuickStart"));
        QCOMPARE(text(tab, "planName"), QStringLiteral("免费体验版"));
        QVERIFY(text(tab, "planDetail").startsWith(u"不限期") || text(tab, "planDetail").startsWith(u"到期："));
        QCOMPARE(qobject_cast<QPushButton *>(find(tab, "planAction"))->text(), QStringLiteral("去升级"));
        VELMORA_VERIFY_A11Y(home.app.get());
        gui::savePng(home.app.get(), QStringLiteral("overview_tab_new_organization"));
        gui::click(tab, QStringLiteral("planAction"));
        QCOMPARE(home.home->selectedIndex(), 4);
        home.home->select(0);
        gui::click(tab, QStringLiteral("quickConnect"));
        QCOMPARE(home.home->selectedIndex(), 3);
        home.home->select(0);
        gui::click(tab, QStringLiteral("quickBind"));
        QVERIFY(gui::waitFor<QWidget>(nullptr, QStringLiteral("addDeviceDialog")));
        // Cancelled, so that the organization keeps its 0 devices, which this test relies on.
        gui::click(nullptr, QStringLiteral("addDeviceCancel"));
    }

    void alertsSeenMark()
    {
        gui::Session session(m_cloud, QStringLiteral("zh_CN"), {}, true);
        QVERIFY(session.signIn(m_cloud, QStringLiteral("admin@velmora.demo")));
        console::Home home(session);
        OverviewTab *tab = overviewOf(home);
        QVERIFY(tab);
        QVERIFY(tab->unread() > 0);
        QCOMPARE(text(tab, "alertsBadge"), QString::number(tab->unread()));
        // Connected before the alerts screen is opened; the reload it waits for comes on the way
        // back from that screen.
        QSignalSpy loaded(tab, &OverviewTab::loaded);
        gui::click(tab, QStringLiteral("shortcutAlerts"));
        auto *alerts = gui::waitFor<AlertsScreen>(home.app.get(), QStringLiteral("alertsScreen"));
        QVERIFY(alerts);
        // Opening the screen writes no mark yet; it is there once the tab has reloaded after going
        // back.
        QVERIFY(!session.services->preferences().value(QString::fromLatin1(OverviewTab::kAlertsSeenKey)).isValid());
        gui::click(alerts, QStringLiteral("pageBack"));
        QVERIFY(loaded.wait(gui::kWaitMs));
        // The mark is stored as ISO text with milliseconds. A missing or unreadable value gives an
        // invalid date, which the next check catches.
        const QDateTime mark = QDateTime::fromString(
            session.services->preferences().value(QString::fromLatin1(OverviewTab::kAlertsSeenKey)).toString(),
            Qt::ISODateWithMs);
        QVERIFY(mark.isValid());
        QCOMPARE(tab->unread(), 0);
        QVERIFY(!shown(tab, "alertsBadge"));
        // A row opens the alerts screen too, and so does "全部 ›".
        gui::click(tab, QStringLiteral("alertRow"));
        alerts = gui::waitFor<AlertsScreen>(home.app.get(), QStringLiteral("alertsScreen"));
        QVERIFY(alerts);
        gui::click(alerts, QStringLiteral("pageBack"));
        // The rows are rebuilt by a load, so the reload is awaited before the tab is clicked
        // again.
        QVERIFY(loaded.wait(gui::kWaitMs));
        gui::click(tab, QStringLiteral("alertsAll"));
        QVERIFY(gui::waitFor<AlertsScreen>(home.app.get(), QStringLiteral("alertsScreen")));
    }

    // The two requests fail apart from each other: a failed dashboard raises the error card, while
    // a failed alert list shows its message in place of the alert rows.
    void failures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("dashboardFails");
        QTest::newRow("dashboard") << QStringLiteral("/api/v1/console/dashboard") << true;
        QTest::newRow("alerts") << QStringLiteral("/api/v1/console/alerts") << false;
    }
    void failures()
    {
        QFETCH(QString, path);
        QFETCH(bool, dashboardFails);
        gui::Session session(m_cloud, QStringLiteral("zh_CN"), {}, true);
        QVERIFY(session.signIn(m_cloud, QStringLiteral("admin@velmora.demo")));
        console::Home home(session);
        OverviewTab *tab = overviewOf(home);
        QVERIFY(tab);
        const QString subtitle = text(tab, "hero-subtitle");
        // With a count of 1 only the next request to this path gets the 503, so the retry below
        // succeeds without the fault being cleared.
        m_cloud.dev(QStringLiteral("POST"), QStringLiteral("/_dev/fault"),
                    QJsonObject{{QStringLiteral("path"), path},
                                {QStringLiteral("count"), 1},
                                {QStringLiteral("kind"), QStringLiteral("5xx")},
                                {QStringLiteral("status"), 503}});
        QSignalSpy loaded(tab, &OverviewTab::loaded);
        gui::click(tab, QStringLiteral("overviewRefresh"));
        QVERIFY(loaded.wait(gui::kWaitMs));
        QCOMPARE(shown(tab, "overviewError"), dashboardFails);
        if (dashboardFails) {
            QVERIFY(text(tab, "overviewErrorText").startsWith(u"加载失败："));
            QCOMPARE(text(tab, "hero-subtitle"), subtitle); // the last dashboard's counts
            QVERIFY(count(tab, "alertRow") > 0);
            gui::click(tab, QStringLiteral("overviewRetry"));
            QVERIFY(loaded.wait(gui::kWaitMs));
            QVERIFY(!shown(tab, "overviewError"));
        } else {
            QCOMPARE(text(tab, "alertsMessage"), QStringLiteral("告警加载失败，请下拉刷新重试"));
            // Unlike the counts, the old alert rows are not kept when their list fails.
            QCOMPARE(count(tab, "alertRow"), 0);
            QCOMPARE(text(tab, "hero-subtitle"), subtitle);
        }
    }

    // Each row gives the plan's fields and the four texts expected from them. An empty text or -1
    // becomes a missing value in planTexts(), where a row with a code also gets the name 标准版 and 3
    // used devices.
    void planTexts_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("expires");
        QTest::addColumn<int>("soft");
        QTest::addColumn<int>("hw");
        QTest::addColumn<int>("licensed");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("action");
        // -1: not known.
        QTest::newRow("free, no figures")
            << QString() << QString() << QString() << -1 << -1 << -1 << QString() << QStringLiteral("免费体验版")
            << QString() << QStringLiteral("不限期") << QStringLiteral("去升级");
        // Both 5 and 2 are known, so they are listed one by one and the total of 7 isn't shown.
        // The date is cut to its day, and the grace period brings a tag and the renewal button.
        QTest::newRow("paid in grace") << QStringLiteral("std") << QStringLiteral("grace")
                                       << QStringLiteral("2027-03-09T00:00:00Z") << 5 << 2 << 7 << QString()
                                       << QStringLiteral("标准版") << QStringLiteral("宽限期")
                                       << QStringLiteral("到期：2027-03-09 · 软件 5 · 硬件 2 · 已用 3 台")
                                       << QStringLiteral("去续费");
        // hw is missing, so soft 5 isn't used either and the total of 4 takes its place. The date
        // can't be parsed and reads as no expiry; an active paid plan gets no tag and no button.
        QTest::newRow("soft without hw falls back")
            << QStringLiteral("std") << QStringLiteral("active") << QStringLiteral("bad date") << 5 << -1 << 4
            << QString() << QStringLiteral("标准版") << QString() << QStringLiteral("不限期 · 授权 4 台 · 已用 3 台")
            << QString();
        // A total of 0 is known but left out, so just the 3 used devices remain.
        QTest::newRow("no licence figure when 0")
            << QStringLiteral("std") << QStringLiteral("suspended") << QString() << 5 << -1 << 0 << QString()
            << QStringLiteral("标准版") << QStringLiteral("已暂停") << QStringLiteral("不限期 · 已用 3 台")
            << QStringLiteral("去续费");
        QTest::newRow("viewer gets no button")
            << QString() << QString() << QString() << -1 << -1 << -1 << QStringLiteral("org_viewer")
            << QStringLiteral("免费体验版") << QString() << QStringLiteral("不限期") << QString();
    }
    void planTexts()
    {
        QFETCH(QString, code);
        QFETCH(QString, status);
        QFETCH(QString, expires);
        QFETCH(int, soft);
        QFETCH(int, hw);
        QFETCH(int, licensed);
        QFETCH(QString, role);
        // Only negative numbers become missing; 0 stays a value, which the row with 0 licensed
        // devices needs.
        auto opt = [](int v) { return v < 0 ? std::nullopt : std::optional<int>(v); };
        auto optText = [](const QString &v) { return v.isEmpty() ? std::nullopt : std::optional<QString>(v); };
        OverviewPlan plan;
        plan.code = optText(code);
        plan.name = code.isEmpty() ? std::nullopt : std::optional<QString>(QStringLiteral("标准版"));
        plan.status = optText(status);
        plan.expiresAt = optText(expires);
        plan.licensedSoft = opt(soft);
        plan.licensedHw = opt(hw);
        plan.licensedDevices = opt(licensed);
        plan.deviceCount = code.isEmpty() ? std::nullopt : std::optional<int>(3);
        plan.role = role;
        QTEST(plan.title(), "title");
        QTEST(plan.tag(), "tag");
        QTEST(plan.detail(), "detail");
        QTEST(plan.action(), "action");

        // The button sits beside the texts, or below them on a narrow card.
        OverviewPlanCard card(plan);
        card.resize(420, 120);
        card.show();
        // The card rearranges itself as it gets its size, so narrow() is polled and not read once.
        QTRY_VERIFY(!card.narrow());
        // A plan without an action has no button at all, so there is nothing to place and the rest
        // is skipped.
        if (plan.action().isEmpty()) {
            QVERIFY(!card.button());
            return;
        }
        card.resize(300, 160);
        QTRY_VERIFY(card.narrow());
        auto *detail = card.findChild<QLabel *>(QStringLiteral("planDetail"));
        // Both points are mapped into the card. The button's top has to be at or below the label's
        // bottom: a label at 40 with height 20 asks for 60 or more.
        QTRY_VERIFY(card.button()->mapTo(&card, QPoint(0, 0)).y() >=
                    detail->mapTo(&card, QPoint(0, detail->height())).y());
        card.resize(420, 120);
        QTRY_VERIFY(!card.narrow());
    }

    // Runs last: it adds alerts to the demo organization.
    void fiveOfManyAlertsAndUnreadSinceTheMark()
    {
        gui::Session session(m_cloud, QStringLiteral("zh_CN"), {}, true);
        QVERIFY(session.signIn(m_cloud, QStringLiteral("admin@velmora.demo")));
        // Adds an alert of the given age to org-1 and returns the reply's ok, or false when it is
        // missing.
        auto addAlert = [this](int minutesAgo) {
            const QJsonObject reply = m_cloud.dev(QStringLiteral("POST"), QStringLiteral("/_dev/alert"),
                                                  QJsonObject{{QStringLiteral("org_id"), QStringLiteral("org-1")},
                                                              {QStringLiteral("severity"), QStringLiteral("warning")},
                                                              {QStringLiteral("kind"), QStringLiteral("cpu_high")},
                                                              {QStringLiteral("minutes_ago"), minutesAgo}});
            return reply.value(QStringLiteral("ok")).toBool();
        };
        // The list is read again on each pass. The loop stops at 6 alerts, and a refused alert
        // ends the test, so it can't run for ever. At 30 minutes old, these lie before the mark
        // set next.
        while (AWAIT_TASK(session.state().api().alerts()).size() < 6)
            QVERIFY(addAlert(30));
        // Seen a minute ago: only an alert opened since then is unread.
        session.services->preferences().setValue(QString::fromLatin1(OverviewTab::kAlertsSeenKey),
                                                 QDateTime::currentDateTime().addSecs(-60).toString(Qt::ISODateWithMs));
        // 0 minutes old, so it lies after the mark of 60 seconds ago and is the one unread alert.
        // Mark and alert are both set before the home is built, so that its first load meets them.
        QVERIFY(addAlert(0));
        console::Home home(session);
        OverviewTab *tab = overviewOf(home);
        QVERIFY(tab);
        QVERIFY(tab->alerts().size() >= 7);
        QCOMPARE(count(tab, "alertRow"), 5);
        QCOMPARE(count(tab, "alertDivider"), 4);
        QCOMPARE(tab->unread(), 1);
        QCOMPARE(text(tab, "alertsBadge"), QStringLiteral("1"));
    }

private:
    // Gives tab 0 once its load is over, or null when there is no home, the tab is of another
    // class or the load takes longer than kWaitMs. Callers check for null before use.
    static OverviewTab *overviewOf(console::Home &home)
    {
        if (!home.home)
            return nullptr;
        auto *tab = qobject_cast<OverviewTab *>(home.home->tab(0));
        if (tab && !QTest::qWaitFor([tab] { return !tab->loading(); }, gui::kWaitMs))
            return nullptr;
        return tab;
    }
    static QWidget *find(QWidget *root, const char *name)
    {
        // Cards rebuilt by a load are shown by their layouts on the next turn of the event loop.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const auto all = root->findChildren<QWidget *>(QString::fromLatin1(name));
        // isVisibleTo(root) asks whether the widget would show if root did, so it also works while
        // root is on a page that isn't visible. A hidden widget of the same name is passed over.
        for (QWidget *w : all) {
            if (w->isVisibleTo(root))
                return w;
        }
        return nullptr;
    }
    static bool shown(QWidget *root, const char *name) { return find(root, name) != nullptr; }
    static int count(QWidget *root, const char *name)
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        int n = 0;
        const auto all = root->findChildren<QWidget *>(QString::fromLatin1(name));
        for (QWidget *w : all)
            n += w->isVisibleTo(root) ? 1 : 0;
        return n;
    }
    // Without a visible label of that name the result is a marker with the name in it, so a
    // comparison fails by saying what was missing.
    static QString text(QWidget *root, const char *name)
    {
        auto *label = qobject_cast<QLabel *>(find(root, name));
        return label ? label->text() : QStringLiteral("<no label %1>").arg(QString::fromLatin1(name));
    }

    DevcloudProcess m_cloud{QStringList{QStringLiteral("--prep-seconds"), QStringLiteral("0")}};
};

QTEST_MAIN(OverviewTabTest)
#include "tst_overview_tab.moc"
