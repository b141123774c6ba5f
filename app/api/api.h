#pragma once

#include "app/api/account_records.h"
#include "app/api/api_exception.h"
#include "app/api/business_resource.h"
#include "app/api/console_records.h"
#include "app/api/login_pending.h"
#include "app/api/probe_result.h"
#include "app/api/update_offer.h"
#include "app/base/settings.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

class QNetworkAccessManager;
class QNetworkReply;

// Lets whoever started a long request end it early; the request then ends as a failed one would.
// Shared between the starter and the request, so either may go first.
class RequestAbort {
public:
    void abort();
    bool aborted() const { return m_aborted; }

private:
    friend class Api;
    QNetworkReply *m_reply = nullptr; // the request while it is out
    bool m_aborted = false;
};

// A JSON request body whose keys are written in the order given (the service reads some bodies
// in a fixed order; QJsonObject would sort them). Empty means "{}".
using ApiBody = QList<std::pair<QString, QJsonValue>>;

// The client of the cloud service's REST interface: JSON over HTTPS with a bearer token and a
// device id. A plain value: copies and forks share one HTTP client; only the client that created
// it (the owner) closes it in dispose(). An Api must outlive the calls running on it.
//
// Every failure answered by the service is an ApiException; a request without an HTTP answer
// (refused, untrusted certificate, time-out) is a NetworkError.
//
// Optional text arguments: "" means "not given".
class Api {
public:
    static constexpr std::chrono::milliseconds kDefaultTimeout{15000};
    static constexpr std::chrono::milliseconds kShortTimeout{10000};
    static constexpr std::chrono::milliseconds kUpdateTimeout{8000};
    // A reply body beyond this is not one of ours: the request is aborted and fails as an invalid reply.
    static constexpr qint64 kMaxReplyBytes = 8 * 1024 * 1024;
    // A device list reply of this size or more is read on a worker thread (about 850 devices).
    static constexpr qint64 kWorkerDecodeBytes = 256 * 1024;

    // Base address settings.cloudBaseUrl, TLS settings.tlsConfiguration(); the web site and the
    // product domain serve the update check. Owns its HTTP client.
    explicit Api(const Settings &settings);

    QString baseUrl() const { return _baseUrl; }
    std::optional<QString> token() const { return _token; }
    void setToken(std::optional<QString> token) { _token = std::move(token); }
    QString deviceId() const { return _deviceId; }
    void setDeviceId(const QString &id) { _deviceId = id; }
    QString deviceName() const { return _deviceName; }
    // What every request asks the service to write its messages in: the UI language's tag
    // ("zh-CN", "en", "ko").
    QByteArray acceptLanguage() const { return _acceptLanguage; }
    void setDeviceName(const QString &name) { _deviceName = name; }
    const Settings &settings() const { return _settings; }
    bool owns() const { return _owns; }

    // Same base address, device id, device name and HTTP client (not owning it), another token.
    Api forkedWithToken(const QString &token) const;
    // Closes the HTTP client, only on the owner; forks and later calls then open a new one.
    void dispose();
    // The same client (not owning it) for work done on behalf of owner: once owner is destroyed,
    // its requests in flight are aborted and new ones fail at once, as cancelled NetworkErrors.
    Api scopedTo(QObject *owner) const;

    // The text to show for a failure: an ApiException's message, the text of another exception
    // carrying one, else "网络异常，请稍后重试" (network errors and anything unknown).
    static QString userFacingError(const std::exception_ptr &error);
    static QString userFacingError(const std::exception &error);

