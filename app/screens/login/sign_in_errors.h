#pragma once

#include "app/base/outcome.h"

#include <QRegularExpression>
#include <QString>

// How the sign-in screens turn a failure into the text they show: the service's message,
// "无法保存安全登录信息，请重新打开客户端后重试" when the session could not be stored
// (FailureKind::store), otherwise "网络错误，请稍后重试". Translated.
QString signInErrorText(const Failure &failure);

// The "error_code" (else "code") of a service failure's data, trimmed and lower case; "" otherwise.
QString serviceErrorCode(const Failure &failure);

// Mainland mobile numbers: "^1[3-9]\d{9}$".
bool isMainlandPhone(const QString &phone);
// Six digits.
bool isSixDigitCode(const QString &code);
// The rule of new passwords: at least 8 characters with letters and digits.
bool isAcceptablePassword(const QString &password);

// prefix (a Chinese source such as "修改失败：") followed by the service's message, otherwise by
// "网络异常，请稍后重试", translated as one text so the prefix rules of the translation apply.
QString prefixedErrorText(const char *prefix, const Failure &failure);
