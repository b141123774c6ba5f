/*
 * Signs in to a local cloud process, shows a members tab in a page stack and works it by object
 * names, then asks the cloud through its API whether a change arrived. One process serves the
 * whole class, so what a test changes stays changed for the tests after it, and Qt Test runs them
 * in the order they are declared. A test opens a session, then builds a Shown on it, which returns
 * once the lists are loaded. Row actions go through openRow(), the menu and a dialog, and the
 * tab's loaded signal tells when the list has been read again.
 */
#include "app/api/api.h"
#include "app/console/console_list_models.h"
#include "app/screens/console/access_rules_screen.h"
#include "app/screens/console/member_dialogs.h"
#include "app/screens/console/members_tab.h"
#include "app/screens/orgs/orgs_screen.h"
#include "app/screens/root/velmora_app.h"
#include "app/screens/widgets/notice.h"
#include "app/screens/widgets/page_stack.h"
#include "tests/gui/console/console_gui.h"
#include "tests/support/a11y_check.h"
#include "tests/support/layout_fit.h"
#include "tests/support/task_capture.h"

#include <QClipboard>
#include <QListView>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::Literals::StringLiterals;

// The members tab against the local cloud: each member and client action through the row menus
// and dialogs, checked afterwards through the cloud's API; checks made before any call; failing
// lists keeping their rows.
class MembersTabTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // When this check fails, Qt Test runs none of the test functions.
    void initTestCase() { QVERIFY2(m_cloud.start(), qPrintable(m_cloud.errorText())); }

    // Takes one account, chen.jie, from creation to deletion; each step starts from the state the
    // step before left. The account is gone at the end, so the four members of the start remain.
    void memberActions()
    {
        gui::SignedInSession session(m_cloud, u"admin@velmora.demo"_s);
        QVERIFY(session.signedIn());
        Shown shown(session);
        MembersTab *tab = shown.tab;
        QCOMPARE(tab->errorText(), QString());
        // These are the counts the cloud starts with. clientActions() removes a client for good,
        // so it has to run after this.
        QCOMPARE(tab->users().rowCount(), 4);
        QCOMPARE(tab->clients().rowCount(), 2);

        // Add: the empty form and a phone of the wrong form are refused in the sheet, with no call.
        gui::click(tab, u"membersAdd"_s);
        QDialog *sheet = consolegui::dialog(u"addMemberSheet"_s);
        QVERIFY(sheet);
        gui::click(sheet, u"memberCreate"_s);
        QCOMPARE(errorOf(sheet), u"账号和密码必填"_s);
        gui::type(sheet, u"memberAccount"_s, u"chen.jie"_s);
        gui::type(sheet, u"memberPassword"_s, u"Start-2026x"_s);
        // The number has 11 digits but begins with 12, so a check of the length alone would let it
        // through.
        gui::type(sheet, u"memberNewPhone"_s, u"12345678901"_s);
        gui::click(sheet, u"memberCreate"_s);
        QCOMPARE(errorOf(sheet), u"请填写 11 位手机号（短信验证用）"_s);
        QVERIFY(!cloudUser(session, u"chen.jie"_s));
        VELMORA_VERIFY_A11Y(sheet);
        gui::savePng(sheet, u"members-add-sheet-zh"_s);
        // An empty name sends the account as the name; while the call runs the form takes nothing.
        gui::type(sheet, u"memberNewPhone"_s, u"13912345678"_s);
        gui::click(sheet, u"memberCreate"_s);
        // Checked right after the click, while the reply is still to come; a wait in between would
        // let the sheet finish.
        QVERIFY(!gui::waitFor<QAbstractButton>(sheet, u"memberCreate"_s)->isEnabled());
        QVERIFY(!gui::waitFor<QLineEdit>(sheet, u"memberAccount"_s)->isEnabled());
        QDialog *credentials = consolegui::dialog(u"credentialsDialog"_s);
        QVERIFY(credentials);
        QCOMPARE(credentials->windowTitle(), u"员工账号已创建"_s);
        QCOMPARE(gui::waitFor<QLabel>(credentials, u"credentialsAccount"_s)->text(), u"chen.jie"_s);
        QCOMPARE(gui::waitFor<QLabel>(credentials, u"credentialsPassword"_s)->text(), u"Start-2026x"_s);
        VELMORA_VERIFY_A11Y(credentials);
        gui::savePng(credentials, u"members-credentials-zh"_s);
        gui::click(credentials, u"credentialsCopy"_s);
        QCOMPARE(
            QGuiApplication::clipboard()->text(),
            u"沃岚通接入账号\n账号：chen.jie\n密码：Start-2026x\n\n请在沃岚通 App 用此账号登录，即可接入企业内网"_s);
        QCOMPARE(currentNotice(credentials), u"已复制"_s);
        gui::click(credentials, u"credentialsDone"_s);
        auto created = cloudUser(session, u"chen.jie"_s);
        QVERIFY(created);
        QCOMPARE(created->displayName, u"chen.jie"_s);
        QCOMPARE(created->phone, u"13912345678"_s);
        // The list is read again after the account is created, so the row is polled for; openRow()
        // below needs a row of 0 or more.
        QTRY_VERIFY_WITH_TIMEOUT(tab->userRow(u"chen.jie"_s) >= 0, gui::kWaitMs);

        // Change phone: refused in the dialog when it is not a mainland number.
        openRow(tab, tab->userRow(u"chen.jie"_s));
        QVERIFY(consolegui::trigger(u"phone"_s));
        QDialog *phone = consolegui::dialog(u"memberPhoneDialog"_s);
        QVERIFY(phone);
        QCOMPARE(phone->windowTitle(), u"改手机 · chen.jie"_s);
        QCOMPARE(gui::waitFor<QLineEdit>(phone, u"memberPhone"_s)->text(), u"13912345678"_s);
        gui::type(phone, u"memberPhone"_s, u"12345678901"_s);
        gui::click(phone, u"memberPhoneSave"_s);
        QCOMPARE(errorOf(phone), u"请输入 11 位大陆手机号"_s);
        QCOMPARE(cloudUser(session, u"chen.jie"_s)->phone, u"13912345678"_s);
        gui::type(phone, u"memberPhone"_s, u"13987654321"_s);
        // One spy serves the rest of the test. wait() returns true only for a signal that arrives
        // during the wait, so it has to follow each click that starts a reload, with no other wait
        // between them.
        QSignalSpy loaded(tab, &MembersTab::loaded);
        gui::click(phone, u"memberPhoneSave"_s);
        QVERIFY(loaded.wait(gui::kWaitMs));
        QCOMPARE(cloudUser(session, u"chen.jie"_s)->phone, u"13987654321"_s);

        // Suspend and resume: the menu offers the one that applies.
        openRow(tab, tab->userRow(u"chen.jie"_s));
        QVERIFY(consolegui::trigger(u"suspend"_s));
        QVERIFY(loaded.wait(gui::kWaitMs));
        QCOMPARE(cloudUser(session, u"chen.jie"_s)->status, u"suspended"_s);
        openRow(tab, tab->userRow(u"chen.jie"_s));
        // The names are compared in the order of the menu. resume is listed and suspend isn't, as
        // the member is suspended now.
        QCOMPARE(consolegui::menuActions(),
                 QStringList({u"acl"_s, u"phone"_s, u"resume"_s, u"resetpw"_s, u"delete"_s}));
        openRow(tab, tab->userRow(u"chen.jie"_s));
        QVERIFY(consolegui::trigger(u"resume"_s));
        QVERIFY(loaded.wait(gui::kWaitMs));
        QCOMPARE(cloudUser(session, u"chen.jie"_s)->status, u"active"_s);

        // Reset the password: an empty one is refused; the new one signs in, the old one no longer.
        openRow(tab, tab->userRow(u"chen.jie"_s));
        QVERIFY(consolegui::trigger(u"resetpw"_s));
        QDialog *reset = consolegui::dialog(u"resetPasswordDialog"_s);
        QVERIFY(reset);
        gui::click(reset, u"resetPasswordOk"_s);
        QCOMPARE(errorOf(reset), u"请输入新密码"_s);
        gui::type(reset, u"resetPassword"_s, u"Again-2027y"_s);
        gui::click(reset, u"resetPasswordOk"_s);
        credentials = consolegui::dialog(u"credentialsDialog"_s);
        QVERIFY(credentials);
        QCOMPARE(credentials->windowTitle(), u"密码已重置"_s);
        QCOMPARE(gui::waitFor<QLabel>(credentials, u"credentialsPassword"_s)->text(), u"Again-2027y"_s);
        gui::click(credentials, u"credentialsDone"_s);
        QCOMPARE(signInStatus(u"chen.jie"_s, u"Again-2027y"_s), 200);
        QVERIFY(signInStatus(u"chen.jie"_s, u"Start-2026x"_s) != 200);

        // A member who never signed in has no client to set rules for.
        openRow(tab, tab->userRow(u"chen.jie"_s));
        // signInStatus() has just signed this member in, but with a name and password only; that
        // gives the member no client, so the action ends in this notice.
        QVERIFY(consolegui::trigger(u"acl"_s));
        QCOMPARE(currentNotice(tab), u"该员工还没有关联员工终端，登录一次 App 后再设置"_s);

        // Delete asks first, naming the member; cancelling keeps it.
        openRow(tab, tab->userRow(u"chen.jie"_s));
        QVERIFY(consolegui::trigger(u"delete"_s));
        // The pointer turns null if the dialog is deleted on closing, so the check after Cancel
        // accepts both a deleted and a hidden dialog.
        QPointer<QDialog> confirm = consolegui::dialog(u"deleteMemberDialog"_s);
        QVERIFY(confirm);
        QCOMPARE(confirm->windowTitle(), u"删除员工 · chen.jie"_s);
        QCOMPARE(gui::waitFor<QAbstractButton>(confirm, u"confirmOk"_s)->text(), u"删除"_s);
        VELMORA_VERIFY_A11Y(confirm);
        gui::savePng(confirm, u"members-delete-zh"_s);
        gui::click(confirm, u"confirmCancel"_s);
        QTRY_VERIFY(!confirm || !confirm->isVisible());
        QVERIFY(cloudUser(session, u"chen.jie"_s));
        openRow(tab, tab->userRow(u"chen.jie"_s));
        QVERIFY(consolegui::trigger(u"delete"_s));
        gui::click(consolegui::dialog(u"deleteMemberDialog"_s), u"confirmOk"_s);
        QVERIFY(loaded.wait(gui::kWaitMs));
        QCOMPARE(currentNotice(tab), u"操作成功"_s);
        QVERIFY(!cloudUser(session, u"chen.jie"_s));
        QCOMPARE(tab->userRow(u"chen.jie"_s), -1);
    }

    void clientActions()
    {
        gui::SignedInSession session(m_cloud, u"admin@velmora.demo"_s);
        QVERIFY(session.signedIn());
        // This computer's own client carries "本机": none until the store names one.
        Shown shown(session);
        MembersTab *tab = shown.tab;
        QCOMPARE(tab->ownClientId(), QString());
        // The ids are looked up by name while both clients are still listed; the rest of the test
        // goes by id, as row numbers can shift with a reload.
        const QString laptop = clientId(tab, u"运维笔记本"_s);
        const QString tablet = clientId(tab, u"仓库平板"_s);
        QVERIFY(!laptop.isEmpty() && !tablet.isEmpty());
        QVERIFY(session.state().setActiveAdminClient(laptop, u"c2VydmVy"_s));
        QSignalSpy loaded(tab, &MembersTab::loaded);
        // The store was changed without going through the tab, so a refresh comes before
        // ownClientId() is checked again.
        gui::click(tab, u"membersRefresh"_s);
        QVERIFY(loaded.wait(gui::kWaitMs));
        QCOMPARE(tab->ownClientId(), laptop);
        VELMORA_VERIFY_A11Y(shown.stack.get());
        gui::savePng(shown.stack.get(), u"members-tab-zh"_s);

        // The client's access rules open with its name, from the keyboard too.
        tab->list()->setFocus();
        // Return acts on the current row of the focused list, so focus and current index are set
        // before the key.
        tab->list()->setCurrentIndex(tab->list()->model()->index(tab->clientRow(laptop), 0));
        QTest::keyClick(tab->list(), Qt::Key_Return);
        QVERIFY(consolegui::trigger(u"acl"_s));
        auto *rules = gui::waitFor<AccessRulesScreen>(shown.stack.get(), u"accessRulesScreen"_s);
        QVERIFY(rules);
        QCOMPARE(rules->deviceId(), laptop);
        gui::click(rules, u"pageBack"_s);
        QTRY_COMPARE(shown.stack->count(), 1);

        // Revoke asks first with a red "删除", then the client is gone from the cloud.
        openRow(tab, tab->clientRow(tablet));
        QVERIFY(consolegui::trigger(u"revoke"_s));
        QDialog *confirm = consolegui::dialog(u"revokeClientDialog"_s);
        QVERIFY(confirm);
        QCOMPARE(confirm->windowTitle(), u"吊销员工终端 · 仓库平板"_s);
        QCOMPARE(gui::waitFor<QAbstractButton>(confirm, u"confirmOk"_s)->text(), u"删除"_s);
        gui::click(confirm, u"confirmOk"_s);
        QVERIFY(loaded.wait(gui::kWaitMs));
        QCOMPARE(currentNotice(tab), u"已吊销"_s);
        // Checked in the cloud and in the list; the laptop's row shows that the other client was
        // left alone.
        QVERIFY(!cloudClientIds(session).contains(tablet));
        QCOMPARE(tab->clientRow(tablet), -1);
        QVERIFY(tab->clientRow(laptop) >= 0);
    }

    void failingListsKeepTheirRows()
    {
        gui::SignedInSession session(m_cloud, u"admin@velmora.demo"_s);
        QVERIFY(session.signedIn());
        Shown shown(session);
        MembersTab *tab = shown.tab;
        // Read from the tab instead of written as numbers, since earlier tests change the shared
        // cloud: after clientActions() one client fewer is left.
        const int users = tab->users().rowCount();
        const int clients = tab->clients().rowCount();
        QVERIFY(users > 0 && clients > 0);
        tab->list()->setCurrentIndex(tab->list()->model()->index(1, 0));
        // A persistent index moves with its row when rows are inserted or removed above it, so the
        // comparisons below follow the row and not the number 1.
        const QPersistentModelIndex current = tab->list()->currentIndex();

        QSignalSpy loaded(tab, &MembersTab::loaded);
        fault(u"/api/v1/console/clientusers"_s);
        gui::click(tab, u"membersRefresh"_s);
        QVERIFY(loaded.wait(gui::kWaitMs));
        QVERIFY2(tab->errorText().startsWith(u"加载失败："_s), qPrintable(tab->errorText()));
        QCOMPARE(gui::waitFor<QLabel>(tab, u"membersStatus"_s)->text(), tab->errorText());
        QCOMPARE(tab->users().rowCount(), users);
        QCOMPARE(tab->clients().rowCount(), clients);
        QCOMPARE(tab->list()->currentIndex(), QModelIndex(current));

        // A failing client list leaves the member cards and the client rows, under its own card.
        fault(u"/api/v1/console/clients"_s);
        gui::click(tab, u"membersRefresh"_s);
        QVERIFY(loaded.wait(gui::kWaitMs));
        // Empty again although the client list failed: that failure doesn't fill errorText(), and
        // the fault set for the member list earlier has been used up.
        QCOMPARE(tab->errorText(), QString());
        QCOMPARE(tab->users().rowCount(), users);
        QCOMPARE(tab->clients().rowCount(), clients);
        // The failure is a row of the list itself, so the display text of all rows is gathered and
        // searched.
        QStringList rows;
        for (int i = 0; i < tab->list()->model()->rowCount(); ++i)
            rows << tab->list()->model()->index(i, 0).data().toString();
        QVERIFY2(rows.contains(u"员工终端加载失败，请刷新重试"_s), qPrintable(rows.join(u", "_s)));
        QCOMPARE(tab->list()->currentIndex(), QModelIndex(current));

        // The header's screens.
        gui::click(tab, u"membersInvited"_s);
        QVERIFY(gui::waitFor<OrgsScreen>(shown.stack.get(), u"membersScreen"_s));
        shown.stack->pop();
        gui::click(tab, u"membersOrgRules"_s);
        auto *rules = gui::waitFor<AccessRulesScreen>(shown.stack.get(), u"accessRulesScreen"_s);
        QVERIFY(rules);
        // Opened from the header, the same screen covers the organization; opened from a client's
        // row it had that client's deviceId().
        QVERIFY(rules->organizationWide());
    }

    void textsFit_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("zh") << u"zh_CN"_s;
        QTest::newRow("en") << u"en_US"_s;
        QTest::newRow("ko") << u"ko_KR"_s;
    }
    // Runs once per locale. Forms are submitted with input they refuse, so that their error texts
    // are measured too. Each dialog is closed without a change being made, so zhang.wei is still
    // there for the next locale.
    void textsFit()
    {
        QFETCH(QString, locale);
        gui::Session session(m_cloud, locale, {}, true);
        QVERIFY(session.signIn(m_cloud, u"admin@velmora.demo"_s));
        Shown shown(session);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        QCOMPARE(consolegui::cutTexts(shown.stack.get()), QStringList());
        VELMORA_VERIFY_A11Y(shown.stack.get());
        QVERIFY_LAYOUT_FITS(shown.stack.get(), u"members "_s + tag);
        gui::savePng(shown.stack.get(), u"members-tab-"_s + tag);
        gui::click(shown.tab, u"membersAdd"_s);
        QDialog *sheet = consolegui::dialog(u"addMemberSheet"_s);
        QVERIFY(sheet);
        gui::click(sheet, u"memberCreate"_s);
        QCOMPARE(consolegui::cutTexts(sheet), QStringList());
        QVERIFY(sheet->width() <= VelmoraApp::kWindowWidth);
        VELMORA_VERIFY_A11Y(sheet);
        gui::savePng(sheet, u"members-add-sheet-"_s + tag);
        sheet->reject();
        QVERIFY(consolegui::waitGone(sheet));
        // Built directly with fixed texts, so no account is created. The fourth argument is true
        // for zh_CN alone; ko_KR gets the same English clipboard text as en_US.
        auto *credentials =
            new CredentialsDialog(u"title"_s, u"zhang.wei"_s, u"Start-2026x"_s, locale == u"zh_CN", shown.stack.get());
        credentials->show();
        QVERIFY(QTest::qWaitForWindowExposed(credentials));
        QCOMPARE(consolegui::cutTexts(credentials), QStringList());
        VELMORA_VERIFY_A11Y(credentials);
        gui::savePng(credentials, u"members-credentials-"_s + tag);
        gui::click(credentials, u"credentialsCopy"_s);
        if (locale != u"zh_CN")
            QCOMPARE(QGuiApplication::clipboard()->text(),
                     u"Velmora access account\nAccount: zhang.wei\nPassword: Start-2026x\n\nSign in to Velmora with "
                     "this account to access your enterprise network."_s);
        // Deleted by hand, as it was created with new and shown over the stack that the next steps
        // click in.
        delete credentials;
        // The phone and password dialogs of a row.
        openRow(shown.tab, shown.tab->userRow(u"zhang.wei"_s));
        QVERIFY(consolegui::trigger(u"phone"_s));
        QDialog *phone = consolegui::dialog(u"memberPhoneDialog"_s);
        QVERIFY(phone);
        // 123 is too short to be accepted, so the dialog stays open with its error showing.
        gui::type(phone, u"memberPhone"_s, u"123"_s);
        gui::click(phone, u"memberPhoneSave"_s);
        QCOMPARE(consolegui::cutTexts(phone), QStringList());
        VELMORA_VERIFY_A11Y(phone);
        gui::savePng(phone, u"members-phone-"_s + tag);
        phone->reject();
        QVERIFY(consolegui::waitGone(phone));
        openRow(shown.tab, shown.tab->userRow(u"zhang.wei"_s));
        QVERIFY(consolegui::trigger(u"resetpw"_s));
        QDialog *reset = consolegui::dialog(u"resetPasswordDialog"_s);
        QVERIFY(reset);
        gui::click(reset, u"resetPasswordOk"_s);
        QCOMPARE(consolegui::cutTexts(reset), QStringList());
        VELMORA_VERIFY_A11Y(reset);
        gui::savePng(reset, u"members-reset-password-"_s + tag);
        reset->reject();
        QVERIFY(consolegui::waitGone(reset));
        // The menu and confirmation of a row.
        openRow(shown.tab, shown.tab->userRow(u"zhang.wei"_s));
        QVERIFY(consolegui::trigger(u"delete"_s));
        QDialog *confirm = consolegui::dialog(u"deleteMemberDialog"_s);
        QVERIFY(confirm);
        QCOMPARE(consolegui::cutTexts(confirm), QStringList());
        VELMORA_VERIFY_A11Y(confirm);
        gui::savePng(confirm, u"members-delete-"_s + tag);
        gui::click(confirm, u"confirmCancel"_s);
        QVERIFY(consolegui::waitGone(confirm));
    }

    // A change of phone whose call hangs: Cancel and Esc close the dialog at once and abort the
    // call; nothing says it worked, and the list is read again since it may have reached the cloud.
    void phoneCallAbandoned_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel") << false;
        QTest::newRow("Esc") << true;
    }
    void phoneCallAbandoned()
    {
        QFETCH(bool, escape);
        gui::SignedInSession session(m_cloud, u"admin@velmora.demo"_s);
        QVERIFY(session.signedIn());
        Shown shown(session);
        MembersTab *tab = shown.tab;
        const QList<QJsonObject> list = AWAIT_TASK(session.state().api().clientUsers());
        QVERIFY(!list.isEmpty());
        const ClientUser user = recordsFrom<ClientUser>(list).constFirst();
        const QString path = u"/api/v1/console/clientusers/"_s + user.id + u"/phone"_s;
        // The fault is tied to this member's phone call and to one request, so the list reload
        // after the cancel isn't held up.
        m_cloud.dev(u"POST"_s, u"/_dev/fault"_s, {{u"path"_s, path}, {u"kind"_s, u"timeout"_s}, {u"count"_s, 1}});

        openRow(tab, tab->userRow(user.username));
        QVERIFY(consolegui::trigger(u"phone"_s));
        QPointer<QDialog> phone = consolegui::dialog(u"memberPhoneDialog"_s);
        QVERIFY(phone);
        gui::type(phone, u"memberPhone"_s, u"13955554444"_s);
        gui::click(phone, u"memberPhoneSave"_s);
        auto *form = qobject_cast<MemberFormDialog *>(phone.data());
        // The call must be open at this point, or closing the dialog would show nothing about
        // aborting it.
        QVERIFY(form->busy());
        QSignalSpy loaded(tab, &MembersTab::loaded);
        // Keys go to the focus widget. The form's fields are disabled while it is busy, so there
        // may be none, and the dialog itself then gets the key.
        if (escape)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : phone.data(), Qt::Key_Escape);
        else
            QTest::mouseClick(gui::waitFor<QAbstractButton>(phone, u"memberPhoneSaveCancel"_s), Qt::LeftButton);
        // At once, not after the call's time-out.
        QVERIFY(!phone || !phone->isVisible());
        QVERIFY(loaded.wait(gui::kWaitMs));
        QCOMPARE(currentNotice(tab), QString());
        // The number is the one read at the start: the abandoned call changed nothing.
        QCOMPARE(cloudUser(session, user.username)->phone, user.phone);
        // A count of 0 takes back a fault the aborted call may not have used, so that it can't
        // reach the next data row.
        m_cloud.dev(u"POST"_s, u"/_dev/fault"_s, {{u"path"_s, path}, {u"kind"_s, u"timeout"_s}, {u"count"_s, 0}});
    }