    // ---- Transport (used by the calls below; public for tests and tools) ----
    QUrl _v1(const QString &path) const; // base + "/api/v1" + path
    QUrl _c(const QString &path) const;  // base + "/api/v1/console" + path
    QCoro::Task<QJsonObject> _get(QUrl uri, std::chrono::milliseconds timeout = kDefaultTimeout) const;
    QCoro::Task<QJsonObject> _post(QUrl uri, ApiBody body = {},
                                   std::chrono::milliseconds timeout = kDefaultTimeout) const;
    QList<std::pair<QByteArray, QByteArray>> _headers() const;
    static QJsonObject _unwrap(const QJsonObject &reply);
    // Stores "token", else "access_token", else "data"."token" when non-empty.
    void _takeToken(const QJsonObject &reply);
    // The decoding rule: returns the reply object or throws ApiException.
    static QJsonObject _decode(int status, const QByteArray &contentType, const QByteArray &body);
    static QJsonObject decode(int status, const QByteArray &contentType, const QByteArray &body)
    {
        return _decode(status, contentType, body);
    }
    // The decoding rule for a device list reply: its records, or the ApiException _decode throws.
    static QList<Device> decodeDeviceList(int status, const QByteArray &contentType, const QByteArray &body);
    // kind "admin" → _c("/login/" + step); otherwise _v1("/auth/" + step).
    QUrl _stepUri(const QString &kind, const QString &step) const;
    // employee → _v1("/users/me/phone/" + action); administrator → _c("/me/phone/" + action).
    QUrl _mePhoneUri(bool employee, const QString &action) const;

    // ---- Sign-in and account ----
    // The pending step of a sign-in reply, or none when the reply is a finished sign-in.
    static std::optional<LoginPending> pendingOf(const QJsonObject &reply, const QString &kind);

    // Console sign-in; stores a non-empty top-level "token". code: authenticator code or "".
    QCoro::Task<QJsonObject> login(QString email, QString password, QString code = {});
    // Employee sign-in; stores the token. publicKey: the account's tunnel public key or "".
    QCoro::Task<QJsonObject> clientLogin(QString username, QString password, QString publicKey = {});
    QCoro::Task<> smsSend(LoginPending pending);
    QCoro::Task<QJsonObject> smsVerify(LoginPending pending, QString code);
    QCoro::Task<> phoneSend(LoginPending pending, QString phone);
    QCoro::Task<QJsonObject> phoneVerify(LoginPending pending, QString phone, QString code);
    // Unwrapped reply with "challenge".
    QCoro::Task<QJsonObject> phoneLoginSend(QString phone, QString captchaToken);
    // Unwrapped reply: a token and "kind", or a "choose" list of accounts.
    QCoro::Task<QJsonObject> phoneLoginVerify(QString challenge, QString code, QString totp = {});
    QCoro::Task<QJsonObject> phoneLoginPick(QString challenge, QString account, QString totp = {});
    QCoro::Task<QJsonObject> wechatBindSend(LoginPending pending, QString phone, QString account);
    QCoro::Task<QJsonObject> wechatBindVerify(LoginPending pending, QString phone, QString code, QString account,
                                              QString totp = {});
    QCoro::Task<> signupCode(QString phone, QString captchaToken);
    QCoro::Task<QJsonObject> signup(QString code, QString orgName, QString password, QString phone);
    QCoro::Task<QJsonObject> captcha();
    // The reply's "token", "" when absent.
    QCoro::Task<QString> captchaVerify(QString id, double x, qint64 durationMs);
    // "data" when it is a map, else the reply. platform "" sends no query. With publicKey the cloud
    // also answers whether it is still the current key of the employee's client on that platform:
    // when another computer's key replaced it, the call fails with error_code "key_replaced".
    QCoro::Task<QJsonObject> clientCheck(QString platform = {}, QString publicKey = {});
    QCoro::Task<QJsonObject> me();
    QCoro::Task<> adminChangePassword(QString oldPassword, QString newPassword);
    QCoro::Task<> employeeChangePassword(QString oldPassword, QString newPassword);
    QCoro::Task<> mePhoneSend(bool employee, QString phone);
    QCoro::Task<> mePhoneVerify(bool employee, QString phone, QString code);
    // Reports a connected tunnel of an employee; version "" is left out.
    QCoro::Task<> clientHeartbeat(QString version);

