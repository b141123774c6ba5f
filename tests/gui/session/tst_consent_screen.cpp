/*
 * Runs the root window of a session against a locally started cloud and checks how it moves
 * between the consent and login states. Each test builds a session, then the app on its services,
 * waits until the session is ready and only then reads the root state. The tests share one cloud
 * process, while consent is read back through the session's state and preferences. One test
 * declines and then agrees, one declines and quits, and one starts with the consent already
 * stored.
 */
#include "app/screens/consent/consent_screen.h"
#include "app/screens/root/velmora_app.h"
#include "app/session/privacy_consent.h"
#include "tests/support/a11y_check.h"
#include "tests/support/gui_session.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

// The consent gate of a fresh installation, through the real root against the local cloud.
class ConsentScreenTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Started once for the whole class; if this check fails, Qt Test skips the test functions.
    void initTestCase() { QVERIFY2(m_cloud.start(), qPrintable(m_cloud.errorText())); }

    void declineThenAcceptContinuesToLogin()
    {
        // Declared before the app, which works on the session's services, so the app is destroyed
        // first.
        gui::Session session(m_cloud);
        VelmoraApp app(*session.services);
        app.resize(VelmoraApp::kWindowWidth, VelmoraApp::kWindowHeight);
        app.show();
        QVERIFY(session.waitReady());
        QTRY_COMPARE(app.rootState(), QStringLiteral("consent"));
        // The title and text pointers are read again after Decline, so the screen has to change
        // these same labels and not replace them.
        auto *title = gui::waitFor<QLabel>(&app, QStringLiteral("consentTitle"));
        QVERIFY(title);
        QCOMPARE(title->text(), QStringLiteral("用户许可协议与隐私政策"));
        auto *text = gui::waitFor<QLabel>(&app, QStringLiteral("consentText"));
        QVERIFY(text->text().contains(QStringLiteral("点击「同意」即表示您已阅读并同意上述协议。")));
        VELMORA_VERIFY_A11Y(&app);
        gui::savePng(&app, QStringLiteral("consent"));

        // The links open the documents of the product web site.
        QVERIFY(QMetaObject::invokeMethod(text, "linkActivated", Q_ARG(QString, QStringLiteral("terms"))));
        QVERIFY(QMetaObject::invokeMethod(text, "linkActivated", Q_ARG(QString, QStringLiteral("policy"))));
        // The opener's list keeps growing during the test: the two links fill entries 0 and 1, the
        // two buttons later fill 2 and 3, hence the count of 4 below.
        QCOMPARE(session.opener().opened.size(), 2);
        QCOMPARE(session.opener().opened.at(0).path(), QStringLiteral("/terms"));
        QCOMPARE(session.opener().opened.at(1).path(), QStringLiteral("/privacy"));

        gui::click(&app, QStringLiteral("consentDecline"));
        QCOMPARE(title->text(), QStringLiteral("温馨提示"));
        QVERIFY(text->text().contains(QStringLiteral("如您不同意，将无法使用本应用")));
        VELMORA_VERIFY_A11Y(&app);
        gui::savePng(&app, QStringLiteral("consent-declined"));

        // The declined card offers both documents as buttons.
        gui::click(&app, QStringLiteral("consentTerms"));
        gui::click(&app, QStringLiteral("consentPolicy"));
        QCOMPARE(session.opener().opened.size(), 4);
        QCOMPARE(session.opener().opened.at(2).path(), QStringLiteral("/terms"));
        QCOMPARE(session.opener().opened.at(3).path(), QStringLiteral("/privacy"));
        // Still -1, so declining alone has not asked for an exit; quitAfterDeclining expects 0
        // once the quit button is clicked.
        QCOMPARE(session.exitCode, -1);
        QCOMPARE(app.rootState(), QStringLiteral("consent"));

        gui::click(&app, QStringLiteral("consentAgree"));
        QTRY_COMPARE_WITH_TIMEOUT(app.rootState(), QStringLiteral("login"), gui::kWaitMs);
        QVERIFY(session.state().privacyAgreed());
        QVERIFY(gui::waitFor<QWidget>(&app, QStringLiteral("loginScreen")));

        // The mark is remembered: the next start goes straight to the login.
        QVERIFY(
            PrivacyConsent(session.services->preferences(), session.opener(), session.services->settings()).isAgreed());
    }

    void quitAfterDeclining()
    {
        gui::Session session(m_cloud);
        VelmoraApp app(*session.services);
        app.show();
        QVERIFY(session.waitReady());
        QTRY_COMPARE(app.rootState(), QStringLiteral("consent"));
        gui::click(&app, QStringLiteral("consentDecline"));
        gui::click(&app, QStringLiteral("consentQuit"));
        QCOMPARE(session.exitCode, 0);
        QVERIFY(!session.state().privacyAgreed());
    }

    void agreedInstallationSkipsConsent()
    {
        // Outlives both sessions, which share it as their storage; the inner block destroys the
        // first session before the second opens the directory.
        QTemporaryDir dir;
        {
            gui::Session first(m_cloud, QStringLiteral("zh_CN"), dir.path());
            QVERIFY(first.waitReady());
            first.services->privacyConsent().setAgreed();
        }
        gui::Session second(m_cloud, QStringLiteral("zh_CN"), dir.path());
        VelmoraApp app(*second.services);
        app.show();
        QVERIFY(second.waitReady());
        QTRY_COMPARE_WITH_TIMEOUT(app.rootState(), QStringLiteral("login"), gui::kWaitMs);
    }

private:
    // No access-node preparation delay: the access pages of the homes connect at once.
    DevcloudProcess m_cloud{QStringList{QStringLiteral("--prep-seconds"), QStringLiteral("0")}};
};

QTEST_MAIN(ConsentScreenTest)
#include "tst_consent_screen.moc"
