/*
 * Drives OrgsScreen in its two modes, the user's own organizations and an administrator's invited
 * members, against one cloud process that keeps its data between tests. Rows are found by title,
 * and the id in a row's object name then gives the names of its buttons, such as switch_ or
 * suspend_ plus the id. After an action the test waits for the session state or the loaded signal
 * and reads the row again. The order of the tests matters: the first expects the invitation from
 * 远航物流 to be pending, and acceptInvitation accepts it for the same account.
 */
#include "app/screens/access/employee_home.h"
#include "app/screens/home/home_screen.h"
#include "app/screens/orgs/org_row.h"
#include "app/screens/orgs/orgs_screen.h"
#include "app/screens/profile/profile_tab.h"
#include "app/screens/root/velmora_app.h"
#include "app/screens/widgets/glass_floating_nav_bar.h"
#include "app/screens/widgets/notice.h"
#include "app/screens/widgets/page_stack.h"
#include "tests/support/a11y_check.h"
#include "tests/support/gui_session.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

// The organizations screen against the local cloud: switching to an invited organization and back
// through the real root, answering an invitation, and the invited-members mode of administrators.
class OrgsScreenTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_cloud.start(), qPrintable(m_cloud.errorText())); }

    void switchToInvitedOrganizationAndBack()
    {
        gui::SignedInApp session(m_cloud, QStringLiteral("admin@velmora.demo"));
        QVERIFY(session.app());
        auto *home = session.home;
        QVERIFY(home);
        // Kept to check both directions: the key has to differ inside the organization and be the
        // same again after the return to the personal identity.
        const QString personalContext = session.state().contextKey();
        // The organizations row is on page 4 of the administrator's home, but on page 1 of the
        // employee home used further down.
        home->select(4);
        gui::click(home, QStringLiteral("rowOrganizations"));
        auto *screen = gui::waitFor<OrgsScreen>(session.app(), QStringLiteral("orgsScreen"));
        QVERIFY(screen);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->loading(), gui::kWaitMs);
        QCOMPARE(screen->errorText(), QString());
        QCOMPARE(stateOf(screen, QStringLiteral("identityRow")), QStringLiteral("当前企业"));
        const QString partner = membershipOf(screen, QStringLiteral("星河制造"));
        const QString fleet = membershipOf(screen, QStringLiteral("远航物流"));
        QVERIFY(!partner.isEmpty());
        QVERIFY(!fleet.isEmpty());
        QCOMPARE(stateOf(screen, QStringLiteral("membership_") + partner), QStringLiteral("已加入"));
        QCOMPARE(stateOf(screen, QStringLiteral("membership_") + fleet), QStringLiteral("待接受"));
        VELMORA_VERIFY_A11Y(session.app());
        gui::savePng(session.app(), QStringLiteral("organizations"));

        // To the organization: the tunnel goes down first, the context changes, a new home is built.
        gui::click(screen, QStringLiteral("switch_") + partner);
        // value_or() lets the comparison run while no membership is set. The partner id was
        // checked to be non-empty above, so an unset id cannot pass for it.
        QTRY_COMPARE_WITH_TIMEOUT(session.state().membershipId().value_or(QString()), partner, gui::kWaitMs);
        QCOMPARE(session.state().orgName().value_or(QString()), QStringLiteral("星河制造"));
        QCOMPARE(session.state().userType(), UserType::employee);
        QVERIFY(session.state().contextKey() != personalContext);
        // The switch removes the old screen with its home, so the screen pointer must not be used
        // after this. It is set again below from the new home.
        QTRY_VERIFY(!session.app()->findChild<OrgsScreen *>());
        // A membership is an employee identity: the employee home, whose second page is the profile.
        auto *employeeHome = gui::waitFor<EmployeeHome>(session.app(), QStringLiteral("employeeHome"));
        QVERIFY(employeeHome);
        employeeHome->select(1);
        auto *profile = gui::waitFor<ProfileTab>(session.app(), QStringLiteral("profileTab"));
        QVERIFY(profile);

        // And back to the personal identity.
        gui::click(profile, QStringLiteral("rowOrganizations"));
        screen = gui::waitFor<OrgsScreen>(session.app(), QStringLiteral("orgsScreen"));
        QTRY_VERIFY_WITH_TIMEOUT(!screen->loading(), gui::kWaitMs);
        // The mark for the current organization has moved: before the switch it was on
        // identityRow, now it is on the membership row.
        QCOMPARE(stateOf(screen, QStringLiteral("membership_") + partner), QStringLiteral("当前企业"));
        gui::click(screen, QStringLiteral("switchPersonal"));
        QTRY_VERIFY_WITH_TIMEOUT(!session.state().membershipId().has_value(), gui::kWaitMs);
        QCOMPARE(session.state().userType(), UserType::admin);
        QCOMPARE(session.state().contextKey(), personalContext);
        auto *newHome = gui::waitFor<HomeScreen>(session.app(), QStringLiteral("homeScreen"));
        QVERIFY(newHome);
        QCOMPARE(newHome->selectedIndex(), 0);
    }

    void acceptInvitation()
    {
        gui::Session session(m_cloud, QStringLiteral("zh_CN"), {}, true);
        QVERIFY(session.signIn(m_cloud, QStringLiteral("admin@velmora.demo")));
        // A plain widget serves as the bottom page, so the screen can run without the whole app.
        // The stack is declared after the session and is therefore destroyed before the services
        // that the screen refers to.
        PageStack stack(new QWidget);
        auto *screen = new OrgsScreen(*session.services, OrgsScreen::Mode::organizations);
        stack.push(screen);
        stack.show();
        QTRY_VERIFY_WITH_TIMEOUT(!screen->loading(), gui::kWaitMs);
        const QString fleet = membershipOf(screen, QStringLiteral("远航物流"));
        QVERIFY(!fleet.isEmpty());
        // Created after the first load has ended, so the signal awaited below comes from the
        // reload that follows the accepted invitation.
        QSignalSpy loaded(screen, &OrgsScreen::loaded);
        gui::click(screen, QStringLiteral("accept_") + fleet);
        QVERIFY(loaded.wait(gui::kWaitMs));
        QCOMPARE(currentNotice(screen), QStringLiteral("操作成功"));
        QCOMPARE(stateOf(screen, QStringLiteral("membership_") + fleet), QStringLiteral("已加入"));
        QVERIFY(gui::waitFor<QPushButton>(screen, QStringLiteral("switch_") + fleet));
    }

    void invitedMembersOfAnOrganization()
    {
        gui::Session session(m_cloud, QStringLiteral("zh_CN"), {}, true);
        QVERIFY(session.signIn(m_cloud, QStringLiteral("partner@velmora.demo")));
        PageStack stack(new QWidget);
        stack.resize(VelmoraApp::kWindowWidth, VelmoraApp::kWindowHeight);
        auto *screen = new OrgsScreen(*session.services, OrgsScreen::Mode::members);
        stack.push(screen);
        stack.show();
        QTRY_VERIFY_WITH_TIMEOUT(!screen->loading(), gui::kWaitMs);
        QCOMPARE(screen->errorText(), QString());
        const QString admin = memberOf(screen, QStringLiteral("admin@velmora.demo"));
        QVERIFY(!admin.isEmpty());
        QCOMPARE(stateOf(screen, QStringLiteral("member_") + admin), QStringLiteral("已加入"));

        // Invite an existing account to a site.
        gui::click(screen, QStringLiteral("inviteMember"));
        // OK with no account typed must keep the form open and show the reason; the same form is
        // filled in and sent below.
        gui::click(&stack, QStringLiteral("inviteOk"));
        QCOMPARE(gui::waitFor<QLabel>(&stack, QStringLiteral("inviteError"))->text(),
                 QStringLiteral("请填写登录账号或邮箱"));
        QVERIFY(gui::waitFor<QComboBox>(&stack, QStringLiteral("inviteSite"))->count() > 0);
        gui::type(&stack, QStringLiteral("inviteAccount"), QStringLiteral("fleet@velmora.demo"));
        QSignalSpy loaded(screen, &OrgsScreen::loaded);
        gui::click(&stack, QStringLiteral("inviteOk"));
        // wait() needs a signal that arrives after it is called, whatever the spy has counted
        // before. One spy can therefore serve all four reloads in this test, as long as each wait
        // follows its own action.
        QVERIFY(loaded.wait(gui::kWaitMs));
        const QString invited = memberOf(screen, QStringLiteral("fleet@velmora.demo"));
        QVERIFY(!invited.isEmpty());
        QCOMPARE(stateOf(screen, QStringLiteral("member_") + invited), QStringLiteral("待接受"));
        gui::savePng(&stack, QStringLiteral("organizations-members"));

        // Suspend asks first; cancelling changes nothing.
        gui::click(screen, QStringLiteral("suspend_") + admin);
        gui::click(&stack, QStringLiteral("confirmCancel"));
        // Compared without a wait, because a cancelled question starts no reload that would emit
        // loaded.
        QCOMPARE(stateOf(screen, QStringLiteral("member_") + admin), QStringLiteral("已加入"));
        gui::click(screen, QStringLiteral("suspend_") + admin);
        gui::click(&stack, QStringLiteral("confirmOk"));
        QVERIFY(loaded.wait(gui::kWaitMs));
        QCOMPARE(stateOf(screen, QStringLiteral("member_") + admin), QStringLiteral("已停用"));
        // Restoring takes effect at once, without the confirmation that suspending and removing
        // ask for. It also puts the membership back as the test found it.
        gui::click(screen, QStringLiteral("restore_") + admin);
        QVERIFY(loaded.wait(gui::kWaitMs));
        QCOMPARE(stateOf(screen, QStringLiteral("member_") + admin), QStringLiteral("已加入"));

        gui::click(screen, QStringLiteral("remove_") + invited);
        gui::click(&stack, QStringLiteral("confirmOk"));
        QVERIFY(loaded.wait(gui::kWaitMs));
        // The service may keep a removed membership (shown "已移除") or drop it from the list.
        const QString after = stateOf(screen, QStringLiteral("member_") + invited);
        QVERIFY2(after == QStringLiteral("已移除") || after.startsWith(u"<no row"), qPrintable(after));
    }

