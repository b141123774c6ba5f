#pragma once

#include "devcloud/lib/cloud_http.h"
#include "devcloud/lib/request_body.h"
#include "devcloud/lib/session_auth.h"

#include <QJsonArray>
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
    static QJsonObject planOf(CloudContext &ctx, qint64 orgId, CloudLanguage language);
    static bool isMainlandPhone(const QString &phone);

private:
    using Step = CloudResponse (AuthCalls::*)(const QString &, const CloudRequest &, const QStringList &,
                                              const RequestBody &);
    using PhoneChange = CloudResponse (AuthCalls::*)(bool, const CloudRequest &, const QStringList &,
                                                     const RequestBody &);

    // What several routes share: the accounts of a phone, finishing a phone sign-in, the pending
    // WeChat binding of the body, a password change of either family, the pending sign-in step.
    QJsonArray accountsOfPhone(const QString &phone) const;
    QJsonObject finishPhone(const CloudRequest &req, qint64 accountId, const QString &totp, const QString &deviceName);
    SessionAuth::TokenRow takeWechat(const RequestBody &b, bool consume) const;
    CloudResponse changePassword(const CloudRequest &req, const RequestBody &b, bool employee);
    SessionAuth::TokenRow takePre(const QString &kind, const RequestBody &b, const QString &step, bool consume) const;

    // One handler per route; the second steps per family (kind "admin" or "employee"), the phone
    // change per family.
    CloudResponse consoleSignIn(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse employeeSignIn(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse sendPhoneSignInCode(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse verifyPhoneSignIn(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse pickPhoneAccount(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse sendWechatBindCode(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse verifyWechatBind(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse newCaptcha(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse verifyCaptcha(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse sendSignUpCode(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse signUp(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse consoleMe(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse employeeCheck(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse changeConsolePassword(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse changeEmployeePassword(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse sendStepSms(const QString &kind, const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse verifyStepSms(const QString &kind, const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse sendStepPhoneCode(const QString &kind, const CloudRequest &, const QStringList &,
                                    const RequestBody &);
    CloudResponse verifyStepPhone(const QString &kind, const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse sendPhoneChangeCode(bool employee, const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse verifyPhoneChange(bool employee, const CloudRequest &, const QStringList &, const RequestBody &);

    QJsonObject passwordSignIn(const QString &kind, const QString &login, const QString &password, const QString &totp,
                               const QString &deviceId, const QString &publicKey);
    // The next step (phone binding or SMS on a new device) or the finished sign-in.
    QJsonObject continueSignIn(qint64 accountId, const QString &deviceId, const QJsonObject &carry);
    QJsonObject sessionReply(qint64 accountId, const QString &deviceId, const QJsonObject &carry);
    void trustDevice(qint64 accountId, const QString &deviceId, const QString &deviceName);
    void requireTotp(qint64 accountId, const QString &code);

    CloudContext &m_ctx;
    ClientRegistry &m_clients;
};
