/*
 * Decides whether a failed cloud call means that access was withdrawn, and with which notice.
 * classifyRevocation narrows down by status, then by the error code in the data, then by words in
 * the message, and the first match wins. The result carries one of the fixed notices or, for
 * quotas, the cloud's own message; nullopt means the failure is no revocation.
 */
#include "app/session/access_revocation.h"

#include "app/api/api_exception.h"
#include "app/base/json_values.h"

#include <QJsonObject>

namespace {

bool containsAny(const QString &text, std::initializer_list<const char16_t *> needles)
{
    for (const char16_t *n : needles) {
        if (text.contains(QString::fromUtf16(n)))
            return true;
    }
    return false;
}

} // namespace

AccessRevocation AccessRevocation::account()
{
    return {AccessRevocationKind::accountSuspended,
            QStringLiteral(QT_TRANSLATE_NOOP(
                "Velmora",
                "您的账号已被企业管理员停用，已失去访问企业网络资源的权限，连接已断开。如有疑问请联系企业管理员。"))};
}

AccessRevocation AccessRevocation::organization()
{
    // Shares the account's kind, so only the message tells a suspended organization from a
    // suspended account.
    return {AccessRevocationKind::accountSuspended,
            QStringLiteral(QT_TRANSLATE_NOOP(
                "Velmora", "您所属的企业已被停用，已失去访问企业网络资源的权限，连接已断开。请联系管理员。"))};
}

AccessRevocation AccessRevocation::device()
{
    return {
        AccessRevocationKind::deviceSuspended,
        QStringLiteral(QT_TRANSLATE_NOOP(
            "Velmora", "当前终端已被管理员停用，已失去访问企业网络资源的权限，连接已断开。请联系企业管理员恢复。"))};
}

AccessRevocation AccessRevocation::membership()
{
    return {AccessRevocationKind::membershipRevoked,
            QStringLiteral(QT_TRANSLATE_NOOP(
                "Velmora", "您在该企业的成员身份已被停用或移除，已失去访问该企业网络资源的权限，连接已断开。"))};
}

std::optional<AccessRevocation> classifyRevocation(const ApiException &e, bool hasMembership)
{
    // Other failures, such as a 500, are never taken as a revocation, whatever their text says.
    if (e.code != 401 && e.code != 403)
        return std::nullopt;

    const QJsonObject data = e.data.value_or(QJsonObject());
    std::optional<QString> codeText = json::optText(data.value(QLatin1String("error_code")));
    if (!codeText)
        codeText = json::optText(data.value(QLatin1String("code")));
    // A missing code becomes an empty string, which matches no name below, so the message decides.
    // " ORG_Suspended " is compared as "org_suspended".
    const QString code = codeText.value_or(QString()).trimmed().toLower();
    const auto is = [&code](std::initializer_list<const char *> names) {
        for (const char *n : names) {
            if (code == QLatin1String(n))
                return true;
        }
        return false;
    };

    if (is({"account_suspended", "user_suspended"}))
        return AccessRevocation::account();
    if (is({"org_suspended", "enterprise_suspended"}))
        return AccessRevocation::organization();
    // Quota refusals keep the cloud's message in place of a fixed notice.
    if (is({"account_quota_exceeded", "quota_exceeded_account"}))
        return AccessRevocation{AccessRevocationKind::accountSuspended, e.message};
    if (is({"device_suspended", "client_suspended", "terminal_suspended"}))
        return AccessRevocation::device();
    if (is({"device_quota_exceeded", "quota_exceeded_device"}))
        return AccessRevocation{AccessRevocationKind::deviceSuspended, e.message};
    if (is({"membership_revoked", "membership_suspended", "membership_inactive", "delegation_revoked"}))
        return AccessRevocation::membership();

    const QString &m = e.message;
    // An unknown code ends up here too. Quota words are tested first: "当前终端名额已满" also contains
    // "当前终端" and would otherwise lose its own text to the device notice.
    if (containsAny(m, {u"名额", u"额度", u"超额"})) {
        return AccessRevocation{m.contains(QStringLiteral("账号")) ? AccessRevocationKind::accountSuspended
                                                                   : AccessRevocationKind::deviceSuspended,
                                m};
    }
    // Must precede the looser tests for "停用": "当前终端已停用" would otherwise be read as a suspended
    // account or membership.
    if (containsAny(m, {u"当前终端", u"这个平台的终端", u"终端已被"}))
        return AccessRevocation::device();
    if (m.contains(QStringLiteral("企业已停用")))
        return AccessRevocation::organization();
    if (m.contains(QStringLiteral("账号已停用")))
        return AccessRevocation::account();
    // A bare "停用" means the account without a membership and the membership with one. "失效" counts
    // only with a membership; without one it falls through to nullopt.
    if (m.contains(QStringLiteral("停用")) && !hasMembership)
        return AccessRevocation::account();
    if (hasMembership && containsAny(m, {u"失效", u"停用"}))
        return AccessRevocation::membership();
    return std::nullopt;
}
