#include "app/base/velmora_translator.h"
#include "app/console/console_list_models.h"
#include "app/screens/access/access_tab.h"
#include "app/screens/access/employee_home.h"
#include "app/screens/consent/consent_screen.h"
#include "app/screens/console/device_detail_sheet.h"
#include "app/screens/console/devices_tab.h"
#include "app/screens/home/home_screen.h"
#include "app/screens/login/change_phone_screen.h"
#include "app/screens/login/login_screen.h"
#include "app/screens/login/sms_step_screen.h"
#include "app/screens/orgs/orgs_screen.h"
#include "app/screens/root/velmora_app.h"
#include "app/screens/widgets/countdown_button.h"
#include "app/screens/widgets/glass_floating_nav_bar.h"
#include "tests/support/a11y_check.h"
#include "tests/support/fake_device_info.h"
#include "tests/support/gui_session.h"
#include "tests/support/layout_fit.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QUuid>
#include <QtTest>

// A whole session with the keyboard alone against the local cloud, in each language: the consent,
// sign-in with password and SMS code, the home's tabs, connecting and disconnecting on the access
// tab (fake tunnel controller), a dialog closed with Esc, an organization picked, sign-out; the
// console's device sheet and add-device dialog under Enter, and the access tab's Tab order. Every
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
                                     QStringLiteral("agreementTerms"), QStringLiteral("agreementPolicy"),
                                     QStringLiteral("loginButton"), QStringLiteral("signupLink")}));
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

    // The console with keys only: a device's sheet where Enter never changes the device without a
    // question, the add-device dialog that Enter does not close, and the access tab's main button
    // close to the start of the Tab order, every stop on screen.
    void consoleByKeys_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("zh") << "zh_CN";
        QTest::newRow("en") << "en_US";
        QTest::newRow("ko") << "ko_KR";
    }
    void consoleByKeys()
    {
        QFETCH(QString, locale);
        gui::SignedInApp session(m_cloud, QStringLiteral("admin@velmora.demo"), locale);
        QVERIFY(session.home);
        VelmoraApp &app = *session.app();
        QVERIFY(QTest::qWaitForWindowActive(&app));
        HomeScreen *home = session.home;
        const auto status = [this](const QString &sn) {
            QUrlQuery q;
            q.addQueryItem(QStringLiteral("sn"), sn);
            return m_cloud.dev(QStringLiteral("GET"), QStringLiteral("/_dev/device?") + q.toString(QUrl::FullyEncoded))
                .value(QStringLiteral("status"))
                .toString();
        };

        // Devices: the list, Down to the first gateway, Enter opens its sheet, Enter and Enter
        // again ask and cancel: the gateway stays active.
        press(Qt::Key_2, Qt::ControlModifier);
        auto *devices = qobject_cast<DevicesTab *>(home->tab(1));
        QVERIFY(devices);
        QTRY_VERIFY_WITH_TIMEOUT(!devices->loading() && devices->devices().rowCount() > 0, gui::kWaitMs);
        QVERIFY(a11y::tabTo(&app, QStringLiteral("devicesList")));
        devices->listView()->setCurrentIndex({});
        press(Qt::Key_Down);
        press(Qt::Key_Return);
        // A closed sheet is deleted: held by a guard.
        QPointer<QDialog> sheet = gui::waitFor<QDialog>(nullptr, QStringLiteral("deviceDetailSheet"));
        QVERIFY(sheet);
        QTRY_VERIFY(sheet->isActiveWindow());
        const QString sn = qobject_cast<DeviceDetailSheet *>(sheet)->device().sn;
        const QString before = status(sn);
        QVERIFY(!before.isEmpty());
        // Enter presses the focused action, which asks first; Enter there is the answer that
        // changes nothing.
        const QString focused = a11y::focusedName();
        press(Qt::Key_Return);
        if (focused != QStringLiteral("deviceClose")) {
            QDialog *question = nullptr;
            QTRY_VERIFY((question = qobject_cast<QDialog *>(QApplication::activeModalWidget())) && question != sheet);
            QTRY_VERIFY(question->isActiveWindow());
            QCOMPARE(a11y::focusedName(), QStringLiteral("confirmCancel"));
            QVERIFY(question->findChild<QLabel *>(QStringLiteral("confirmText"))->text().contains(u"VL-GW-"));
            press(Qt::Key_Return);
            QTRY_VERIFY(!question->isVisible());
            QVERIFY(sheet && sheet->isVisible());
        }
        QCOMPARE(status(sn), before);
        if (sheet && sheet->isVisible())
            press(Qt::Key_Escape);
        QTRY_VERIFY(!gui::waitFor<QDialog>(nullptr, QStringLiteral("deviceDetailSheet"), 0));

        // Add device: Enter on the empty form says what is missing and keeps what was typed.
        // The focus is back on the list the sheet was opened from.
        QCOMPARE(a11y::focusedName(), QStringLiteral("devicesList"));
        QVERIFY(a11y::tabTo(&app, QStringLiteral("devicesAdd")));
        press(Qt::Key_Return);
        auto *add = gui::waitFor<QDialog>(nullptr, QStringLiteral("addDeviceDialog"));
        QVERIFY(add);
        QTRY_VERIFY(add->isActiveWindow());
        QTRY_COMPARE(a11y::focusedName(), QStringLiteral("addDeviceSerial"));
        press(Qt::Key_Return);
        QVERIFY(add->isVisible());
        auto *error = add->findChild<QLabel *>(QStringLiteral("addDeviceError"));
        QCOMPARE(error->text(), velmoraTr(QStringLiteral("请输入设备序列号")));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("VL-GW-2001"));
        press(Qt::Key_Return);
        QVERIFY(add->isVisible());
        QCOMPARE(error->text(), velmoraTr(QStringLiteral("请输入校验码")));
        QCOMPARE(a11y::focusedName(), QStringLiteral("addDeviceCode"));
        QCOMPARE(add->findChild<QLineEdit *>(QStringLiteral("addDeviceSerial"))->text(), QStringLiteral("VL-GW-2001"));
        QVERIFY_LAYOUT_FITS(&app, QStringLiteral("add device with its error ") + locale);
        gui::savePng(add, QStringLiteral("add-device-error-") + locale.left(2));
        press(Qt::Key_Escape);
        QTRY_VERIFY(!add->isVisible());
        QTRY_COMPARE(a11y::focusedName(), QStringLiteral("devicesAdd"));

        // Access: from the tab list the main button is at most five Tab stops away, and every stop
        // on the way is inside the window's visible area.
        press(Qt::Key_4, Qt::ControlModifier);
        auto *access = qobject_cast<AccessTab *>(home->tab(3));
        QVERIFY(access);
        QTRY_COMPARE_WITH_TIMEOUT(access->shownCard(), QStringLiteral("setup"), gui::kWaitMs);
        QCOMPARE(a11y::focusedName(), QStringLiteral("nav_3"));
        int stops = 0;
        while (a11y::focusedName() != QStringLiteral("access-connect") && stops < 40) {
            press(Qt::Key_Tab);
            ++stops;
            QVERIFY2(onScreen(QApplication::focusWidget()), qPrintable(a11y::focusedName()));
        }
        QVERIFY2(stops <= 5, qPrintable(QString::number(stops)));
        for (int i = 0; i < 30; ++i) {
            press(Qt::Key_Tab);
            QVERIFY2(onScreen(QApplication::focusWidget()), qPrintable(a11y::focusedName()));
        }
    }

    // The profile's change of phone by keys: Enter in the new phone's field sends the code and the
    // focus goes on to the code field (not Back); every stop of the screen is on screen.
    void changePhoneByKeys()
    {
        gui::SignedInApp session(m_cloud, QStringLiteral("fleet@velmora.demo"));
        QVERIFY(session.home);
        VelmoraApp &app = *session.app();
        QVERIFY(QTest::qWaitForWindowActive(&app));
        press(Qt::Key_5, Qt::ControlModifier);
        QTRY_VERIFY(!session.state().phoneMasked().isEmpty());
        QVERIFY(a11y::tabTo(&app, QStringLiteral("rowPhone")));
        press(Qt::Key_Return);
        auto *screen = gui::waitFor<ChangePhoneScreen>(&app, QStringLiteral("changePhoneScreen"));
        QVERIFY(screen);
        QTRY_COMPARE(a11y::focusedName(), QStringLiteral("newPhoneInput"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("13600000019"));
        press(Qt::Key_Return);
        auto *send = screen->findChild<CountdownButton *>(QStringLiteral("changePhoneSend"));
        QTRY_VERIFY_WITH_TIMEOUT(send->running(), gui::kWaitMs);
        QTRY_COMPARE(a11y::focusedName(), QStringLiteral("changePhoneCode"));
        for (int i = 0; i < 12; ++i) {
            press(Qt::Key_Tab);
            QVERIFY2(onScreen(QApplication::focusWidget()), qPrintable(a11y::focusedName()));
        }
    }

    // Every Tab stop of every tab of the administrator's home is inside the window's visible
    // area when it has the focus: a stop scrolled out of its view is scrolled into it.
    void focusStaysOnScreen_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("zh") << "zh_CN";
        QTest::newRow("en") << "en_US";
        QTest::newRow("ko") << "ko_KR";
    }
    void focusStaysOnScreen()
    {
        QFETCH(QString, locale);
        gui::SignedInApp session(m_cloud, QStringLiteral("admin@velmora.demo"), locale);
        QVERIFY(session.home);
        VelmoraApp &app = *session.app();
        QVERIFY(QTest::qWaitForWindowActive(&app));
        for (int tab = 0; tab < 5; ++tab) {
            press(Qt::Key(Qt::Key_1 + tab), Qt::ControlModifier);
            QCOMPARE(session.home->selectedIndex(), tab);
            QSet<QWidget *> seen;
            for (int i = 0; i < 60; ++i) {
                press(Qt::Key_Tab);
                QWidget *w = QApplication::focusWidget();
                QVERIFY2(onScreen(w),
                         qPrintable(QStringLiteral("tab %1, stop %2: %3").arg(tab).arg(i).arg(a11y::focusedName())));
                if (seen.contains(w))
                    break;
                seen.insert(w);
            }
        }
    }

private:
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *target = QApplication::focusWidget();
        if (!target)
            target = QApplication::activeWindow();
        QVERIFY2(target, "nothing has the keyboard focus");
        QTest::keyClick(target, key, modifiers);
        // Wherever a key took the focus, it is on screen (a dialog that closed or opened, a page
        // pushed: the focus is checked again where it settles).
        QWidget *focused = QApplication::focusWidget();
        QVERIFY2(!focused || onScreen(focused) || !focused->window()->isVisible(),
                 qPrintable(QStringLiteral("after %1: %2 off screen")
                                .arg(QKeySequence(key | modifiers).toString(), a11y::focusedName())));
    }

    // w is shown inside the window: its middle is in the window and not scrolled out of a view.
    static bool onScreen(const QWidget *w)
    {
        if (!w || !w->isVisible() || w->visibleRegion().isEmpty())
            return false;
        const QRect r(w->mapTo(w->window(), QPoint(0, 0)), w->size());
        return w->window()->rect().contains(r.center());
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
