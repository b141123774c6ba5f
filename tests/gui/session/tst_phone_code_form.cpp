/*
 * Builds a small form on a bare widget for each data row, drives it by key presses or direct
 * calls, and compares what it lets through. Screen holds the widget, the form and a counter of the
 * sends asked for; no server takes part, so a send is just a count. The form answers with an empty
 * optional when nothing may go on, and fills its error text when the user has something to
 * correct, so the tests check the two apart. The countdown and the busy state are set by hand
 * before the form is asked.
 */
#include "app/screens/login/phone_code_send.h"
#include "app/screens/widgets/countdown_button.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

// The phone and code part that the sign-in, sign-up, SMS step and phone change screens share: what
// Enter in the phone field does, when a send may start, and what waits while the screen is busy.
class PhoneCodeFormTest : public QObject {
    Q_OBJECT

    struct Screen {
        // Stands first because the layout and the form take its address; it is therefore destroyed
        // last, and it owns the layout.
        QWidget widget;
        QVBoxLayout *layout = new QVBoxLayout(&widget);
        PhoneCodeForm *form = nullptr;
        int sends = 0;

        explicit Screen(bool withPhone, PhoneCodeForm::PhoneEnter enter = PhoneCodeForm::PhoneEnter::send)
        {
            // An empty name for the phone field leaves the form without one: phone() is then null,
            // while code() still works.
            form = new PhoneCodeForm(&widget, layout, &widget,
                                     {withPhone ? QStringLiteral("phone") : QString(), QStringLiteral("手机号"),
                                      QStringLiteral("code"), QStringLiteral("短信验证码"), QStringLiteral("send"),
                                      QStringLiteral("获取验证码"), [](int s) { return QString::number(s); }});
            form->addErrorLine(layout, &widget, QStringLiteral("error"));
            // The callback keeps this, so a Screen must stay where it was built. It counts each
            // request and checks neither the number nor the delay.
            form->wire([this] { ++sends; }, enter);
        }
    };

private Q_SLOTS:
    void phoneEnter_data()
    {
        QTest::addColumn<PhoneCodeForm::PhoneEnter>("enter");
        QTest::addColumn<bool>("counting");
        QTest::addColumn<int>("sends");
        QTest::addColumn<bool>("codeFocused");
        // The phone stays empty in these rows, so sends counts the request itself, not an accepted
        // number. With send, Enter asks even during the countdown; holding that back is left to
        // phoneToSend().
        QTest::newRow("send, idle") << PhoneCodeForm::PhoneEnter::send << false << 1 << false;
        QTest::newRow("send, counting") << PhoneCodeForm::PhoneEnter::send << true << 1 << false;
        QTest::newRow("send or code, idle") << PhoneCodeForm::PhoneEnter::sendOrCode << false << 1 << false;
        // With sendOrCode a running countdown turns Enter into a step to the code field: 0 sends,
        // and the focus moves.
        QTest::newRow("send or code, counting") << PhoneCodeForm::PhoneEnter::sendOrCode << true << 0 << true;
    }

    void phoneEnter()
    {
        QFETCH(PhoneCodeForm::PhoneEnter, enter);
        QFETCH(bool, counting);
        QFETCH(int, sends);
        QFETCH(bool, codeFocused);
        Screen screen(true, enter);
        screen.widget.show();
        // A field gets the keyboard focus only in an active window, so without this wait the focus
        // checks could fail for no fault of the form.
        QVERIFY(QTest::qWaitForWindowActive(&screen.widget));
        screen.form->phone()->setFocus();
        QVERIFY(screen.form->phone()->hasFocus());
        if (counting)
            screen.form->sendButton()->start();
        QTest::keyClick(screen.form->phone(), Qt::Key_Return);
        QCOMPARE(screen.sends, sends);
        QCOMPARE(screen.form->code()->hasFocus(), codeFocused);
    }

    void phoneToSend_data()
    {
        QTest::addColumn<bool>("withPhone");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<bool>("counting");
        QTest::addColumn<bool>("sends");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<bool>("error");
        QTest::newRow("mainland phone") << true << QStringLiteral("13800000001") << false << false << true
                                        << QStringLiteral("13800000001") << false;
        // Seven digits: the number is refused and the user is told why.
        QTest::newRow("short phone") << true << QStringLiteral("1380000") << false << false << false << QString()
                                     << true;
        // Being busy or inside the resend delay also gives no number, but sets no error, since the
        // typed phone is right.
        QTest::newRow("busy") << true << QStringLiteral("13800000001") << true << false << false << QString() << false;
        QTest::newRow("resend delay") << true << QStringLiteral("13800000001") << false << true << false << QString()
                                      << false;
        // With no phone field there is nothing to check, so the send may start: the optional holds
        // an empty string, and only has_value() tells that from a refusal.
        QTest::newRow("no phone field") << false << QString() << false << false << true << QString() << false;
        QTest::newRow("no phone field, busy") << false << QString() << true << false << false << QString() << false;
    }

