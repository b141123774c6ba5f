#pragma once

#include <QString>

// A sign-in that needs one more step before it is finished.
struct LoginPending {
    // "admin" or "employee": which family of step paths to use (or the reply's "kind" after a
    // phone sign-in).
    QString kind;
    // "phone" (a phone number must be bound first), "sms" (an SMS code to the bound phone), or "".
    QString step;
    // The server's "pre_token" for the step; the binding's state for a WeChat binding.
    QString preToken;
    // The masked phone that receives the code, or "".
    QString phoneMasked;
    // "" unless a WeChat binding is pending.
    QString pollToken;

    friend bool operator==(const LoginPending &, const LoginPending &) = default;
};
