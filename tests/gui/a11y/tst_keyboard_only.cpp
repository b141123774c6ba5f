#include "app/screens/access/access_tab.h"
#include "app/screens/access/employee_home.h"
#include "app/screens/consent/consent_screen.h"
#include "app/screens/home/home_screen.h"
#include "app/screens/login/login_screen.h"
#include "app/screens/login/sms_step_screen.h"
#include "app/screens/orgs/orgs_screen.h"
#include "app/screens/root/velmora_app.h"
#include "app/screens/widgets/countdown_button.h"
#include "app/screens/widgets/glass_floating_nav_bar.h"
#include "tests/support/a11y_check.h"
#include "tests/support/fake_device_info.h"
#include "tests/support/gui_session.h"

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QUuid>
#include <QtTest>

// A whole session with the keyboard alone against the local cloud, in each language: the consent,
// sign-in with password and SMS code, the home's tabs, connecting and disconnecting on the access
// tab (fake tunnel controller), a dialog closed with Esc, an organization picked, sign-out. Every
// screen on the way passes the accessibility check. No mouse event is sent.
class KeyboardOnlyTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_cloud.start(), qPrintable(m_cloud.errorText())); }

    void wholeSession_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("zh") << "zh_CN";
        QTest::newRow("en") << "en_US";
        QTest::newRow("ko") << "ko_KR";
    }

    void wholeSession()
    {
        QFETCH(QString, locale);
        // A computer of its own each time, so that every sign-in meets the SMS step.
        const QString machine = QStringLiteral("keyboard-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        gui::Session session(
            m_cloud, locale, {}, false, std::nullopt, nullptr, nullptr, [machine](AppServices::Parts &parts) {
                parts.deviceInfo = std::make_unique<FakeDeviceInfo>(DeviceIdentity{machine, QStringLiteral("kb-pc")});
            });
        session.probe->handshakeSource = []() -> std::optional<QDateTime> { return QDateTime::currentDateTimeUtc(); };
        VelmoraApp app(*session.services);
        app.resize(VelmoraApp::kWindowWidth, VelmoraApp::kWindowHeight);
        app.show();
        QVERIFY(QTest::qWaitForWindowActive(&app));
        QVERIFY(session.waitReady());

        // The consent: its agree button has the focus; Enter presses it.
        QTRY_COMPARE_WITH_TIMEOUT(app.rootState(), QStringLiteral("consent"), gui::kWaitMs);
        QVERIFY(gui::waitFor<ConsentScreen>(&app, QStringLiteral("consentScreen")));
        VELMORA_VERIFY_A11Y(&app);
        QTRY_COMPARE(a11y::focusedName(), QStringLiteral("consentAgree"));
        // The same phone gets a code each time.
        m_cloud.dev(QStringLiteral("POST"), QStringLiteral("/_dev/sms/reset"),
                    QJsonObject{{QStringLiteral("phone"), QStringLiteral("13800000001")}});
        press(Qt::Key_Return);

        // The sign-in form opens on its first field; Tab follows the form's order.
        QTRY_COMPARE_WITH_TIMEOUT(app.rootState(), QStringLiteral("login"), gui::kWaitMs);
        QVERIFY(gui::waitFor<LoginScreen>(&app, QStringLiteral("loginScreen")));
        QTRY_COMPARE(a11y::focusedName(), QStringLiteral("accountInput"));
        VELMORA_VERIFY_A11Y(&app);
        const QStringList order = tabOrderUntil(QStringLiteral("signupLink"));
        QCOMPARE(order, (QStringList{QStringLiteral("passwordInput"), QStringLiteral("agreementCheck"),
                                     QStringLiteral("agreementText"), QStringLiteral("loginButton"),
                                     QStringLiteral("signupLink")}));
        QVERIFY(a11y::tabTo(&app, QStringLiteral("accountInput")));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("admin@velmora.demo"));
        press(Qt::Key_Return); // on to the password
        QCOMPARE(a11y::focusedName(), QStringLiteral("passwordInput"));
        QTest::keyClicks(QApplication::focusWidget(), m_cloud.password());
        QVERIFY(a11y::tabTo(&app, QStringLiteral("agreementCheck")));
        press(Qt::Key_Space);
        QVERIFY(qobject_cast<QCheckBox *>(QApplication::focusWidget())->isChecked());
        QVERIFY(a11y::tabTo(&app, QStringLiteral("passwordInput"), 4, true));
        press(Qt::Key_Return);

        // The SMS step of a device the account never verified: "Send code" hands the focus to the
        // code field, Enter there verifies.
        auto *step = gui::waitFor<SmsStepScreen>(&app, QStringLiteral("smsStepScreen"));
        QVERIFY(step);
        QTRY_COMPARE(a11y::focusedName(), QStringLiteral("stepCodeInput"));
        VELMORA_VERIFY_A11Y(step);
        QVERIFY(a11y::tabTo(&app, QStringLiteral("stepSendButton"), 3));
        press(Qt::Key_Return);
        auto *send = step->findChild<CountdownButton *>(QStringLiteral("stepSendButton"));
        QTRY_VERIFY_WITH_TIMEOUT(send->running(), gui::kWaitMs);
        QCOMPARE(a11y::focusedName(), QStringLiteral("stepCodeInput"));
        QTest::keyClicks(QApplication::focusWidget(), m_cloud.lastSmsCode(QStringLiteral("13800000001")));
        press(Qt::Key_Return);

        // The home: Ctrl+N and the arrow keys select the tabs, the focus stays on the tab list.
        QTRY_COMPARE_WITH_TIMEOUT(app.rootState(), QStringLiteral("home"), gui::kWaitMs);
        auto *home = gui::waitFor<HomeScreen>(&app, QStringLiteral("homeScreen"));
        QVERIFY(home);
        press(Qt::Key_2, Qt::ControlModifier);
        QCOMPARE(home->selectedIndex(), 1);
        QCOMPARE(a11y::focusedName(), QStringLiteral("nav_1"));
        for (int next : {2, 3, 4, 0}) {
            press(Qt::Key_Right);
            QCOMPARE(home->selectedIndex(), next);
            QCOMPARE(a11y::focusedName(), QStringLiteral("nav_%1").arg(next));
            VELMORA_VERIFY_A11Y(home);
        }
        press(Qt::Key_End);
        QCOMPARE(home->selectedIndex(), 4);
        press(Qt::Key_Left);
        QCOMPARE(home->selectedIndex(), 3);

        // The access tab: the first connect asks for the tunnel disclosure; Esc closes it and the
        // focus is back on the button that opened it.
        auto *access = qobject_cast<AccessTab *>(home->tab(3));
        QVERIFY(access);
        QTRY_COMPARE_WITH_TIMEOUT(access->shownCard(), QStringLiteral("setup"), gui::kWaitMs);
        VELMORA_VERIFY_A11Y(home);
        QVERIFY(a11y::tabTo(&app, QStringLiteral("access-connect")));
        press(Qt::Key_Return);
        auto *disclosure = gui::waitFor<QDialog>(nullptr, QStringLiteral("tunnelPrivacyDialog"));
        QVERIFY(disclosure);
        QTRY_VERIFY(disclosure->isActiveWindow());
        VELMORA_VERIFY_A11Y(disclosure);
        press(Qt::Key_Escape);
        QTRY_VERIFY(!disclosure->isVisible());
        QTRY_COMPARE(a11y::focusedName(), QStringLiteral("access-connect"));
        QCOMPARE(access->shownCard(), QStringLiteral("setup"));

        // Again, accepted this time: the tunnel comes up and its round button takes the focus,
        // named by what pressing it does now.
        press(Qt::Key_Return);
        disclosure = gui::waitFor<QDialog>(nullptr, QStringLiteral("tunnelPrivacyDialog"));
        QVERIFY(disclosure);
        QTRY_VERIFY(disclosure->isActiveWindow());
        QVERIFY(a11y::tabTo(disclosure, QStringLiteral("tunnelPrivacyAccept")));
        press(Qt::Key_Return);
        TunnelService &tunnel = session.services->tunnelService();
        QTRY_COMPARE_WITH_TIMEOUT(tunnel.status(), TunnelStatus::connected, gui::kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(a11y::focusedName(), QStringLiteral("tunnel-toggle"), gui::kWaitMs);
        auto *toggle = QApplication::focusWidget();
        QTRY_COMPARE(toggle->accessibleName(), heroText("断开连接"));
        QCOMPARE(toggle->accessibleDescription(), heroText("连接正常"));
        VELMORA_VERIFY_A11Y(home);
        press(Qt::Key_Space);
        QTRY_COMPARE_WITH_TIMEOUT(tunnel.status(), TunnelStatus::disconnected, gui::kWaitMs);
        QTRY_COMPARE(a11y::focusedName(), QStringLiteral("tunnel-toggle"));
        QCOMPARE(toggle->accessibleName(), heroText("连接"));

        // An organization: from the profile's list, switched to with Enter; its home follows.
        press(Qt::Key_5, Qt::ControlModifier);
        QCOMPARE(home->selectedIndex(), 4);
        QVERIFY(a11y::tabTo(&app, QStringLiteral("rowOrganizations")));
        press(Qt::Key_Return);
        auto *orgs = gui::waitFor<OrgsScreen>(&app, QStringLiteral("orgsScreen"));
        QVERIFY(orgs);
        QTRY_VERIFY_WITH_TIMEOUT(!orgs->loading(), gui::kWaitMs);
        VELMORA_VERIFY_A11Y(orgs);
        QString switchName;
        for (QPushButton *b : orgs->findChildren<QPushButton *>()) {
            if (b->objectName().startsWith(u"switch_") && b->isVisible())
                switchName = b->objectName();
        }
        QVERIFY(!switchName.isEmpty());
        QVERIFY(a11y::tabTo(&app, switchName));
        press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(session.state().membershipId().has_value(), gui::kWaitMs);
        auto *employeeHome = gui::waitFor<EmployeeHome>(&app, QStringLiteral("employeeHome"));
        QVERIFY(employeeHome);
        VELMORA_VERIFY_A11Y(employeeHome);

        // Sign-out from that home's profile, back to the sign-in form and its first field.
        press(Qt::Key_2, Qt::ControlModifier);
        QCOMPARE(employeeHome->navBar()->selectedIndex(), 1);
        QVERIFY(a11y::tabTo(&app, QStringLiteral("signOutButton")));
        press(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(app.rootState(), QStringLiteral("login"), gui::kWaitMs);
        QTRY_COMPARE(a11y::focusedName(), QStringLiteral("accountInput"));
    }

private:
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *target = QApplication::focusWidget();
        if (!target)
            target = QApplication::activeWindow();
        QVERIFY2(target, "nothing has the keyboard focus");
        QTest::keyClick(target, key, modifiers);
    }

    // The widgets Tab visits from the focused one until the one named last, each once.
    static QStringList tabOrderUntil(const QString &last)
    {
        QStringList order;
        for (int i = 0; i < 20 && !order.contains(last); ++i) {
            press(Qt::Key_Tab);
            const QString name = a11y::focusedName();
            if (!order.contains(name))
                order << name;
        }
        return order;
    }

    static QString heroText(const char *text) { return QCoreApplication::translate("TunnelHero", text); }

    DevcloudProcess m_cloud{{QStringLiteral("--prep-seconds"), QStringLiteral("0")}};
};

QTEST_MAIN(KeyboardOnlyTest)
#include "tst_keyboard_only.moc"
