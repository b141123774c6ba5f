#include "app/screens/login/sign_in_errors.h"

#include "app/base/json_values.h"
#include "app/base/velmora_translator.h"

#include <QJsonValue>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSignIn, "velmora.screens.signin")

QString signInErrorText(const Failure &failure)
{
    switch (failure.kind) {
    case FailureKind::service:
        return velmoraTr(failure.text);
    case FailureKind::store:
        qCWarning(lcSignIn) << "session not stored:" << failure.text;
        return Velmora::tr("无法保存安全登录信息，请重新打开客户端后重试");
    case FailureKind::network:
    case FailureKind::tls:
    case FailureKind::timeout:
    case FailureKind::cancelled:
    case FailureKind::local:
        break;
    }
    qCDebug(lcSignIn) << "sign-in call failed:" << failure.text;
    return Velmora::tr("网络错误，请稍后重试");
}

QString serviceErrorCode(const Failure &failure)
{
    if (failure.kind != FailureKind::service)
        return {};
    std::optional<QString> text = json::optText(failure.data.value(u"error_code"));
    if (!text)
        text = json::optText(failure.data.value(u"code"));
    return text.value_or(QString()).trimmed().toLower();
}

bool isMainlandPhone(const QString &phone)
{
    static const QRegularExpression re(QStringLiteral("^1[3-9][0-9]{9}$"));
    return re.match(phone).hasMatch();
}

bool isSixDigitCode(const QString &code)
{
    static const QRegularExpression re(QStringLiteral("^[0-9]{6}$"));
    return re.match(code).hasMatch();
}

bool isAcceptablePassword(const QString &password)
{
    if (password.size() < 8)
        return false;
    bool letter = false, digit = false;
    for (QChar c : password) {
        if (c.isDigit())
            digit = true;
        else if (c.isLetter())
            letter = true;
    }
    return letter && digit;
}

QString prefixedErrorText(const char *prefix, const Failure &failure)
{
    const bool fromService = failure.kind == FailureKind::service;
    if (!fromService)
        qCDebug(lcSignIn) << "call failed:" << failure.text;
    // A network failure's text is the generic one, or why a proxy let nothing through.
    const bool shown = fromService || failure.kind == FailureKind::network;
    return velmoraTr(QString::fromUtf8(prefix) + (shown ? failure.text : QStringLiteral("网络异常，请稍后重试")));
}
