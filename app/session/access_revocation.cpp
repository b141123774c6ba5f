#include "app/session/access_revocation.h"

AccessRevocation AccessRevocation::account()
{
    return {AccessRevocationKind::accountSuspended,
            QStringLiteral(QT_TRANSLATE_NOOP(
                "Velmora",
                "您的账号已被企业管理员停用，已失去访问企业网络资源的权限，连接已断开。如有疑问请联系企业管理员。"))};
}

AccessRevocation AccessRevocation::organization()
{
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
