// What a screen reader hears, read over AT-SPI from another process as one reads it: the test runs
// on an X server and buses of its own (tests/support/atspi_desktop.h) and reads its own tree with
// pyatspi while it shows the sign-in screen and the administrator's home, in each language.
// - Tabs (the home's navigation, the sign-in's two modes) are page tabs in a page tab list, the
//   shown one selected, never check boxes.
// - Nothing is showing that is not on screen: no element under a hidden one (the items of a
//   hidden tab's list, of a closed popup, of a page that was pushed and popped) says "showing".
// - The alert rows' names say the severity, which the rows show only as a colour and an icon.
// - The agreement line's two documents are links a screen reader can move to.
// - Every control heard has a name, and no text takes the focus.
#include "app/console/console_list_models.h"
#include "app/screens/access/employee_access_page.h"
#include "app/screens/access/employee_home.h"
#include "app/screens/console/alerts_screen.h"
#include "app/screens/diagnostics/diagnostics_screen.h"
#include "app/screens/home/home_screen.h"
#include "app/screens/login/login_screen.h"
#include "app/screens/resources/business_resource_list.h"
#include "app/screens/vcom/serial_devices_screen.h"
#include "app/screens/widgets/page_stack.h"
#include "tests/support/atspi_desktop.h"
#include "tests/support/gui_session.h"

#include <QAbstractButton>
#include <QListView>
#include <QtTest>

namespace {

AtspiDesktop *desktop = nullptr;

QJsonObject nodeAt(const QJsonArray &tree, int i)
{
    return tree.at(i).toObject();
}

QString role(const QJsonArray &tree, int i)
{
    return nodeAt(tree, i).value(QLatin1String("role")).toString();
}

QString name(const QJsonArray &tree, int i)
{
    return nodeAt(tree, i).value(QLatin1String("name")).toString();
}

bool state(const QJsonArray &tree, int i, const char *key)
{
    return nodeAt(tree, i).value(QLatin1String(key)).toBool();
}

int parentOf(const QJsonArray &tree, int i)
{
    return nodeAt(tree, i).value(QLatin1String("parent")).toInt(-1);
}

// What no screen may show a screen reader, one line each.
QStringList problemsOf(const QJsonArray &tree)
{
    QStringList out;
    for (int i = 0; i < tree.size(); ++i) {
        if (state(tree, i, "defunct"))
            out << QStringLiteral("a dead element in the tree: ") + atspi::pathOf(tree, i);
        if (state(tree, i, "showing") && atspi::underHidden(tree, parentOf(tree, i)))
            out << QStringLiteral("showing under a hidden element: ") + atspi::pathOf(tree, i);
        static const QStringList kControls{
            QStringLiteral("push button"), QStringLiteral("check box"),     QStringLiteral("radio button"),
            QStringLiteral("page tab"),    QStringLiteral("link"),          QStringLiteral("progress bar"),
            QStringLiteral("list"),        QStringLiteral("combo box"),     QStringLiteral("text"),
            QStringLiteral("list item"),   QStringLiteral("toggle button"), QStringLiteral("slider")};
        const QString heard = name(tree, i);
        if (state(tree, i, "showing") && kControls.contains(role(tree, i)) &&
            !std::any_of(heard.cbegin(), heard.cend(), [](QChar c) { return c.isLetterOrNumber(); }))
            out << QStringLiteral("a control without a name: ") + atspi::pathOf(tree, i);
        if (role(tree, i) == u"label" && state(tree, i, "focusable") && state(tree, i, "showing"))
            out << QStringLiteral("a text that takes the focus: ") + atspi::pathOf(tree, i);
        const int parent = parentOf(tree, i);
        if (parent >= 0 && role(tree, parent) == u"page tab list" && role(tree, i) != u"page tab")
            out << QStringLiteral("a tab that is not a page tab: ") + atspi::pathOf(tree, i);
    }
    return out;
}

// The page tabs that are showing, by name, and the name of the selected one (empty when none is,
// "several" when more than one).
struct Tabs {
    QStringList names;
    QString selected;
};

Tabs showingTabs(const QJsonArray &tree)
{
    Tabs tabs;
    for (int i = 0; i < tree.size(); ++i) {
        if (role(tree, i) != u"page tab" || !state(tree, i, "showing"))
            continue;
        tabs.names << name(tree, i);
        if (state(tree, i, "selected"))
            tabs.selected = tabs.selected.isEmpty() ? name(tree, i) : QStringLiteral("several");
    }
    return tabs;
}

QList<int> nodesOf(const QJsonArray &tree, const QString &wantedRole, bool showingOnly)
{
    QList<int> out;
    for (int i = 0; i < tree.size(); ++i) {
        if (role(tree, i) == wantedRole && (!showingOnly || state(tree, i, "showing")))
            out << i;
    }
    return out;
}

// The named element's children of role childRole.
QList<int> childrenOf(const QJsonArray &tree, const QString &parentName, const QString &parentRole,
                      const QString &childRole)
{
    QList<int> out;
    for (int i = 0; i < tree.size(); ++i) {
        const int p = parentOf(tree, i);
        if (p >= 0 && role(tree, i) == childRole && role(tree, p) == parentRole && name(tree, p) == parentName)
            out << i;
    }
    return out;
}

QJsonArray readTree()
{
    // The screen laid out and painted before it is read.
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    QString error;
    const QJsonArray tree = desktop->readTree(&error);
    if (tree.isEmpty())
        QTest::qFail(qPrintable(error.isEmpty() ? QStringLiteral("an empty tree") : error), __FILE__, __LINE__);
    return tree;
}

#define VERIFY_HEARD(tree)                                                                                             \
    do {                                                                                                               \
        const QStringList problems_ = problemsOf(tree);                                                                \
        QVERIFY2(problems_.isEmpty(), qPrintable(problems_.join(QLatin1Char('\n'))));                                  \
    } while (false)

} // namespace

class AtspiTreeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(desktop->error().isEmpty(), qPrintable(desktop->error()));
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY2(m_cloud.start(), qPrintable(m_cloud.errorText()));
    }

    void signIn_data() { languages(); }

    void signIn()
    {
        QFETCH(QString, locale);
        gui::Session session(m_cloud, locale, {}, true);
        VelmoraApp app(*session.services);
        app.resize(VelmoraApp::kWindowWidth, VelmoraApp::kWindowHeight);
        app.show();
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        QVERIFY(session.waitReady());
        auto *login = gui::waitFor<LoginScreen>(&app, QStringLiteral("loginScreen"));
        QVERIFY(login);
        const QString password = login->findChild<QAbstractButton *>(QStringLiteral("modePassword"))->text();
        const QString phone = login->findChild<QAbstractButton *>(QStringLiteral("modePhone"))->text();
        for (const auto mode : {LoginScreen::Mode::phone, LoginScreen::Mode::password}) {
            login->setMode(mode);
            const QJsonArray tree = readTree();
            VERIFY_HEARD(tree);
            const Tabs tabs = showingTabs(tree);
            QCOMPARE(tabs.names, (QStringList{password, phone}));
            QCOMPARE(tabs.selected, mode == LoginScreen::Mode::phone ? phone : password);
            for (int box : nodesOf(tree, QStringLiteral("check box"), false))
                QVERIFY2(!tabs.names.contains(name(tree, box)), qPrintable(atspi::pathOf(tree, box)));
            // The two documents of the agreement line are links of their own.
            QStringList links;
            for (int link : nodesOf(tree, QStringLiteral("link"), true))
                links << name(tree, link);
            QCOMPARE(links,
                     (QStringList{login->findChild<QAbstractButton *>(QStringLiteral("agreementTerms"))->text(),
                                  login->findChild<QAbstractButton *>(QStringLiteral("agreementPolicy"))->text()}));
        }
        gui::savePng(&app, QStringLiteral("atspi_sign_in_") + locale);
    }

    void adminHome_data() { languages(); }

    void adminHome()
    {
        QFETCH(QString, locale);
        gui::SignedInApp session(m_cloud, QStringLiteral("admin@velmora.demo"), locale);
        QVERIFY(session.app());
        QVERIFY(QTest::qWaitForWindowExposed(session.app()));
        HomeScreen *home = session.home;
        QVERIFY(home);
        QStringList navNames;
        for (int i = 0; i < 5; ++i) {
            auto *item = home->findChild<QAbstractButton *>(QStringLiteral("nav_%1").arg(i));
            QVERIFY(item);
            navNames << item->accessibleName();
        }
        // The devices tab loads its list when first shown.
        home->select(1);
        auto *devices = home->tab(1)->findChild<QListView *>();
        QVERIFY(devices);
        const QString devicesList = devices->accessibleName();
        QTRY_VERIFY_WITH_TIMEOUT(devices->model()->rowCount() > 0, gui::kWaitMs);

        for (int tab = 0; tab < 5; ++tab) {
            home->select(tab);
            QTRY_VERIFY(home->tab(tab)->isVisible());
            if (tab == 0) // the overview's recent alerts arrive with its dashboard
                QTRY_VERIFY_WITH_TIMEOUT(home->tab(0)->findChild<QWidget *>(QStringLiteral("alertRow")), gui::kWaitMs);
            const QJsonArray tree = readTree();
            VERIFY_HEARD(tree);
            const Tabs tabs = showingTabs(tree);
            QCOMPARE(tabs.names, navNames);
            QCOMPARE(tabs.selected, navNames.at(tab));
            // The devices list holds its items whichever tab is shown; they are showing only on
            // its own tab (which also shows that the check above can see them).
            const QList<int> items = childrenOf(tree, devicesList, QStringLiteral("list"), QStringLiteral("list item"));
            QVERIFY2(!items.isEmpty(), qPrintable(devicesList));
            const bool anyShowing =
                std::any_of(items.cbegin(), items.cend(), [&](int i) { return state(tree, i, "showing"); });
            QCOMPARE(anyShowing, tab == 1);
            if (tab == 0)
                verifyAlertRows(tree, home->tab(0));
            if (QTest::currentTestFailed())
                return;
            gui::savePng(session.app(), QStringLiteral("atspi_home_%1_").arg(tab) + locale);
        }

        // The full alerts list: each item's name starts with its severity.
        home->select(0);
        gui::click(home, QStringLiteral("alertsAll"));
        auto *alerts = gui::waitFor<AlertsScreen>(session.app(), QStringLiteral("alertsScreen"));
        QVERIFY(alerts);
        QTRY_VERIFY_WITH_TIMEOUT(alerts->list()->model()->rowCount() > 0, gui::kWaitMs);
        {
            const QJsonArray tree = readTree();
            VERIFY_HEARD(tree);
            const QList<int> items =
                childrenOf(tree, alerts->list()->accessibleName(), QStringLiteral("list"), QStringLiteral("list item"));
            QCOMPARE(items.size(), alerts->list()->model()->rowCount());
            const QStringList severities{alertSeverityText(QStringLiteral("critical")),
                                         alertSeverityText(QStringLiteral("warning")),
                                         alertSeverityText(QStringLiteral("info"))};
            for (int i : items) {
                const QString heard = name(tree, i);
                QVERIFY2(std::any_of(severities.cbegin(), severities.cend(),
                                     [&](const QString &s) { return heard.startsWith(s + QStringLiteral(", ")); }),
                         qPrintable(heard));
            }
            gui::savePng(session.app(), QStringLiteral("atspi_alerts_") + locale);
        }
        PageStack *stack = PageStack::of(home);
        QVERIFY(stack);
        stack->pop();

        // Pages pushed and popped leave nothing behind that says it is showing.
        home->select(3);
        for (QWidget *page : {static_cast<QWidget *>(new SerialDevicesScreen(*session.services)),
                              static_cast<QWidget *>(new DiagnosticsScreen(*session.services))}) {
            QPointer<QWidget> pushed(page);
            stack->push(page);
            QTRY_VERIFY(page->isVisible());
            {
                const QJsonArray tree = readTree();
                VERIFY_HEARD(tree);
                gui::savePng(session.app(), QStringLiteral("atspi_") + page->objectName() + u'_' + locale);
            }
            stack->pop();
            QTRY_VERIFY(!pushed);
            const QJsonArray tree = readTree();
            VERIFY_HEARD(tree);
            QCOMPARE(showingTabs(tree).selected, navNames.at(3));
        }
    }

    void employeeHome_data() { languages(); }

    // The employee's two tabs.
    void employeeHome()
    {
        QFETCH(QString, locale);
        gui::SignedInSession session(m_cloud, QStringLiteral("demo-employee"), locale);
        QVERIFY(session.signedIn());
        VelmoraApp app(*session.services);
        app.resize(VelmoraApp::kWindowWidth, VelmoraApp::kWindowHeight);
        app.show();
        auto *home = gui::waitFor<EmployeeHome>(&app, QStringLiteral("employeeHome"));
        QVERIFY(home);
        // The configuration and the business resources arrive (the first reply may say the
        // access nodes are still being prepared).
        auto *page = home->findChild<EmployeeAccessPage *>(QStringLiteral("employeeAccessPage"));
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(page->shownCard() == u"tunnel", gui::kWaitMs);
        auto *resources = home->findChild<BusinessResourceList *>();
        QVERIFY(resources);
        QTRY_VERIFY_WITH_TIMEOUT(resources->shownState() == u"list" || resources->shownState() == u"empty",
                                 gui::kWaitMs);
        QStringList navNames;
        for (int i = 0; i < 2; ++i) {
            auto *item = home->findChild<QAbstractButton *>(QStringLiteral("nav_%1").arg(i));
            QVERIFY(item);
            navNames << item->accessibleName();
        }
        for (const int tab : {1, 0}) {
            home->select(tab);
            QTRY_COMPARE(home->selectedIndex(), tab);
            const QJsonArray tree = readTree();
            VERIFY_HEARD(tree);
            const Tabs tabs = showingTabs(tree);
            QCOMPARE(tabs.names, navNames);
            QCOMPARE(tabs.selected, navNames.at(tab));
            gui::savePng(&app, QStringLiteral("atspi_employee_%1_").arg(tab) + locale);
        }
    }