    // ---- Management (list calls return the map elements under their key, [] otherwise) ----
    QCoro::Task<QJsonObject> organizations();
    // The membership id selected, with its token (the membership's identity for the employee calls).
    QCoro::Task<MembershipSelection> selectOrganization(QString id);
    QCoro::Task<QJsonObject> memberships();
    QCoro::Task<> inviteMember(QString account, QString siteId, QString orgId = {});
    QCoro::Task<> membershipStatus(QString id, QString status);
    QCoro::Task<> answerInvitation(QString id, bool accept);
    QCoro::Task<QJsonObject> dashboard();
    QCoro::Task<QList<QJsonObject>> sites();
    QCoro::Task<QList<QJsonObject>> devices();
    // The device list as records, read from the reply's text without a JSON document in between.
    QCoro::Task<QList<Device>> deviceList();
    QCoro::Task<QJsonObject> claimDevice(QString sn, QString code);
    QCoro::Task<> moveDevice(QString id, QString siteId);
    QCoro::Task<> unbindDevice(QString id);
    QCoro::Task<> deviceStatus(QString id, QString status);
    QCoro::Task<> wol(QString id, QString mac);
    QCoro::Task<QList<QJsonObject>> routes();
    QCoro::Task<QList<QJsonObject>> aclRules();
    // name "" → "禁止访问 {dstCidr}"; srcDeviceId "" → an organization-wide rule.
    QCoro::Task<> aclCreate(QString dstCidr, QString name = {}, QString srcDeviceId = {});
    QCoro::Task<> aclToggle(QString id);
    QCoro::Task<> aclDelete(QString id);
    QCoro::Task<QList<QJsonObject>> alerts();
    QCoro::Task<QList<QJsonObject>> clients();
    QCoro::Task<> revokeClient(QString id);
    QCoro::Task<QList<QJsonObject>> clientUsers();
    QCoro::Task<> createClientUser(QString displayName, QString password, QString phone, QString siteId,
                                   QString username);
    QCoro::Task<> setClientUserStatus(QString id, QString status);
    QCoro::Task<> setClientUserPhone(QString id, QString phone);
    QCoro::Task<> resetClientUserPassword(QString id, QString password);
    QCoro::Task<> deleteClientUser(QString id);
    // Accepts {"devices": [...]} and {"data": {"devices": [...]}}.
    QCoro::Task<QList<QJsonObject>> serialDevices(bool asEmployee);

    // ---- Access and resources ----
    // "data" when it is a map, else the reply (the WireGuard configuration record).
    QCoro::Task<QJsonObject> clientWGConfig(QString publicKey = {});
    QCoro::Task<QJsonObject> clientConfRefresh(QString clientId, QString publicKey, bool checkOnly = false);
    QCoro::Task<QJsonObject> createClient(QString name, QString owner = {});
    // Fails with ApiException(502, ...) when the list is missing or holds an incomplete record.
    QCoro::Task<QList<BusinessResource>> businessResources(QString membership = {});
    QCoro::Task<QList<BusinessResourceCheck>> businessResourceChecks(QString membership = {});
    // Sends nothing for a ping probe or a "noReply" outcome.
    QCoro::Task<> recordBusinessResourceCheck(BusinessResource resource, ProbeResult result, QString deviceLabel,
                                              QString membershipId = {});
    QCoro::Task<QJsonObject> webBridge();

    // ---- Update check ----
    // The offer of a newer Windows build, or none; every failure gives none. abort, when given, can
    // end the request early (no offer then).
    QCoro::Task<std::optional<UpdateOffer>> checkUpdate(QString current,
                                                        std::shared_ptr<RequestAbort> abort = {}) const;
    static bool isNewerVersion(const QString &candidate, const QString &current);
    static bool isAllowedUpdateUrl(const QString &text, const QString &domain);
    bool isAllowedUpdateUrl(const QString &text) const { return isAllowedUpdateUrl(text, _settings.productDomain); }
    static bool isValidUpdateSha256(const QString &text);

private:
    struct Network;
    Api(const Api &parent, std::optional<QString> token);
    QCoro::Task<QJsonObject> _send(QByteArray method, QUrl uri, QByteArray body,
                                   std::chrono::milliseconds timeout) const;
    // A reply as it came, for the calls that decode it their own way.
    struct RawReply {
        int status = 0;
        QByteArray contentType;
        QByteArray body;
    };
    QCoro::Task<RawReply> _sendRaw(QByteArray method, QUrl uri, QByteArray body,
                                   std::chrono::milliseconds timeout) const;

    Settings _settings;
    QString _baseUrl;
    std::optional<QString> _token;
    QString _deviceId;
    QString _deviceName;
    QByteArray _acceptLanguage;
    std::shared_ptr<Network> _network;
    bool _owns = true;
    QPointer<QObject> _scope;
    bool _scoped = false;
};
