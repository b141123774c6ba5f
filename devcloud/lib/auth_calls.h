#pragma once

#include <QJsonObject>
#include <QString>

class CloudRouter;
class ClientRegistry;
struct CloudContext;
struct Principal;

// Sign-in (console and employee, second steps, phone sign-in, WeChat binding), sign-up, the
// slider captcha, and the calls on one's own account.
class AuthCalls {
public:
    AuthCalls(CloudContext &ctx, ClientRegistry &clients) : m_ctx(ctx), m_clients(clients) {}
    void registerRoutes(CloudRouter &router);

    // Plan figures of an organization: plan_* keys, licensed_* and device_count.
    static QJsonObject planOf(CloudContext &ctx, qint64 orgId);
    static bool isMainlandPhone(const QString &phone);

private:
    QJsonObject passwordSignIn(const QString &kind, const QString &login, const QString &password,
                               const QString &totp, const QString &deviceId, const QString &publicKey);
    // The next step (phone binding or SMS on a new device) or the finished sign-in.
    QJsonObject continueSignIn(qint64 accountId, const QString &deviceId, const QJsonObject &carry);
    QJsonObject sessionReply(qint64 accountId, const QString &deviceId, const QJsonObject &carry);
    void trustDevice(qint64 accountId, const QString &deviceId, const QString &deviceName);
    void requireTotp(qint64 accountId, const QString &code);

    CloudContext &m_ctx;
    ClientRegistry &m_clients;
};