    void phoneToSend()
    {
        QFETCH(bool, withPhone);
        QFETCH(QString, typed);
        QFETCH(bool, busy);
        QFETCH(bool, counting);
        QFETCH(bool, sends);
        QFETCH(QString, phone);
        QFETCH(bool, error);
        Screen screen(withPhone);
        QCOMPARE(screen.form->phone() != nullptr, withPhone);
        if (withPhone)
            screen.form->phone()->setText(typed);
        screen.form->setBusy(busy);
        if (counting)
            screen.form->sendButton()->start();
        const std::optional<QString> to = screen.form->phoneToSend();
        // A mismatch ends the test here, so the value below is read only when there is one.
        QCOMPARE(to.has_value(), sends);
        if (sends)
            QCOMPARE(*to, phone);
        QCOMPARE(!screen.form->errorText().isEmpty(), error);
    }

    void phoneAndCode_data()
    {
        QTest::addColumn<bool>("withPhone");
        QTest::addColumn<QString>("typedPhone");
        QTest::addColumn<QString>("typedCode");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("both of their form")
            << true << QStringLiteral("13800000001") << QStringLiteral("123456") << true;
        // Eleven digits but a leading 2, so the length alone does not make a phone.
        QTest::newRow("bad phone") << true << QStringLiteral("23800000001") << QStringLiteral("123456") << false;
        QTest::newRow("short code") << true << QStringLiteral("13800000001") << QStringLiteral("12345") << false;
        QTest::newRow("code only") << false << QString() << QStringLiteral("654321") << true;
        // Six characters as in a good code, but the last is a letter.
        QTest::newRow("code only, letters") << false << QString() << QStringLiteral("65432a") << false;
    }

    void phoneAndCode()
    {
        QFETCH(bool, withPhone);
        QFETCH(QString, typedPhone);
        QFETCH(QString, typedCode);
        QFETCH(bool, accepted);
        Screen screen(withPhone);
        if (withPhone)
            screen.form->phone()->setText(typedPhone);
        screen.form->code()->setText(typedCode);
        const std::optional<PhoneCodeForm::PhoneAndCode> entered = screen.form->phoneAndCode();
        QCOMPARE(entered.has_value(), accepted);
        // A refusal here comes with an error text in each row, unlike phoneToSend(), which can
        // refuse silently.
        QCOMPARE(screen.form->errorText().isEmpty(), accepted);
        if (accepted) {
            QCOMPARE(entered->phone, typedPhone);
            QCOMPARE(entered->code, typedCode);
        }
    }

    void busyHoldsTheControls_data()
    {
        QTest::addColumn<bool>("keepSendEnabled");
        QTest::newRow("send waits too") << false;
        QTest::newRow("send kept enabled") << true;
    }

    void busyHoldsTheControls()
    {
        QFETCH(bool, keepSendEnabled);
        Screen screen(true);
        QPushButton submit;
        QList<bool> told;
        // The form is given the address of submit and a callback that writes to told, so setBusy()
        // may be called only while both locals live.
        screen.form->setBusyControls({&submit}, keepSendEnabled, [&told](bool busy) { told << busy; });
        screen.form->setBusy(true);
        QVERIFY(screen.form->busy());
        QVERIFY(!submit.isEnabled());
        // keepSendEnabled exempts the send button alone; submit is disabled in both rows.
        QCOMPARE(screen.form->sendButton()->isEnabled(), keepSendEnabled);
        screen.form->setBusy(false);
        QVERIFY(!screen.form->busy());
        QVERIFY(submit.isEnabled());
        QVERIFY(screen.form->sendButton()->isEnabled());
        // One report for each setBusy() call, in order, and none from setBusyControls() itself.
        QCOMPARE(told, QList<bool>({true, false}));
    }
};

// The widgets need the QApplication that this macro makes; the moc output follows because Q_OBJECT
// stands in a .cpp.
QTEST_MAIN(PhoneCodeFormTest)
#include "tst_phone_code_form.moc"
