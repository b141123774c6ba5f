/*
 * Walks through sign-up in the real application window against a cloud process that both tests
 * share. Form mistakes are answered on the screen at once, while sending the code and creating the
 * account depend on the cloud, so those steps are polled up to gui::kWaitMs. Each test has its own
 * session, window and phone number, so an account made by one does not get in the way of the
 * other.
 */
#include "app/screens/login/login_screen.h"
#include "app/screens/login/signup_screen.h"
#include "app/screens/root/velmora_app.h"
#include "tests/support/a11y_check.h"
#include "tests/support/gui_session.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

// Sign-up from the login screen against the local cloud: the captcha before the code, the
// password rules, and the new account signed in at once.
class SignupScreenTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before the tests; if the cloud does not start, Qt Test skips them and the error text
    // says why.
    void initTestCase() { QVERIFY2(m_cloud.start(), qPrintable(m_cloud.errorText())); }

    // Fails twice on the password rules before it succeeds, to show that the same screen and the
    // same SMS code can still be used after an error.
    void signUpAndSignIn()
    {
        // Declared before the app, which uses its services, and so destroyed after it.
        gui::Session session(m_cloud, QStringLiteral("zh_CN"), {}, true);
        VelmoraApp app(*session.services);
        app.resize(VelmoraApp::kWindowWidth, VelmoraApp::kWindowHeight);
        app.show();
        QVERIFY(session.waitReady());
        gui::click(&app, QStringLiteral("signupLink"));
        auto *screen = gui::waitFor<SignupScreen>(&app, QStringLiteral("signupScreen"));
        QVERIFY(screen);
        const QString phone = QStringLiteral("13612345670");
        gui::type(screen, QStringLiteral("signupPhone"), phone);
        gui::click(screen, QStringLiteral("signupSendCode"));
        QVERIFY(
            gui::solveCaptcha(m_cloud, gui::waitFor<SliderCaptchaDialog>(&app, QStringLiteral("sliderCaptchaDialog"))));
        QString code;
        // The SMS is sent once the captcha is solved, so the code is asked for repeatedly until it
        // is not empty.
        QVERIFY(QTest::qWaitFor([&] { return !(code = m_cloud.lastSmsCode(phone)).isEmpty(); }, gui::kWaitMs));
        gui::type(screen, QStringLiteral("signupCode"), code);
        gui::type(screen, QStringLiteral("signupPassword"), QStringLiteral("onlyletters"));
        gui::type(screen, QStringLiteral("signupConfirm"), QStringLiteral("onlyletters"));
        gui::type(screen, QStringLiteral("signupOrg"), QStringLiteral("新公司"));
        gui::click(screen, QStringLiteral("agreementCheck"));
        VELMORA_VERIFY_A11Y(&app);
        gui::savePng(&app, QStringLiteral("signup"));
        gui::click(screen, QStringLiteral("signupSubmit"));
        // Compared without waiting: the rule is checked in the click itself. Eleven letters are
        // long enough, but there is no digit.
        QCOMPARE(screen->errorText(), QStringLiteral("密码至少 8 位，需同时包含字母和数字"));
        // gui::type() replaces the field's content; if it appended, the two passwords could not
        // match in the end.
        gui::type(screen, QStringLiteral("signupPassword"), QStringLiteral("welcome2026"));
        gui::type(screen, QStringLiteral("signupConfirm"), QStringLiteral("welcome2027"));
        gui::click(screen, QStringLiteral("signupSubmit"));
        QCOMPARE(screen->errorText(), QStringLiteral("两次输入的密码不一致"));
        gui::type(screen, QStringLiteral("signupConfirm"), QStringLiteral("welcome2026"));
        gui::click(screen, QStringLiteral("signupSubmit"));
        // Reaching "home" without a visit to the login form shows that sign-up also signs the
        // account in.
        QTRY_COMPARE_WITH_TIMEOUT(app.rootState(), QStringLiteral("home"), gui::kWaitMs);
        QCOMPARE(session.state().account(), phone);
        QCOMPARE(session.state().userType(), UserType::admin);
        QCOMPARE(session.state().plan().code.value_or(QString()), QStringLiteral("free"));
    }

    // Submits a code that was not requested and checks that the refusal leaves the user on the
    // form with the input intact.
    void wrongCodeKeepsInputs()
    {
        gui::Session session(m_cloud, QStringLiteral("zh_CN"), {}, true);
        VelmoraApp app(*session.services);
        app.show();
        QVERIFY(session.waitReady());
        gui::click(&app, QStringLiteral("signupLink"));
        auto *screen = gui::waitFor<SignupScreen>(&app, QStringLiteral("signupScreen"));
        gui::type(screen, QStringLiteral("signupPhone"), QStringLiteral("13612345671"));
        // Six digits satisfy the form's own rule, so the refusal has to come from the cloud, and
        // the error is therefore polled for.
        gui::type(screen, QStringLiteral("signupCode"), QStringLiteral("000000"));
        gui::type(screen, QStringLiteral("signupPassword"), QStringLiteral("welcome2026"));
        gui::type(screen, QStringLiteral("signupConfirm"), QStringLiteral("welcome2026"));
        gui::type(screen, QStringLiteral("signupOrg"), QStringLiteral("远方贸易"));
        gui::click(screen, QStringLiteral("agreementCheck"));
        gui::click(screen, QStringLiteral("signupSubmit"));
        QTRY_COMPARE_WITH_TIMEOUT(screen->errorText(), QStringLiteral("验证码错误或已过期"), gui::kWaitMs);
        QCOMPARE(app.rootState(), QStringLiteral("login"));
        QCOMPARE(gui::waitFor<QLineEdit>(screen, QStringLiteral("signupPassword"))->text(),
                 QStringLiteral("welcome2026"));
        // "已有账号？直接登录" goes back to the login screen.
        gui::click(screen, QStringLiteral("signupToLogin"));
        QVERIFY(gui::waitFor<LoginScreen>(&app, QStringLiteral("loginScreen")));
    }

private:
    // No access-node preparation delay: the access pages of the homes connect at once.
    DevcloudProcess m_cloud{QStringList{QStringLiteral("--prep-seconds"), QStringLiteral("0")}};
};

QTEST_MAIN(SignupScreenTest)
#include "tst_signup_screen.moc"
