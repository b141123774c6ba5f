/*
 * Walks one signed-in account through its home, profile, profile dialogs and organizations,
 * checking at each stop that the layout fits. Data rows choose the language, theme and account,
 * and the kind of home that appears decides the first half of the walk. Both kinds leave their
 * profile selected, so the second half is common to them. Content that loads later is awaited
 * before it is measured, because a check made too early would measure an unfinished page. Partner
 * rows go on to the organization members and the invitation dialog.
 */
#include "app/screens/access/employee_access_page.h"
#include "app/screens/access/employee_home.h"
#include "app/screens/home/home_screen.h"
#include "app/screens/orgs/orgs_screen.h"
#include "app/screens/profile/profile_tab.h"
#include "app/screens/resources/business_resource_list.h"
#include "app/screens/root/velmora_app.h"
#include "app/screens/widgets/page_stack.h"
#include "tests/gui/session/layout_session.h"
#include "tests/support/task_capture.h"

#include <QPushButton>

using namespace layout_session;

// Each home at the window's size in Chinese, English and Korean and in the themes: its tabs, the
// profile of each kind of account, the profile's dialogs and the organizations
// (tests/support/layout_fit.h).
class HomeLayoutsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_cloud.start(), qPrintable(m_cloud.errorText())); }

    // Themes and accounts are not fully crossed: each language gets six account rows in
    // glass_light and three admin rows for the other themes, so 9 rows per language and 27 in all.
    // A full cross would give 72.
    void homes_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("account");
        const QStringList accounts{QStringLiteral("admin@velmora.demo"),  QStringLiteral("super@velmora.demo"),
                                   QStringLiteral("viewer@velmora.demo"), QStringLiteral("partner@velmora.demo"),
                                   QStringLiteral("fleet@velmora.demo"),  QStringLiteral("demo-employee")};
        for (const char *locale : {"zh_CN", "en_US", "ko_KR"}) {
            for (const QString &account : accounts)
                QTest::addRow("%s %s", locale, qPrintable(account)) << locale << "glass_light" << account;
            // The themes differ in corners and in the home's navigation (dock or bar).
            for (const char *theme : {"glass_warm", "glass_dark", "classic"})
                QTest::addRow("%s %s admin", locale, theme) << locale << theme << "admin@velmora.demo";
        }
    }

    // Each home's tabs, the profile of each kind of account, its dialogs and the organizations.
    void homes()
    {
        QFETCH(QString, locale);
        QFETCH(QString, theme);
        QFETCH(QString, account);
        gui::Session session(m_cloud, locale, {}, true);
        QVERIFY(session.signIn(m_cloud, account));
        // Set before the app is built, so the widgets are created with the row's theme already
        // chosen.
        useTheme(session, theme);
        VelmoraApp app(*session.services);
        showWindow(app);
        // Set by whichever branch runs; the profile lookup below searches only inside this home.
        QWidget *profileHost = nullptr;
        // A null result means the account has the other kind of home. An employee home that came
        // too late would therefore fail in the else branch, at the lookup of homeScreen.
        if (auto *employee = gui::waitFor<EmployeeHome>(&app, QStringLiteral("employeeHome"), 3000)) {
            // The configuration and the business resources arrive.
            auto *page = employee->findChild<EmployeeAccessPage *>(QStringLiteral("employeeAccessPage"));
            QVERIFY(page);
            // The layout is measured only when the card shows the tunnel and the resources have
            // settled; an empty resource list is accepted as well as a filled one.
            QTRY_VERIFY_WITH_TIMEOUT(page->shownCard() == u"tunnel", gui::kWaitMs);
            auto *resources = employee->findChild<BusinessResourceList *>();
            QVERIFY(resources);
            QTRY_VERIFY_WITH_TIMEOUT(resources->shownState() == u"list" || resources->shownState() == u"empty",
                                     gui::kWaitMs);
            QVERIFY_LAYOUT_FITS(&app, context("employee home"));
            employee->select(1);
            profileHost = employee;
        } else {
            auto *home = gui::waitFor<HomeScreen>(&app, QStringLiteral("homeScreen"));
            QVERIFY(home);
            // Tabs 0 to 3 are measured here. Tab 4 holds the profile and is measured after the
            // account refresh below; in the employee home the profile is at index 1.
            for (int i = 0; i < 4; ++i) {
                home->select(i);
                QVERIFY_LAYOUT_FITS(&app, context(QStringLiteral("home tab %1").arg(i)));
            }
            home->select(4);
            profileHost = home;
        }
        auto *profile = gui::waitFor<ProfileTab>(profileHost, QStringLiteral("profileTab"));
        QVERIFY(profile);
        // The account's details, as the tab's own refresh brings them.
        AWAIT_TASK(session.state().refreshAccount());
        QVERIFY_LAYOUT_FITS(&app, context("profile"));
        // Pictures are saved for two rows only, with the language part of the locale in the name:
        // en_US gives layout-profile-admin-en.
        if (account == u"admin@velmora.demo" && theme == u"glass_light" && locale != u"zh_CN")
            gui::savePng(&app, QStringLiteral("layout-profile-admin-") + locale.left(2));

        // Rows that are missing or hidden for an account are skipped without failing, so a renamed
        // row would silently lose its dialog check.
        for (const char *row : {"rowTheme", "rowPassword", "rowDeleteAccount"}) {
            auto *button = profile->findChild<QPushButton *>(QString::fromLatin1(row));
            if (!button || !button->isVisible())
                continue;
            gui::click(profile, QString::fromLatin1(row));
            QDialog *dialog = nullptr;
            // The lambda stores the dialog while polling, so the pointer is set once the wait
            // succeeds.
            QVERIFY(QTest::qWaitFor([&] { return (dialog = openDialog(&app)) != nullptr; }, gui::kWaitMs));
            QVERIFY_LAYOUT_FITS(&app, context(row));
            if (QByteArray(row) == "rowTheme" && locale != u"zh_CN")
                gui::savePng(dialog, QStringLiteral("layout-theme-picker-%1-%2").arg(theme, locale.left(2)));
            dialog->reject();
            // openDialog returns the first visible dialog, so the old one must be gone before the
            // next click; otherwise a theme dialog still showing would be measured as rowPassword.
            QTRY_VERIFY(!openDialog(&app));
        }

        gui::click(profile, QStringLiteral("rowOrganizations"));
        auto *orgs = gui::waitFor<OrgsScreen>(&app, QStringLiteral("orgsScreen"));
        QVERIFY(orgs);
        QTRY_VERIFY_WITH_TIMEOUT(!orgs->loading(), gui::kWaitMs);
        QVERIFY_LAYOUT_FITS(&app, context("organizations"));
        // The partner account occurs only in the glass_light rows, so the part below runs once per
        // language, three times in all.
        if (account != u"partner@velmora.demo")
            return;
        // The invited members of an organization and the invitation dialog.
        PageStack stack(new QWidget);
        auto *members = new OrgsScreen(*session.services, OrgsScreen::Mode::members);
        stack.push(members);
        // The stack is a window of its own, apart from the app, so the layout checks and the
        // dialog search below take the stack.
        showWindow(stack);
        QTRY_VERIFY_WITH_TIMEOUT(!members->loading(), gui::kWaitMs);
        QVERIFY_LAYOUT_FITS(&stack, context("organization members"));
        gui::click(members, QStringLiteral("inviteMember"));
        QDialog *invite = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (invite = openDialog(&stack)) != nullptr; }, gui::kWaitMs));
        QVERIFY_LAYOUT_FITS(&stack, context("invite member"));
        // Closed while the stack still exists; no later step looks for a dialog, so there is no
        // wait for it to vanish.
        invite->reject();
    }

private:
    // No access-node preparation delay: the access pages of the homes connect at once.
    DevcloudProcess m_cloud{QStringList{QStringLiteral("--prep-seconds"), QStringLiteral("0")}};
};

QTEST_MAIN(HomeLayoutsTest)
#include "tst_home_layouts.moc"
