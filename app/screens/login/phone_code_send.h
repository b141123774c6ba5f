#pragma once

#include "app/screens/login/slider_captcha_dialog.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class Api;
class CountdownButton;
class QBoxLayout;
class QLabel;
class QLineEdit;
class QWidget;

// How one screen names and words its phone field, code field and send button.
struct PhoneCodeFields {
    QString phoneName; // empty: no phone field, the code goes to a phone known already
    QString phonePlaceholder;
    QString codeName;
    QString codePlaceholder;
    QString sendName;
    QString sendText;                          // the button until a code went out
    std::function<QString(int)> countdownText; // the button while the resend delay runs, from the seconds left
    int sendMinimumWidth = 0;                  // 0: as wide as its text
};

// The phone and SMS code part of a screen: the fields, the send button with its countdown, the
// error line and the busy state of the screen while a code is sent or checked. A child of the screen.
class PhoneCodeForm : public QObject {
    Q_OBJECT
public:
    // What Enter in the phone field does: ask for the code, or (sendOrCode) once one was sent go on
    // to the code field.
    enum class PhoneEnter { send, sendOrCode };
    Q_ENUM(PhoneEnter)

    // Adds the phone field (when fields name one) to layout, then a row of the code field and the
    // send button, all children of parent.
    PhoneCodeForm(QWidget *screen, QBoxLayout *layout, QWidget *parent, const PhoneCodeFields &fields);

    QWidget *screen() const { return m_screen; }
    QLineEdit *phone() const { return m_phone; }
    QLineEdit *code() const { return m_code; }
    CountdownButton *sendButton() const { return m_send; }

    // The send button and Enter in the phone field call send; while the button waits (busy) the
    // typing goes on in the code field.
    void wire(const std::function<void()> &send, PhoneEnter enter = PhoneEnter::send);

    // The screen's error line, hidden until an error is shown; made once, where the screen wants it.
    QLabel *addErrorLine(QBoxLayout *layout, QWidget *parent, const QString &name);
    QString errorText() const;
    void setError(const QString &text) const;

    // While busy the send button (unless keepSendEnabled) and the controls given here wait, and
    // onBusy(busy) is told.
    void setBusyControls(const QList<QWidget *> &controls, bool keepSendEnabled = false,
                         std::function<void(bool)> onBusy = {});
    bool busy() const { return m_busy; }
    void setBusy(bool busy);

    // The phone a send goes to (empty when there is no phone field), or nothing when no send may
    // start: busy, the resend delay running, or the phone not a mainland number ("请输入 11 位大陆手机号"
    // shown).
    std::optional<QString> phoneToSend() const;

    struct PhoneAndCode {
        QString phone; // empty when there is no phone field
        QString code;
    };
    // The phone and the code to check, or nothing (with the error shown) when busy or either is not
    // of its form.
    std::optional<PhoneAndCode> phoneAndCode() const;

    // After a code went out: the button counts the resend delay down (and reads resendText after
    // it, when given), the code field takes the focus when focusCode and notice is shown over the screen.
    void showSent(const QString &resendText, bool focusCode, const QString &notice) const;

private:
    QWidget *m_screen;
    QLineEdit *m_phone = nullptr;
    QLineEdit *m_code;
    CountdownButton *m_send;
    QLabel *m_error = nullptr;
    QList<QWidget *> m_busyControls;
    bool m_keepSendEnabled = false;
    std::function<void(bool)> m_onBusy;
    bool m_busy = false;
};

namespace phone_code_detail {
template <typename Send, typename Sent>
void sendNow(PhoneCodeForm *form, const QString &phone, const QString &captchaToken, const Send &send, Sent sent)
{
    form->setBusy(true);
    auto sending = send(phone, captchaToken);
    // The form is the screen's child: while the screen is there, so is the form.
    QCoro::connect(std::move(sending), form->screen(), [form, phone, sent = std::move(sent)](const auto &outcome) {
        form->setBusy(false);
        sent(phone, outcome);
    });
}
} // namespace phone_code_detail

// Sends a code when one may go out (PhoneCodeForm::phoneToSend): the error is cleared, then with
// captchaApi the slider captcha is asked first (closing it sends nothing) and send(phone,
// captchaToken), a task giving an Outcome, runs with the screen busy; sent(phone, outcome) follows
// with the screen no longer busy. Once the screen is gone nothing more is done.
template <typename Send, typename Sent> void sendPhoneCode(PhoneCodeForm *form, Api *captchaApi, Send send, Sent sent)
{
    const std::optional<QString> phone = form->phoneToSend();
    if (!phone)
        return;
    form->setError(QString());
    if (!captchaApi) {
        phone_code_detail::sendNow(form, *phone, QString(), send, std::move(sent));
        return;
    }
    auto asking = SliderCaptchaDialog::ask(*captchaApi, form->screen());
    QCoro::connect(
        std::move(asking), form->screen(),
        [form, phone = *phone, send = std::move(send), sent = std::move(sent)](const std::optional<QString> &token) {
            if (token)
                phone_code_detail::sendNow(form, phone, *token, send, sent);
        });
}
