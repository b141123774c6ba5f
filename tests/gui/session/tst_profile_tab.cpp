/*
 * Signs demo accounts in to one local cloud process and works the home and the profile tab through
 * their widgets, found by object name. Each test makes its own session, then shows either a
 * ProfileTab alone or the whole VelmoraApp on that session's services, so the session has to
 * outlive the window. Answers of the cloud arrive through the event loop, which is why many checks
 * wait up to gui::kWaitMs. The cloud is shared by all tests and keeps what they change: a new
 * phone or password of an account is still there for the tests that run later.
 */
#include "app/screens/home/home_screen.h"
#include "app/screens/login/change_phone_screen.h"
#include "app/screens/profile/profile_tab.h"
#include "app/screens/root/velmora_app.h"
#include "app/screens/widgets/countdown_button.h"
#include "app/screens/widgets/glass_floating_nav_bar.h"
#include "app/screens/widgets/notice.h"
#include "app/screens/widgets/theme_picker.h"
#include "app/session/privacy_consent.h"
#include "tests/support/a11y_check.h"
#include "tests/support/gui_session.h"
#include "tests/support/task_capture.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

// The administrator home and the profile tab against the local cloud: tabs kept alive, the cards
// of each kind of account, theme, phone, password, account deletion and sign-out.
class ProfileTabTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the other slots; if the cloud does not start, none of them runs and its
    // error text is the message.
    void initTestCase() { QVERIFY2(m_cloud.start(), qPrintable(m_cloud.errorText())); }

    void homeKeepsItsTabs()
    {
        gui::SignedInApp session(m_cloud, QStringLiteral("admin@velmora.demo"));
        QVERIFY(session.app());
        auto *home = session.home;
        QVERIFY(home);
        QCOMPARE(home->selectedIndex(), 0);
        QVERIFY(home->navBar()->isDock());
        // The address is taken before any switch, so the comparison below shows that going 1, 2, 1
        // brings back the same widget and not a rebuilt one.
        QWidget *devices = home->tab(1);
        QTest::mouseClick(home->navBar()->item(1), Qt::LeftButton);
        QTest::mouseClick(home->navBar()->item(2), Qt::LeftButton);
        QTest::mouseClick(home->navBar()->item(1), Qt::LeftButton);
        QCOMPARE(home->selectedIndex(), 1);
        QCOMPARE(home->tab(1), devices);
        QVERIFY(devices->isVisible());
        QTest::mouseClick(home->navBar()->item(4), Qt::LeftButton);
        auto *profile = gui::waitFor<ProfileTab>(home, QStringLiteral("profileTab"));
        QVERIFY(profile);
        // The plan is filled in later than the tab is shown; waiting for it lets the accessibility
        // check and the picture see the finished card.
        QTRY_VERIFY_WITH_TIMEOUT(!gui::waitFor<QLabel>(profile, QStringLiteral("planDetail"))->text().isEmpty(),
                                 gui::kWaitMs);
        VELMORA_VERIFY_A11Y(session.app());
        gui::savePng(session.app(), QStringLiteral("profile"));
    }

    // detail and note are fragments looked for inside the label, while role and status must match
    // the whole text. A row with plan false ends the test after the card's visibility, so its
    // later columns are not compared.
    void accountAndPlan_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("plan");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("upgrade");
        QTest::addColumn<QString>("note");
        QTest::newRow("administrator") << "admin@velmora.demo"
                                       << "企业管理员" << true << " · 软件 20 台 + 硬件 10 台"
                                       << "" << true << "";
        QTest::newRow("superadmin") << "super@velmora.demo"
                                    << "超级管理员" << false << ""
                                    << "" << false << "";
        QTest::newRow("viewer") << "viewer@velmora.demo"
                                << "只读管理员" << true << ""
                                << "" << false << "";
        // The only row with the grace status: the plan detail stays readable and the upgrade
        // button is still offered.
        QTest::newRow("grace period") << "partner@velmora.demo"
                                      << "企业管理员" << true << " · 授权 50 台"
                                      << "宽限期" << true << "";
        QTest::newRow("free plan") << "fleet@velmora.demo"
                                   << "企业管理员" << true << "到期：不限期"
                                   << "免费体验版" << true << "体验版提供基础连接";
        // Signs in with a plain name instead of a mail address. The plan card shows, but in place
        // of the upgrade button stands a note that sends the employee to the administrator.
        QTest::newRow("employee") << "demo-employee"
                                  << "员工" << true << ""
                                  << "" << false << "请联系企业管理员升级套餐";
    }

    void accountAndPlan()
    {
        QFETCH(QString, account);
        QFETCH(QString, role);
        QFETCH(bool, plan);
        QFETCH(QString, detail);
        QFETCH(QString, status);
        QFETCH(bool, upgrade);
        QFETCH(QString, note);
        // The expected texts are Chinese, so the locale is fixed instead of being left to the
        // machine.
        gui::Session session(m_cloud, QStringLiteral("zh_CN"), {}, true);
        QVERIFY(session.signIn(m_cloud, account));
        // Made after the session and therefore destroyed before it, as the tab works on the
        // session's services.
        ProfileTab tab(*session.services);
        tab.resize(VelmoraApp::kWindowWidth, VelmoraApp::kWindowHeight);
        tab.show();
        QCOMPARE(gui::waitFor<QLabel>(&tab, QStringLiteral("accountRole"))->text(), role);
        // isVisible() is true only when the parents are shown too, so the tab must be shown before
        // this check.
        QCOMPARE(tab.findChild<QWidget *>(QStringLiteral("planCard"))->isVisible(), plan);
        if (!plan)
            return;
        QVERIFY(gui::waitFor<QLabel>(&tab, QStringLiteral("planDetail"))->text().contains(detail));
        auto *statusLabel = tab.findChild<QLabel *>(QStringLiteral("planStatus"));
        // A hidden label counts as no status, whatever text it may still hold.
        QCOMPARE(statusLabel->isVisible() ? statusLabel->text() : QString(), status);
        QCOMPARE(tab.findChild<QPushButton *>(QStringLiteral("planUpgrade"))->isVisible(), upgrade);
        auto *noteLabel = tab.findChild<QLabel *>(QStringLiteral("planNote"));
        if (note.isEmpty())
            QVERIFY(noteLabel->isHidden());
        else
            QVERIFY(noteLabel->text().contains(note));
        // The session's opener keeps a list of the addresses it was asked to open, so the link is
        // checked there; the wait is needed because it is not opened within the click.
        if (upgrade) {
            gui::click(&tab, QStringLiteral("planUpgrade"));
            QTRY_VERIFY_WITH_TIMEOUT(!session.opener().opened.isEmpty(), gui::kWaitMs);
            QVERIFY(session.opener().opened.last().toString().contains(QStringLiteral("/console?view=subs")));
        }
    }

    void themePickerRestylesTheHome()
    {
        gui::SignedInApp session(m_cloud, QStringLiteral("admin@velmora.demo"));
        QVERIFY(session.app());
        auto *home = session.home;
        QVERIFY(home);
        // Index 4 is the profile tab, the same one that homeKeepsItsTabs() reaches through the
        // bar.
        home->select(4);
        gui::click(home, QStringLiteral("rowTheme"));
        QVERIFY(gui::waitFor<ThemePicker>(session.app(), QStringLiteral("themePicker")));
        gui::click(session.app(), QStringLiteral("theme_classic"));
        // The change runs as a task, so the state and then the bar are waited for; once the bar
        // has left its dock form, the stored preference and the palette are read without waiting.
        QTRY_COMPARE(session.state().theme().current(), VisualTheme::classic);
        QTRY_VERIFY(!home->navBar()->isDock());
        QCOMPARE(session.services->preferences().value(QStringLiteral("vl_visual_theme")).toString(),
                 QStringLiteral("classic"));
        // Lightness runs from 0 to 255, so 128 parts a light window colour from a dark one without
        // tying the test to an exact shade.
        QVERIFY(QApplication::palette().color(QPalette::Window).lightness() > 128);
        QCOMPARE(gui::waitFor<QLabel>(home, QStringLiteral("rowThemeValue"))->text(), QStringLiteral("经典浅色"));

        // The way back from classic to a glass theme must also return the bar to a dock, not only
        // recolour it.
        gui::click(home, QStringLiteral("rowTheme"));
        gui::click(session.app(), QStringLiteral("theme_glass_dark"));
        QTRY_COMPARE(session.state().theme().current(), VisualTheme::glassDark);
        QTRY_VERIFY(home->navBar()->isDock());
        QVERIFY(QApplication::palette().color(QPalette::Window).lightness() < 128);
        QTest::qWait(VelmoraApp::kThemeAnimationMs + 100); // the picture after the change has settled
        VELMORA_VERIFY_A11Y(session.app());
        gui::savePng(session.app(), QStringLiteral("profile-dark"));
        // The palette belongs to the application and outlives this session, so the test ends by
        // leaving the dark theme; otherwise later tests would begin with dark colours.
        AWAIT_TASK(session.state().setVisualTheme(VisualTheme::glassLight));
    }

    void changePhone()
    {
        gui::Session session(m_cloud, QStringLiteral("zh_CN"), {}, true);
        QVERIFY(session.signIn(m_cloud, QStringLiteral("fleet@velmora.demo")));
        // Built after the sign-in, so the app opens on the home and not on the login screen.
        VelmoraApp app(*session.services);
        app.show();
        auto *home = gui::waitFor<HomeScreen>(&app, QStringLiteral("homeScreen"));
        home->select(4);
        // The masked phone arrives after the home. The check of currentPhone below looks for it
        // inside a text, and an empty string is found in any text, so without this wait that check
        // could prove nothing.
        QTRY_VERIFY(!session.state().phoneMasked().isEmpty());
        gui::click(home, QStringLiteral("rowPhone"));
        auto *screen = gui::waitFor<ChangePhoneScreen>(&app, QStringLiteral("changePhoneScreen"));
        QVERIFY(screen);
        QVERIFY(gui::waitFor<QLabel>(screen, QStringLiteral("currentPhone"))
                    ->text()
                    .contains(session.state().phoneMasked()));
        auto *send = gui::waitFor<CountdownButton>(screen, QStringLiteral("changePhoneSend"));
        QVERIFY(send);
        // Ten digits with a leading 2. The screen refuses it, and the unchanged button text shows
        // that no countdown was started.
        gui::type(screen, QStringLiteral("newPhoneInput"), QStringLiteral("2360000000"));
        gui::click(screen, QStringLiteral("changePhoneSend"));
        QCOMPARE(screen->errorText(), QStringLiteral("请输入 11 位大陆手机号"));
        QCOMPARE(send->text(), QStringLiteral("发送验证码"));
        const QString phone = QStringLiteral("13600000009");
        gui::type(screen, QStringLiteral("newPhoneInput"), phone);
        gui::click(screen, QStringLiteral("changePhoneSend"));
        QString code;
        // Each poll stores the latest code for this phone and tests it, so code is filled when the
        // wait succeeds. The cloud hands it out directly, as no real message is sent.
        QVERIFY(QTest::qWaitFor([&] { return !(code = m_cloud.lastSmsCode(phone)).isEmpty(); }, gui::kWaitMs));
        QTRY_COMPARE_WITH_TIMEOUT(currentNotice(&app), QStringLiteral("验证码已发送到新手机"), gui::kWaitMs);
        QVERIFY(screen->errorText().isEmpty());
        // The delay begins only with an accepted send, in contrast to the refused number above.
        QVERIFY(send->running());
        QVERIFY(send->text().endsWith(QStringLiteral("秒后可重新发送")));
        // Ends the delay by hand instead of waiting it out. The button then offers to send again,
        // a text different from the one before the first send.
        send->stop();
        QCOMPARE(send->text(), QStringLiteral("重新发送"));
        gui::type(screen, QStringLiteral("changePhoneCode"), code);
        gui::click(screen, QStringLiteral("changePhoneSubmit"));
        // The mask keeps the first three and the last four digits: 13600000009 becomes
        // 136****0009.
        QTRY_COMPARE_WITH_TIMEOUT(currentNotice(&app), QStringLiteral("手机号已更换为 136****0009"), gui::kWaitMs);
        // The notice alone would not show that the session took the new number, so the state is
        // checked too. The screen must then be gone from the app, not just hidden, since
        // findChild() also finds hidden widgets.
        QTRY_VERIFY_WITH_TIMEOUT(session.state().phoneMasked().endsWith(QStringLiteral("0009")), gui::kWaitMs);
        QTRY_VERIFY(!app.findChild<ChangePhoneScreen *>());
    }

    void changePassword()
    {
        gui::Session session(m_cloud, QStringLiteral("zh_CN"), {}, true);
        // This account's password stays changed in the shared cloud once the test is through. No
        // other test here signs in with it; one that did after this would need the new password.
        QVERIFY(session.signIn(m_cloud, QStringLiteral("lapsed@velmora.demo")));
        ProfileTab tab(*session.services);
        tab.show();
        gui::click(&tab, QStringLiteral("rowPassword"));
        // A wrong current password is filled in, so the form's own check passes and the refusal
        // comes back as a failed change.
        gui::type(&tab, QStringLiteral("oldPassword"), QStringLiteral("not-it"));
        gui::type(&tab, QStringLiteral("newPassword"), QStringLiteral("changed2026"));
        gui::click(&tab, QStringLiteral("changePasswordOk"));
        auto *error = gui::waitFor<QLabel>(&tab, QStringLiteral("changePasswordError"));
        QVERIFY(error);
        QVERIFY(error->text().startsWith(QStringLiteral("修改失败：")));
        // Only the current password is typed again: the dialog has to stay open after a failure
        // and keep the new one.
        gui::type(&tab, QStringLiteral("oldPassword"), m_cloud.password());
        gui::click(&tab, QStringLiteral("changePasswordOk"));
        QTRY_COMPARE_WITH_TIMEOUT(currentNotice(&tab), QStringLiteral("密码已修改"), gui::kWaitMs);
        // The new password is the one the service now takes.
        gui::Session other(m_cloud, QStringLiteral("zh_CN"), {}, true);
        QVERIFY(other.signIn(m_cloud, QStringLiteral("lapsed@velmora.demo"), QStringLiteral("changed2026")));
    }

    // A field left empty is named before anything is sent: the service gets no request.
    void changePasswordNeedsBothFields_data()
    {
        QTest::addColumn<QString>("oldPassword");
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("error");
        QTest::newRow("both empty") << ""
                                    << ""
                                    << "请输入当前密码";
        QTest::newRow("no current password") << ""
                                             << "changed2026"
                                             << "请输入当前密码";
        QTest::newRow("no new password") << "not-it"
                                         << ""
                                         << "请输入新密码";
    }

    void changePasswordNeedsBothFields()
    {
        QFETCH(QString, oldPassword);
        QFETCH(QString, newPassword);
        QFETCH(QString, error);
        gui::Session session(m_cloud, QStringLiteral("zh_CN"), {}, true);
        QVERIFY(session.signIn(m_cloud, QStringLiteral("fleet@velmora.demo")));
        ProfileTab tab(*session.services);
        tab.show();
        const QString path = QStringLiteral("/api/v1/console/me/password");
        // Asks the cloud how many requests it has counted for this path. A reply without a count
        // gives -1, which the check of before turns into a failure instead of a false zero.
        const auto asked = [this, &path] {
            return m_cloud.dev(QStringLiteral("GET"), QStringLiteral("/_dev/requests?path=") + path)
                .value(QStringLiteral("count"))
                .toInteger(-1);
        };
        // Earlier tests may have used the same path, so only the difference from this number
        // counts.
        const qint64 before = asked();
        QVERIFY(before >= 0);
        gui::click(&tab, QStringLiteral("rowPassword"));
        gui::type(&tab, QStringLiteral("oldPassword"), oldPassword);
        gui::type(&tab, QStringLiteral("newPassword"), newPassword);
        gui::click(&tab, QStringLiteral("changePasswordOk"));
        auto *line = gui::waitFor<QLabel>(&tab, QStringLiteral("changePasswordError"));
        QVERIFY(line);
        QTRY_COMPARE(line->text(), error);
        // The refusal keeps the dialog open, so the user can fill in the missing field.
        QVERIFY(gui::waitFor<QWidget>(&tab, QStringLiteral("changePasswordDialog")));
        // A later call of another kind reaches the cloud, so a request sent meanwhile would be counted.
        QVERIFY(m_cloud.request(QStringLiteral("POST"), path, {}).contains(QStringLiteral("_status")));
        // The extra one is the test's own POST just above. With before at 3 the count must be 4; 5
        // would mean that the dialog had sent a request as well.
        QCOMPARE(asked(), before + 1);
        gui::click(&tab, QStringLiteral("changePasswordCancel"));
    }

    // The start-at-login switch: off at first, on writes the login entry that starts this program
    // hidden, off removes it; an entry that cannot be written leaves the switch off and says so.
    void loginStartSwitch()
    {
        QTemporaryDir config;
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
        // Points the configuration folder at a temporary one before the session and the tab exist,
        // so the switch starts from an empty folder and the user's own login entries are left
        // alone.
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        // Runs on each way out, a failed check included. It is declared after config, so the
        // variable is put back before the temporary folder is removed.
        const auto restore = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", oldConfig); });
        gui::Session session(m_cloud, QStringLiteral("zh_CN"), {}, true);
        QVERIFY(session.signIn(m_cloud, QStringLiteral("admin@velmora.demo")));
        ProfileTab tab(*session.services);
        tab.show();
        auto *box = tab.findChild<QCheckBox *>(QStringLiteral("rowLoginStart"));
        QVERIFY(box);
        QCOMPARE(box->accessibleName(), QStringLiteral("登录时启动"));
        QVERIFY(!box->isChecked());
        const QString entry = config.filePath(QStringLiteral("autostart/velmora.desktop"));
        QVERIFY(!QFile::exists(entry));

        // Works the switch by keyboard: Space toggles the box that has the focus.
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Space);
        QVERIFY(box->isChecked());
        // Opened right after the key press without a wait, so the entry must be written within the
        // toggle itself.
        QFile file(entry);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        file.close();
        // The line breaks on both sides make this match the whole Exec line, so a further argument
        // or a different program path would fail. The path is that of the running program, here
        // the test itself.
        QVERIFY2(text.contains(QStringLiteral("\nExec=") + QCoreApplication::applicationFilePath() +
                               QStringLiteral(" --autostart\n")),
                 qPrintable(text));
        QTest::keyClick(box, Qt::Key_Space);
        QVERIFY(!box->isChecked());
        QVERIFY(!QFile::exists(entry));

        // The folder of the entry cannot be made: a file stands at its name.
        QVERIFY(QDir(config.filePath(QStringLiteral("autostart"))).removeRecursively());
        // Opening it for writing is enough to create the empty file. The old folder had to go
        // first, because a file cannot take the name of an existing folder.
        QFile blocker(config.filePath(QStringLiteral("autostart")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QTest::keyClick(box, Qt::Key_Space);
        // The key press checks the box, but the failed write has to take it back before the key
        // event ends; the notice may come a little later.
        QVERIFY(!box->isChecked());
        QTRY_COMPARE_WITH_TIMEOUT(currentNotice(&tab), QStringLiteral("无法更改登录时启动的设置"), gui::kWaitMs);
    }

    void accountDeletionMailsSupport()
    {
        gui::Session session(m_cloud, QStringLiteral("zh_CN"), {}, true);
        QVERIFY(session.signIn(m_cloud, QStringLiteral("admin@velmora.demo")));
        ProfileTab tab(*session.services);
        tab.show();
        gui::click(&tab, QStringLiteral("rowDeleteAccount"));
        auto *text = gui::waitFor<QLabel>(&tab, QStringLiteral("accountDeletionText"));
        QVERIFY(text);
        QVERIFY(text->text().contains(QStringLiteral("注销操作无法撤销")));
        gui::click(&tab, QStringLiteral("deletionMail"));
        // Checked before first() is called, which needs a list that is not empty; it also shows
        // that one click opens one mail.
        QCOMPARE(session.opener().opened.size(), 1);
        const QUrl mail = session.opener().opened.first();
        QCOMPARE(mail.scheme(), QStringLiteral("mailto"));
        // In a mailto address the path is the recipient, while a subject or a text would stand in
        // the query, so this compares the receiver alone.
        QCOMPARE(mail.path(), session.services->settings().supportEmail);
    }

    void signOutWithTunnelDown()
    {
        gui::Session session(m_cloud, QStringLiteral("zh_CN"), {}, true);
        QVERIFY(session.signIn(m_cloud, QStringLiteral("admin@velmora.demo")));
        VelmoraApp app(*session.services);
        app.show();
        auto *home = gui::waitFor<HomeScreen>(&app, QStringLiteral("homeScreen"));
        home->select(4);
        gui::click(home, QStringLiteral("signOutButton"));
        // With no tunnel up there is nothing to confirm: the app goes straight from the button to
        // the login screen.
        QTRY_COMPARE_WITH_TIMEOUT(app.rootState(), QStringLiteral("login"), gui::kWaitMs);
        // Looked for after the login screen is reached, when the sign-out has run its course, so a
        // question still on its way is not missed.
        QVERIFY(!app.findChild<QDialog *>(QStringLiteral("signOutUnconfirmedDialog")));
        QVERIFY(!session.state().isLoggedIn());
        // Nothing of the session is left for the next start.
        QVERIFY(!session.services->secureStore().read(QStringLiteral("velmora_session_v2")).has_value());
    }

    void signOutWhenTunnelStopIsUnconfirmed()
    {
        gui::Session session(m_cloud, QStringLiteral("zh_CN"), {}, true);
        QVERIFY(session.signIn(m_cloud, QStringLiteral("admin@velmora.demo")));
        TunnelService &tunnel = session.services->tunnelService();
        // Gives the present time whenever it is asked, so the last handshake looks fresh for as
        // long as the test runs.
        session.probe->handshakeSource = [] { return std::optional<QDateTime>(QDateTime::currentDateTimeUtc()); };
        QVERIFY(AWAIT_TASK(tunnel.connect(QStringLiteral("[Interface]\nPrivateKey = x\n"), QStringLiteral("test"))));
        QCOMPARE(tunnel.status(), TunnelStatus::connected);
        // Taken after connect(), so that the last controller in the list is the one behind the
        // live tunnel.
        FakeTunnelController *controller = session.controllers->last();
        // Set only now that the tunnel is up, and left in place for both sign-outs below, so
        // neither of them can confirm the stop.
        controller->failStops = 1000;
        controller->stopStops = false;

        VelmoraApp app(*session.services);
        app.show();
        auto *home = gui::waitFor<HomeScreen>(&app, QStringLiteral("homeScreen"));
        home->select(4);
        gui::click(home, QStringLiteral("signOutButton"));
        // The question appears only once the stop has gone unconfirmed, so it is given up to 60000
        // ms.
        auto *question = gui::waitFor<QDialog>(&app, QStringLiteral("signOutUnconfirmedDialog"), 60000);
        QVERIFY(question);
        gui::click(question, QStringLiteral("confirmCancel"));
        QTRY_VERIFY(!question->isVisible());
        // Cancelling drops the whole sign-out: the app stays on the home and the session is kept.
        QCOMPARE(app.rootState(), QStringLiteral("home"));
        QVERIFY(session.state().isLoggedIn());

        gui::click(home, QStringLiteral("signOutButton"));
        // The second try has to ask again, since the earlier answer is not remembered. The dialog
        // is looked up anew instead of using the old pointer.
        question = gui::waitFor<QDialog>(&app, QStringLiteral("signOutUnconfirmedDialog"), 60000);
        QVERIFY(question);
        gui::click(question, QStringLiteral("confirmOk"));
        // Confirming signs out although the stop is still unconfirmed, so a stuck tunnel cannot
        // hold the user in the account.
        QTRY_COMPARE_WITH_TIMEOUT(app.rootState(), QStringLiteral("login"), gui::kWaitMs);
        QVERIFY(!session.state().isLoggedIn());
    }

private:
    // No access-node preparation delay: the access pages of the homes connect at once.
    DevcloudProcess m_cloud{QStringList{QStringLiteral("--prep-seconds"), QStringLiteral("0")}};
};

// Runs the slots in the order they are declared, which decides what an earlier test has already
// changed in the shared cloud.
QTEST_MAIN(ProfileTabTest)
#include "tst_profile_tab.moc"
