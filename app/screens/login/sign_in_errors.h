#pragma once

#include "app/base/outcome.h"

#include <QRegularExpression>
#include <QString>

#include <exception>

// How the sign-in screens turn a failure into the text they show: the service's message (an
// ApiException), "无法保存安全登录信息，请重新打开客户端后重试" when the session could not be
// stored, otherwise "网络错误，请稍后重试". Translated.
QString signInErrorText(const std::exception_ptr &error);

// The "error_code" (else "code") of an ApiException's data, trimmed and lower case; "" otherwise.
QString serviceErrorCode(const std::exception_ptr &error);

// Mainland mobile numbers: "^1[3-9]\d{9}$".
bool isMainlandPhone(const QString &phone);
// Six digits.
bool isSixDigitCode(const QString &code);
// The rule of new passwords: at least 8 characters with letters and digits.
bool isAcceptablePassword(const QString &password);

// prefix (a Chinese source such as "修改失败：") followed by the failure's text, translated as one
// text so the prefix rules of the translation apply.
QString prefixedErrorText(const char *prefix, const std::exception_ptr &error);
// The same for a failed Outcome: the service's message, otherwise "网络异常，请稍后重试".
QString prefixedErrorText(const char *prefix, const Failure &failure);
