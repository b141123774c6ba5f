#pragma once

#include "app/screens/login/slider_captcha_dialog.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class Api;
class CountdownButton;

// What sending an SMS code drives on the screen that asks for it.
struct PhoneCodeForm {
    QWidget *screen = nullptr; // hosts the captcha and the notice; once it is gone the send stops
    CountdownButton *button = nullptr;
    std::function<void(const QString &)> setError;
    std::function<void(bool)> setBusy;
};

// The check before a send: false, with "请输入 11 位大陆手机号" shown, unless phone is a mainland number.
bool acceptsCodePhone(const PhoneCodeForm &form, const QString &phone);

// After a code went out: the button counts the resend delay down (and reads resendText after it, when
// given), codeInput takes the focus (when given) and notice is shown over the screen.
void showPhoneCodeSent(const PhoneCodeForm &form, const QString &resendText, QWidget *codeInput, const QString &notice);

namespace phone_code_detail {
template <typename Send, typename Sent>
void sendNow(const PhoneCodeForm &form, const QString &captchaToken, const Send &send, Sent sent)
{
    form.setBusy(true);
    auto sending = send(captchaToken);
    QCoro::connect(std::move(sending), form.screen, [form, sent = std::move(sent)](const auto &outcome) {
        form.setBusy(false);
        sent(outcome);
    });
}
} // namespace phone_code_detail

// Sends a code: the error is cleared, then with captchaApi the slider captcha is asked first (closing
// it sends nothing) and send(captchaToken), a task giving an Outcome, runs with the screen busy;
// sent(outcome) follows with the screen no longer busy. Once the screen is gone nothing more is done.
template <typename Send, typename Sent>
void sendPhoneCode(const PhoneCodeForm &form, Api *captchaApi, Send send, Sent sent)
{
    form.setError(QString());
    if (!captchaApi) {
        phone_code_detail::sendNow(form, QString(), send, std::move(sent));
        return;
    }
    auto asking = SliderCaptchaDialog::ask(*captchaApi, form.screen);
    QCoro::connect(std::move(asking), form.screen,
                   [form, send = std::move(send), sent = std::move(sent)](const std::optional<QString> &token) {
                       if (token)
                           phone_code_detail::sendNow(form, *token, send, sent);
                   });
}