private:
    static QString stateOf(QWidget *screen, const QString &rowName)
    {
        // A missing row gives a text with its name instead of a null pointer, so a failed
        // comparison says which row was not found. The check after the removal relies on the "<no
        // row" beginning.
        auto *row = screen->findChild<OrgRow *>(rowName);
        return row ? row->stateText() : QStringLiteral("<no row %1>").arg(rowName);
    }

    // The membership id of the row whose title is title ("" when none).
    static QString membershipOf(QWidget *screen, const QString &title)
    {
        const auto rows = screen->findChildren<OrgRow *>();
        for (OrgRow *row : rows) {
            auto *label = row->findChild<QLabel *>(QStringLiteral("orgRowTitle"));
            // The title has to match exactly, and the prefix leaves out rows that are not
            // memberships, such as identityRow. A row named membership_42 gives "42".
            if (label && label->text() == title && row->objectName().startsWith(u"membership_"))
                return row->objectName().mid(int(qstrlen("membership_")));
        }
        return {};
    }

    static QString memberOf(QWidget *screen, const QString &account)
    {
        const auto rows = screen->findChildren<OrgRow *>();
        for (OrgRow *row : rows) {
            auto *label = row->findChild<QLabel *>(QStringLiteral("orgRowTitle"));
            // The title only has to contain the account, and the first match wins, so the account
            // must not be part of another member's title. Names that start with membership_ do not
            // pass the member_ test, as their seventh character is an s.
            if (label && label->text().contains(account) && row->objectName().startsWith(u"member_"))
                return row->objectName().mid(int(qstrlen("member_")));
        }
        return {};
    }

    // No access-node preparation delay: the access pages of the homes connect at once.
    DevcloudProcess m_cloud{QStringList{QStringLiteral("--prep-seconds"), QStringLiteral("0")}};
};

QTEST_MAIN(OrgsScreenTest)
#include "tst_orgs_screen.moc"
