#include "app/base/visual_theme.h"
#include "app/screens/login/login_screen.h"
#include "app/screens/login/signup_screen.h"
#include "app/screens/login/sms_step_screen.h"
#include "app/screens/root/velmora_app.h"
#include "app/screens/widgets/countdown_button.h"
#include "tests/gui/session/layout_session.h"
#include "tests/support/gui_session.h"
#include "tests/support/layout_fit.h"

#include <QDialog>
#include <QPushButton>
#include <QtTest>

// The signed-out screens and the SMS step at the window's size (the homes: tst_home_layouts), in Chinese, English and
// Korean and in each theme: nothing reaches out of the window and every text fits its widget
// (tests/support/layout_fit.h).
using namespace layout_session;

class ScreenLayoutsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_cloud.start(), qPrintable(m_cloud.errorText())); }

    void signedOutScreens_data() { languagesAndThemes(); }

    // Consent (and its declined card), login in both modes, the captcha, sign-up.
    void signedOutScreens()
    {
        QFETCH(QString, locale);
        QFETCH(QString, theme);
        gui::Session session(m_cloud, locale);
        QVERIFY(session.waitReady());
        useTheme(session, theme);
        VelmoraApp app(*session.services);
        showWindow(app);
        QTRY_COMPARE(app.rootState(), QStringLiteral("consent"));
        QVERIFY(gui::waitFor<QWidget>(&app, QStringLiteral("consentTitle")));
        QVERIFY_LAYOUT_FITS(&app, context("consent"));
        gui::click(&app, QStringLiteral("consentDecline"));
        QVERIFY_LAYOUT_FITS(&app, context("consent declined"));
        gui::click(&app, QStringLiteral("consentAgree"));

        auto *login = gui::waitFor<LoginScreen>(&app, QStringLiteral("loginScreen"));
        QVERIFY(login);
        QVERIFY_LAYOUT_FITS(&app, context("login, password"));
        gui::click(login, QStringLiteral("modePhone"));
        QVERIFY_LAYOUT_FITS(&app, context("login, phone"));
        gui::type(login, QStringLiteral("phoneInput"), QStringLiteral("13800000002"));
        gui::click(login, QStringLiteral("sendCodeButton"));
        auto *captcha = gui::waitFor<SliderCaptchaDialog>(&app, QStringLiteral("sliderCaptchaDialog"));
        QVERIFY(captcha);
        QVERIFY(QTest::qWaitFor([captcha] { return !captcha->puzzleId().isEmpty(); }, gui::kWaitMs));
        QVERIFY_LAYOUT_FITS(&app, context("captcha"));
        // The track paints its hint itself: all of it shows.
        QCOMPARE(captcha->slider()->shownHint(), CaptchaSlider::hint());
        if (theme == u"glass_light" && locale != u"zh_CN")
            gui::savePng(captcha, QStringLiteral("layout-captcha-") + locale.left(2));
        captcha->reject();
        QTRY_VERIFY(!captcha->isVisible());
        // The code sent: the countdown takes its place beside the code field.
        auto *send = login->findChild<CountdownButton *>(QStringLiteral("sendCodeButton"));
        QVERIFY(send);
        send->start();
        if (theme == u"glass_light" && locale == u"en_US")
            gui::savePng(&app, QStringLiteral("layout-login-countdown"));
        QVERIFY_LAYOUT_FITS(&app, context("login, phone, countdown"));
        send->stop();

        gui::click(login, QStringLiteral("modePassword"));
        gui::click(&app, QStringLiteral("signupLink"));
        auto *signup = gui::waitFor<SignupScreen>(&app, QStringLiteral("signupScreen"));
        QVERIFY(signup);
        QVERIFY_LAYOUT_FITS(&app, context("sign-up"));
        auto *signupSend = signup->findChild<CountdownButton *>();
        QVERIFY(signupSend);
        signupSend->start();
        QVERIFY_LAYOUT_FITS(&app, context("sign-up, countdown"));
    }

    void smsStep_data() { languagesAndThemes(); }

    // The SMS step of an untrusted device and the phone binding of an account without a phone.
    void smsStep()
    {
        QFETCH(QString, locale);
        QFETCH(QString, theme);
        for (const QString &account : {QStringLiteral("partner@velmora.demo"), QStringLiteral("wang.fang")}) {
            gui::Session session(m_cloud, locale, {}, true);
            QVERIFY(session.waitReady());
            useTheme(session, theme);
            VelmoraApp app(*session.services);
            showWindow(app);
            auto *login = gui::waitFor<LoginScreen>(&app, QStringLiteral("loginScreen"));
            QVERIFY(login);
            gui::click(login, QStringLiteral("agreementCheck"));
            gui::type(login, QStringLiteral("accountInput"), account);
            gui::type(login, QStringLiteral("passwordInput"), m_cloud.password());
            gui::click(login, QStringLiteral("loginButton"));
            auto *step = gui::waitFor<SmsStepScreen>(&app, QStringLiteral("smsStepScreen"));
            QVERIFY(step);
            QVERIFY_LAYOUT_FITS(&app, context("SMS step ") + account);
            auto *send = step->findChild<CountdownButton *>(QStringLiteral("stepSendButton"));
            QVERIFY(send);
            send->start();
            if (theme == u"glass_light" && locale == u"en_US")
                gui::savePng(&app, QStringLiteral("layout-sms-step-countdown-") + account.left(4));
            QVERIFY_LAYOUT_FITS(&app, context("SMS step, countdown ") + account);
        }
    }

private:
    // No access-node preparation delay: the access pages of the homes connect at once.
    DevcloudProcess m_cloud{QStringList{QStringLiteral("--prep-seconds"), QStringLiteral("0")}};
};

QTEST_MAIN(ScreenLayoutsTest)
#include "tst_screen_layouts.moc"
