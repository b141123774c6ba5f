/*
 * Drives a members tab against canned HTTP replies and checks what its list, menus and notices
 * then say. Before each test the replies are registered and the tab's first load is awaited, so a
 * test starts with two members and two clients already in the list. A test opens a row's menu,
 * triggers an action by its object name and waits for the row's accessible text or the notice to
 * change. The scripted cloud and the widgets are built anew for each test, so one test's replies
 * and recorded requests don't reach the next.
 */
#include "app/console/console_list_models.h"
#include "app/screens/console/access_rules_screen.h"
#include "app/screens/console/members_tab.h"
#include "app/screens/widgets/notice.h"
#include "app/screens/widgets/page_stack.h"
#include "tests/gui/access/access_gui_fixture.h"
#include "tests/gui/console/console_gui.h"

#include <QJsonArray>
#include <QListView>
#include <QSignalSpy>

using namespace Qt::Literals::StringLiterals;

// The members tab over a scripted cloud, for what the local cloud does not show on its own: a
// member with a client, this computer's own client, a slow action that marks only its own row,
// and an action the cloud refuses.
class MembersScriptedTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        m_gui = std::make_unique<access_gui::Gui>();
        QVERIFY(m_gui->start());
        // The device_id is the id of the phone client below, which is what links this member to a
        // client; the other member has none.
        QJsonObject zhang{{u"id"_s, u"usr-1"_s},          {u"username"_s, u"zhang.wei"_s},
                          {u"display_name"_s, u"张伟"_s}, {u"phone"_s, u"13800000001"_s},
                          {u"status"_s, u"active"_s},     {u"device_id"_s, u"cl-9"_s}};
        QJsonObject li{{u"id"_s, u"usr-2"_s}, {u"username"_s, u"li.na"_s}, {u"display_name"_s, u"李娜"_s}};
        m_gui->cloud.reply(u"/api/v1/console/clientusers"_s, {{u"users"_s, QJsonArray{zhang, li}}});
        m_gui->cloud.reply(u"/api/v1/console/sites"_s, {{u"sites"_s, QJsonArray{}}});
        QJsonObject own{{u"id"_s, access_gui::kClientId}, {u"name"_s, u"财务室电脑"_s}, {u"platform"_s, u"windows"_s}};
        QJsonObject phone{
            {u"id"_s, u"cl-9"_s}, {u"name"_s, u"张伟的手机"_s}, {u"platform"_s, u"android"_s}, {u"online"_s, true}};
        m_gui->cloud.reply(cloud::path::clients, {{u"clients"_s, QJsonArray{own, phone}}});
        // The stored id equals that of the client 财务室电脑, so its row is the one marked 本机.
        m_gui->secure->values.insert(m_gui->key(u"velmora_confid_"_s), access_gui::kClientId);
        m_tab = new MembersTab(*m_gui->services);
        m_stack = std::make_unique<PageStack>(m_tab);
        m_stack->resize(430, 760);
        // wait() counts only signals emitted while it runs, so the first load must still be open
        // when show() returns.
        QSignalSpy loaded(m_tab, &MembersTab::loaded);
        m_stack->show();
        QVERIFY(loaded.wait(access_gui::kWaitMs));
    }
    void cleanup()
    {
        // The tab was built on services that belong to m_gui, so the widgets go first.
        m_stack.reset();
        m_gui.reset();
    }

    void ownClientAndMembersClient()
    {
        // Screen readers hear which client is this computer's; no other row says so.
        QCOMPARE(accessibleText(m_tab->clientRow(access_gui::kClientId)), u"财务室电脑, 离线, 本机"_s);
        QCOMPARE(accessibleText(m_tab->clientRow(u"cl-9"_s)), u"张伟的手机, 在线"_s);
        // A member with a client opens that client's access rules under the member's name.
        openRow(m_tab->userRow(u"zhang.wei"_s));
        QVERIFY(consolegui::trigger(u"acl"_s));
        auto *rules = qobject_cast<AccessRulesScreen *>(m_stack->top());
        QVERIFY(rules);
        QCOMPARE(rules->deviceId(), u"cl-9"_s);
        QCOMPARE(m_stack->findChild<PageHeader *>()->title(), u"访问权限 · 张伟"_s);
    }

    void slowActionMarksOnlyItsRow()
    {
        // The 1.5 s delay keeps the call open while both menus are checked; without it the busy
        // state could be over too soon to see.
        m_gui->cloud.replies(u"/api/v1/console/clientusers/usr-1/status"_s, {[] {
                                 auto r = FakeApiServer::json({{u"ok"_s, true}});
                                 r.delay = std::chrono::milliseconds(1500);
                                 return r;
                             }()});
        openRow(m_tab->userRow(u"zhang.wei"_s));
        QVERIFY(consolegui::trigger(u"suspend"_s));
        QTRY_COMPARE(accessibleText(m_tab->userRow(u"zhang.wei"_s)), u"张伟, 处理中…"_s);
        // Its row offers nothing that changes it meanwhile; another row and the add button work.
        openRow(m_tab->userRow(u"zhang.wei"_s));
        QMenu *menu = consolegui::shownMenu();
        QVERIFY(menu);
        // acl only opens a screen, so it alone stays enabled.
        for (QAction *a : menu->actions())
            QCOMPARE(a->isEnabled(), a->objectName() == u"acl");
        menu->close();
        openRow(m_tab->userRow(u"li.na"_s));
        menu = consolegui::shownMenu();
        QVERIFY(menu);
        for (QAction *a : menu->actions())
            QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
        menu->close();
        QVERIFY(gui::waitFor<QAbstractButton>(m_tab, u"membersAdd"_s)->isEnabled());
        QVERIFY(gui::waitFor<QAbstractButton>(m_tab, u"membersOrgRules"_s)->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(currentNotice(m_tab), u"操作成功"_s, access_gui::kWaitMs);
        // One request in all: opening the menus meanwhile sent no second one.
        QCOMPARE(m_gui->cloud.requestsTo(u"/api/v1/console/clientusers/usr-1/status"_s).size(), 1);
        QCOMPARE(accessibleText(m_tab->userRow(u"zhang.wei"_s)), u"张伟"_s);
    }

    void refusedActionKeepsTheList()
    {
        // The server's message is expected word for word after 操作失败： in the notice.
        m_gui->cloud.on(u"/api/v1/console/clientusers/usr-2/delete"_s, [](const FakeApiServer::Request &) {
            return FakeApiServer::error(403, u"只读成员不能修改"_s, u"forbidden"_s);
        });
        const int users = m_tab->users().rowCount();
        openRow(m_tab->userRow(u"li.na"_s));
        QVERIFY(consolegui::trigger(u"delete"_s));
        gui::click(consolegui::dialog(u"deleteMemberDialog"_s), u"confirmOk"_s);
        QTRY_COMPARE_WITH_TIMEOUT(currentNotice(m_tab), u"操作失败：只读成员不能修改"_s, access_gui::kWaitMs);
        QCOMPARE(m_tab->users().rowCount(), users);
        QVERIFY(m_tab->userRow(u"li.na"_s) >= 0);
    }

private:
    QString accessibleText(int row) const
    {
        return m_tab->list()->model()->index(row, 0).data(Qt::AccessibleTextRole).toString();
    }

    // The button's name says nothing about the row, so the row must be made current before the
    // click.
    void openRow(int row)
    {
        QVERIFY(row >= 0);
        const QModelIndex index = m_tab->list()->model()->index(row, 0);
        m_tab->list()->scrollTo(index);
        m_tab->list()->setCurrentIndex(index);
        gui::click(m_tab, u"memberRowActions"_s);
    }

    // Declared before m_stack, so that it is also destroyed after it.
    std::unique_ptr<access_gui::Gui> m_gui;
    MembersTab *m_tab = nullptr;
    std::unique_ptr<PageStack> m_stack;
};

QTEST_MAIN(MembersScriptedTest)
#include "tst_members_scripted.moc"