private:
    // Each recent alert row on the overview is a button whose name begins with its severity.
    static void verifyAlertRows(const QJsonArray &tree, QWidget *overview)
    {
        const QList<QWidget *> rows = overview->findChildren<QWidget *>(QStringLiteral("alertRow"));
        QVERIFY(!rows.isEmpty());
        for (QWidget *row : rows) {
            auto *icon = row->findChild<QWidget *>(QStringLiteral("alertIcon"));
            QVERIFY(icon);
            const QString severity = alertSeverityText(icon->property("severity").toString());
            const QString expected = row->accessibleName();
            QVERIFY2(expected.startsWith(severity + QStringLiteral(", ")), qPrintable(expected));
            bool heard = false;
            for (int i = 0; i < tree.size(); ++i)
                heard = heard || (name(tree, i) == expected && state(tree, i, "showing"));
            QVERIFY2(heard, qPrintable(expected));
        }
    }

    static void languages()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("zh") << "zh_CN";
        QTest::newRow("en") << "en_US";
        QTest::newRow("ko") << "ko_KR";
    }

    DevcloudProcess m_cloud;
};

int main(int argc, char **argv)
{
    AtspiDesktop atspiDesktop;
    desktop = &atspiDesktop;
    if (!atspiDesktop.error().isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen"); // initTestCase fails with the reason
    QApplication app(argc, argv);
    AtspiTreeTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_atspi_tree.moc"