private:
    // The tab as the home shows it: the root of a page stack at the window's size.
    struct Shown {
        // Returns with the first load finished. The tab is built on the session's services, so the
        // session has to outlive this object; the tests declare it first.
        explicit Shown(gui::Session &session)
        {
            consolegui::applyTheme();
            tab = new MembersTab(*session.services);
            stack = std::make_unique<PageStack>(tab);
            stack->resize(VelmoraApp::kWindowWidth, VelmoraApp::kWindowHeight);
            QSignalSpy loaded(tab, &MembersTab::loaded);
            stack->show();
            QVERIFY(loaded.wait(gui::kWaitMs));
        }
        MembersTab *tab = nullptr;
        std::unique_ptr<PageStack> stack;
    };

    // Makes row current and opens its actions from the row's "⋯" button, as a person would.
    static void openRow(MembersTab *tab, int row)
    {
        // Stops at -1, which userRow() gives for a missing account; the return leaves this helper
        // only, not the test.
        QVERIFY(row >= 0);
        const QModelIndex index = tab->list()->model()->index(row, 0);
        tab->list()->scrollTo(index);
        tab->list()->setCurrentIndex(index);
        // The button's name is the same for each row, so the current index set above decides whose
        // menu opens.
        gui::click(tab, u"memberRowActions"_s);
    }

    // Gives a marker text when the dialog is null or of another class, so that a comparison fails
    // with a readable value.
    static QString errorOf(QDialog *dialog)
    {
        auto *form = qobject_cast<MemberFormDialog *>(dialog);
        return form ? form->errorText() : u"<not a form>"_s;
    }

    // Reads the whole list from the cloud at each call, so it tells what is stored now and not
    // what the tab shows. Callers that use -> on the result need the account to exist.
    static std::optional<ClientUser> cloudUser(gui::Session &session, const QString &username)
    {
        const QList<QJsonObject> list = AWAIT_TASK(session.state().api().clientUsers());
        for (const ClientUser &u : recordsFrom<ClientUser>(list)) {
            if (u.username == username)
                return u;
        }
        return std::nullopt;
    }

    static QStringList cloudClientIds(gui::Session &session)
    {
        QStringList ids;
        for (const AccessClient &c : recordsFrom<AccessClient>(AWAIT_TASK(session.state().api().clients())))
            ids << c.id;
        return ids;
    }

    // Searches the records the tab has loaded, by exact name; the first match counts, and an empty
    // string means none.
    static QString clientId(MembersTab *tab, const QString &name)
    {
        for (const AccessClient &c : tab->clients().records()) {
            if (c.name == name)
                return c.id;
        }
        return {};
    }

    // The status comes from the _status key of the reply; without a number there the result is 0.
    int signInStatus(const QString &username, const QString &password) const
    {
        const QJsonObject reply =
            m_cloud.request(u"POST"_s, u"/api/v1/auth/login"_s, {{u"username"_s, username}, {u"password"_s, password}});
        return reply.value(u"_status"_s).toInt();
    }

    // Makes a request to path fail with 502. No count is sent; failingListsKeepTheirRows() expects
    // the member list to load again on the next refresh, so one fault is good for one request.
    void fault(const QString &path) const
    {
        m_cloud.dev(u"POST"_s, u"/_dev/fault"_s, {{u"path"_s, path}, {u"kind"_s, u"5xx"_s}, {u"status"_s, 502}});
    }

    DevcloudProcess m_cloud;
};

QTEST_MAIN(MembersTabTest)
#include "tst_members_tab.moc"
