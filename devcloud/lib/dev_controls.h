#pragma once

#include "devcloud/lib/cloud_http.h"
#include "devcloud/lib/request_body.h"

#include <QHash>
#include <QString>

#include <optional>

class ClientRegistry;
class CloudRouter;
struct CloudContext;

// Switches for tests and demos under /_dev/ (only with --dev-controls): suspend or restore an
// account, organization, membership or device; quota errors; the preparation state; failing
// the next calls of a path; the last SMS code; solving a captcha; the current authenticator code;
// a business resource of a test's own (a server it started on loopback); what was asked of a
// path (how many requests, the language the last one asked for).
class DevControls {
public:
    DevControls(CloudContext &ctx, ClientRegistry &clients) : m_ctx(ctx), m_clients(clients) {}
    void registerRoutes(CloudRouter &router);

    // A planned failure for this request, if any (the router's before-hook); notes the request
    // in the request log first.
    std::optional<CloudResponse> injectedFault(const CloudRequest &request);

private:
    // One handler per route.
    CloudResponse smsOfPhone(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse lastSms(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse resetSms(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse currentTotp(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse solveCaptcha(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse captchaGap(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse setStatus(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse setQuota(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse setPreparation(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse planFault(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse trustDevice(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse expireTokens(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse setOnline(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse deviceRecord(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse addAlert(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse pendingWechat(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse addResource(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse requestLog(const CloudRequest &, const QStringList &, const RequestBody &);
    CloudResponse setName(const CloudRequest &, const QStringList &, const RequestBody &);

    struct Fault {
        QString kind; // "5xx", "timeout", "nonjson"
        int status = 500;
        int remaining = 0;
    };
    CloudContext &m_ctx;
    ClientRegistry &m_clients;
    QHash<QString, Fault> m_faults; // path -> fault
    struct Asked {
        qint64 count = 0;
        QByteArray acceptLanguage; // of the last request
    };
    QHash<QString, Asked> m_asked; // path -> what was asked of it (every path outside /_dev/)
};
