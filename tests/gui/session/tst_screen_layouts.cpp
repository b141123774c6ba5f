#include "app/core/visual_theme.h"
#include "app/screens/access/employee_home.h"
#include "app/screens/home/home_screen.h"
#include "app/screens/login/login_screen.h"
#include "app/screens/login/signup_screen.h"
#include "app/screens/login/sms_step_screen.h"
#include "app/screens/orgs/orgs_screen.h"
#include "app/screens/profile/profile_tab.h"
#include "app/screens/root/velmora_app.h"
#include "app/screens/widgets/countdown_button.h"
#include "app/screens/widgets/page_stack.h"
#include "tests/support/gui_session.h"
#include "tests/support/layout_fit.h"

#include <QDialog>
#include <QPushButton>
#include <QtTest>

// Every screen of the session at the window's size, in Chinese, English and Korean and in each
// theme: nothing reaches out of the window and every text fits its widget (tests/support/layout_fit.h).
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
        useTheme(session, theme);
        VelmoraApp app(*session.services);
        showWindow(app);
        QWidget *profileHost = nullptr;
        if (auto *employee = gui::waitFor<EmployeeHome>(&app, QStringLiteral("employeeHome"), 3000)) {
            QTest::qWait(300); // the configuration and the business resources arrive
            QVERIFY_LAYOUT_FITS(&app, context("employee home"));
            employee->select(1);
            profileHost = employee;
        } else {
            auto *home = gui::waitFor<HomeScreen>(&app, QStringLiteral("homeScreen"));
            QVERIFY(home);
            for (int i = 0; i < 4; ++i) {
                home->select(i);
                QTest::qWait(50);
                QVERIFY_LAYOUT_FITS(&app, context(QStringLiteral("home tab %1").arg(i)));
            }
            home->select(4);
            profileHost = home;
        }
        auto *profile = gui::waitFor<ProfileTab>(profileHost, QStringLiteral("profileTab"));
        QVERIFY(profile);
        QTest::qWait(300); // the account's details arrive
        QVERIFY_LAYOUT_FITS(&app, context("profile"));
        if (account == u"admin@velmora.demo" && theme == u"glass_light" && locale != u"zh_CN")
            gui::savePng(&app, QStringLiteral("layout-profile-admin-") + locale.left(2));

        for (const char *row : {"rowTheme", "rowPassword", "rowDeleteAccount"}) {
            auto *button = profile->findChild<QPushButton *>(QString::fromLatin1(row));
            if (!button || !button->isVisible())
                continue;
            gui::click(profile, QString::fromLatin1(row));
            QDialog *dialog = nullptr;
            QVERIFY(QTest::qWaitFor([&] { return (dialog = openDialog(&app)) != nullptr; }, gui::kWaitMs));
            QTest::qWait(50);
            QVERIFY_LAYOUT_FITS(&app, context(row));
            if (QByteArray(row) == "rowTheme" && locale != u"zh_CN")
                gui::savePng(dialog, QStringLiteral("layout-theme-picker-%1-%2").arg(theme, locale.left(2)));
            dialog->reject();
            QTRY_VERIFY(!openDialog(&app));
        }

        gui::click(profile, QStringLiteral("rowOrganizations"));
        auto *orgs = gui::waitFor<OrgsScreen>(&app, QStringLiteral("orgsScreen"));
        QVERIFY(orgs);
        QTRY_VERIFY_WITH_TIMEOUT(!orgs->loading(), gui::kWaitMs);
        QVERIFY_LAYOUT_FITS(&app, context("organizations"));
        if (account != u"partner@velmora.demo")
            return;
        // The invited members of an organization and the invitation dialog.
        PageStack stack(new QWidget);
        auto *members = new OrgsScreen(*session.services, OrgsScreen::Mode::members);
        stack.push(members);
        showWindow(stack);
        QTRY_VERIFY_WITH_TIMEOUT(!members->loading(), gui::kWaitMs);
        QVERIFY_LAYOUT_FITS(&stack, context("organization members"));
        gui::click(members, QStringLiteral("inviteMember"));
        QDialog *invite = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (invite = openDialog(&stack)) != nullptr; }, gui::kWaitMs));
        QTest::qWait(50);
        QVERIFY_LAYOUT_FITS(&stack, context("invite member"));
        invite->reject();
    }

private:
    static void languagesAndThemes()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("theme");
        for (const char *locale : {"zh_CN", "en_US", "ko_KR"}) {
            for (const char *theme : {"glass_light", "glass_warm", "glass_dark", "classic"})
                QTest::addRow("%s %s", locale, theme) << locale << theme;
        }
    }

    static QString context(const char *screen) { return context(QString::fromUtf8(screen)); }
    static QString context(const QString &screen)
    {
        return screen + QLatin1Char(' ') + QString::fromLatin1(QTest::currentDataTag());
    }

    static void useTheme(gui::Session &session, const QString &code)
    {
        QCoro::waitFor(session.state().setVisualTheme(visualThemeFromCode(code).value_or(VisualTheme::glassLight)));
    }

    // As the program shows it: the window's fixed width, its height.
    static void showWindow(QWidget &window)
    {
        window.setFixedWidth(layout_fit::kWindowWidth);
        window.resize(layout_fit::kWindowWidth, layout_fit::kWindowHeight);
        window.show();
    }

    static QDialog *openDialog(QWidget *window)
    {
        const auto dialogs = window->findChildren<QDialog *>();
        for (QDialog *d : dialogs) {
            if (d->isVisible())
                return d;
        }
        return nullptr;
    }

    // No access-node preparation delay: the access pages of the homes connect at once.
    DevcloudProcess m_cloud{QStringList{QStringLiteral("--prep-seconds"), QStringLiteral("0")}};
};

QTEST_MAIN(ScreenLayoutsTest)
#include "tst_screen_layouts.moc"
