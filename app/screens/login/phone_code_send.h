#pragma once

#include "app/screens/login/slider_captcha_dialog.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>

class Api;
class CountdownButton;

// What sending an SMS code drives on the screen that asks for it.
struct PhoneCodeForm {
    QWidget *screen = nullptr; // hosts the captcha and the notice; once it is gone the send stops
    CountdownButton *button = nullptr;
    std::function<void(const QString &)> setError;
    std::function<void(bool)> setBusy;
};

// How a send that went to the service ended.
struct PhoneCodeSent {
    std::exception_ptr failure; // null when the code went out
    QJsonObject reply;          // the service's answer, for the sends that have one
};

// The check before a send: false, with "请输入 11 位大陆手机号" shown, unless phone is a mainland number.
bool acceptsCodePhone(const PhoneCodeForm &form, const QString &phone);

// After a code went out: the button counts the resend delay down (and reads resendText after it, when
// given), codeInput takes the focus (when given) and notice is shown over the screen.
void showPhoneCodeSent(const PhoneCodeForm &form, const QString &resendText, QWidget *codeInput, const QString &notice);

// Sends a code: the error is cleared, then with captchaApi the slider captcha is asked first (closing it
// sends nothing) and send(captchaToken) runs with the screen busy. Completes with nullopt when there is
// nothing left to do (captcha closed, screen gone).
template <typename Send>
QCoro::Task<std::optional<PhoneCodeSent>> sendPhoneCode(PhoneCodeForm form, Api *captchaApi, Send send)
{
    QPointer<QWidget> screen(form.screen);
    form.setError(QString());
    QString captchaToken;
    if (captchaApi) {
        const std::optional<QString> token = co_await SliderCaptchaDialog::ask(*captchaApi, form.screen);
        if (!screen || !token)
            co_return std::nullopt;
        captchaToken = *token;
    }
    form.setBusy(true);
    PhoneCodeSent sent;
    try {
        // Made apart from its co_await: g++ 12 mishandles the temporaries of such statements.
        auto sending = send(captchaToken);
        if constexpr (std::is_void_v<typename decltype(sending)::value_type>)
            co_await sending;
        else
            sent.reply = co_await sending;
    } catch (...) {
        sent.failure = std::current_exception();
    }
    if (!screen)
        co_return std::nullopt;
    form.setBusy(false);
    co_return sent;
}
