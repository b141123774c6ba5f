#pragma once

#include "devcloud/lib/cloud_context.h"
#include "devcloud/lib/cloud_router.h"

#include <QStringList>

#include <memory>

class AccessNode;
class AuthCalls;
class CaptchaStore;
class ClientRegistry;
class CloudDatabase;
class ConsoleCalls;
class AccessCalls;
class DevControls;
class SessionAuth;
class SmsOutbox;
class WebSite;

// The local cloud without its network listener: database, demo data, every family of calls
// and the router that dispatches to them. Used by the program and, directly, by the fuzz target.
class CloudService {
public:
    explicit CloudService(CloudOptions options);
    ~CloudService();

    // Opens (or, with reset, recreates) the database in options.dataDir and seeds an empty one.
    // Throws std::runtime_error with the reason on failure.
    void open();
    void setPublicOrigin(const QString &origin);

    CloudResponse handle(const CloudRequest &request) const { return m_router.handle(request); }

    const CloudOptions &options() const { return m_ctx.options; }
    // The demo password in force ("" when the database was not seeded in this run).
    QString demoPassword() const { return m_demoPassword; }
    QStringList accountNames() const { return m_accounts; }
    AccessNode &node() { return *m_node; }

private:
    CloudContext m_ctx;
    CloudRouter m_router;
    std::unique_ptr<CloudDatabase> m_db;
    std::unique_ptr<SmsOutbox> m_sms;
    std::unique_ptr<CaptchaStore> m_captcha;
    std::unique_ptr<AccessNode> m_node;
    std::unique_ptr<SessionAuth> m_auth;
    std::unique_ptr<ClientRegistry> m_clients;
    std::unique_ptr<AuthCalls> m_authCalls;
    std::unique_ptr<ConsoleCalls> m_consoleCalls;
    std::unique_ptr<AccessCalls> m_accessCalls;
    std::unique_ptr<DevControls> m_dev;
    std::unique_ptr<WebSite> m_web;
    QString m_demoPassword;
    QStringList m_accounts;
};
