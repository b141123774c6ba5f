/*
 * Drives the real screens against one local cloud process and runs the accessibility check at each
 * stop, once per language. The signed-out test walks a single login screen from phone entry
 * through the captcha to sign-up. The profile test signs in, opens three dialogs in turn from
 * their rows and ends on the phone page. Each stop waits for its widget by object name before the
 * check, since screens and dialogs appear asynchronously.
 */
#include "app/screens/home/home_screen.h"
#include "app/screens/login/login_screen.h"
#include "app/screens/login/slider_captcha_dialog.h"
#include "app/screens/root/velmora_app.h"
#include "tests/support/a11y_check.h"
#include "tests/support/gui_session.h"

#include <QDialog>
#include <QtTest>

// The accessibility check over the screens and dialogs that the keyboard-only session does not
// reach, in each language: the phone sign-in with its captcha, sign-up, and the profile's
// dialogs and pages.
class ScreensA11yTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // One cloud process serves all test functions. If it does not start, Qt Test runs none of them
    // and the failure carries the process's own error text.
    void initTestCase() { QVERIFY2(m_cloud.start(), qPrintable(m_cloud.errorText())); }

    void signedOut_data() { languages(); }

    void signedOut()
    {
        QFETCH(QString, locale);
        gui::Session session(m_cloud, locale, {}, true);
        VelmoraApp app(*session.services);
        app.resize(VelmoraApp::kWindowWidth, VelmoraApp::kWindowHeight);
        app.show();
        QVERIFY(session.waitReady());
        auto *login = gui::waitFor<LoginScreen>(&app, QStringLiteral("loginScreen"));
        QVERIFY(login);
        login->setMode(LoginScreen::Mode::phone);
        VELMORA_VERIFY_A11Y(&app);

        gui::type(login, QStringLiteral("phoneInput"), QStringLiteral("13800000001"));
        gui::click(login, QStringLiteral("sendCodeButton"));
        auto *captcha = gui::waitFor<SliderCaptchaDialog>(nullptr, QStringLiteral("sliderCaptchaDialog"));
        QVERIFY(captcha);
        // The dialog can be on screen before its puzzle has arrived, so the check waits for an id
        // and then sees the loaded captcha.
        QTRY_VERIFY_WITH_TIMEOUT(!captcha->puzzleId().isEmpty(), gui::kWaitMs);
        VELMORA_VERIFY_A11Y(captcha);
        captcha->reject();

        gui::click(login, QStringLiteral("signupLink"));
        QWidget *signup = gui::waitFor<QWidget>(&app, QStringLiteral("signupScreen"));
        QVERIFY(signup);
        VELMORA_VERIFY_A11Y(&app);
    }

    void profilePages_data() { languages(); }

    void profilePages()
    {
        QFETCH(QString, locale);
        gui::SignedInApp session(m_cloud, QStringLiteral("admin@velmora.demo"), locale);
        QVERIFY(session.app());
        auto *home = session.home;
        QVERIFY(home);
        home->select(4);
        // Each pair is the row to click and the object name of its dialog. The row name is used
        // again at the end, to test where the focus returned.
        for (const auto &[row, dialogName] :
             {std::pair{QStringLiteral("rowTheme"), QStringLiteral("themePicker")},
              std::pair{QStringLiteral("rowPassword"), QStringLiteral("changePasswordDialog")},
              std::pair{QStringLiteral("rowDeleteAccount"), QStringLiteral("accountDeletionDialog")}}) {
            gui::click(home, row);
            auto *dialog = gui::waitFor<QDialog>(nullptr, dialogName);
            QVERIFY2(dialog, qPrintable(dialogName));
            VELMORA_VERIFY_A11Y(dialog);
            if (dialogName == u"changePasswordDialog") {
                // Enter in its first field submits the form (and asks for the new password); it
                // does not press the first button, Cancel.
                QTRY_COMPARE(a11y::focusedName(), QStringLiteral("oldPassword"));
                QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("old-secret"));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                // Still open with its error label showing: together these prove that Return
                // reached the form and did not cancel it.
                QVERIFY(dialog->isVisible());
                QVERIFY(!dialog->findChild<QWidget *>(QStringLiteral("changePasswordError"))->isHidden());
            }
            // Esc closes it and the focus is back on the row that opened it.
            QTRY_VERIFY(dialog->isActiveWindow());
            // focusWidget() is null while no window of the application is active, so the wait for
            // the active window has to come before this key.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QTRY_VERIFY(!dialog->isVisible());
            QTRY_COMPARE(a11y::focusedName(), row);
        }
        // This row opens a page inside the main window, not a dialog, so it stays out of the loop
        // and the whole window is checked.
        gui::click(home, QStringLiteral("rowPhone"));
        QVERIFY(gui::waitFor<QWidget>(session.app(), QStringLiteral("changePhoneScreen")));
        VELMORA_VERIFY_A11Y(session.app());
    }

private:
    static void languages()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("zh") << "zh_CN";
        QTest::newRow("en") << "en_US";
        QTest::newRow("ko") << "ko_KR";
    }

    DevcloudProcess m_cloud;
};

QTEST_MAIN(ScreensA11yTest)
#include "tst_screens_a11y.moc"
