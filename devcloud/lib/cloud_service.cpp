/*
 * Builds the service in two steps: the constructor stores the options and a UTC clock, and open()
 * does the work that can fail. open() prepares the data directory, opens the database and seeds an
 * empty one, then creates the components, publishes several of them as pointers in m_ctx, and lets
 * the call families add their routes to m_router. Requests belong after open(), since the router
 * is empty until then.
 */
#include "devcloud/lib/cloud_service.h"

#include "devcloud/lib/access_calls.h"
#include "devcloud/lib/access_node.h"
#include "devcloud/lib/auth_calls.h"
#include "devcloud/lib/captcha_store.h"
#include "devcloud/lib/client_registry.h"
#include "devcloud/lib/cloud_crypto.h"
#include "devcloud/lib/cloud_database.h"
#include "devcloud/lib/console_calls.h"
#include "devcloud/lib/demo_seed.h"
#include "devcloud/lib/dev_controls.h"
#include "devcloud/lib/session_auth.h"
#include "devcloud/lib/sms_outbox.h"
#include "devcloud/lib/web_site.h"

#include <QDir>
#include <QFile>

#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

CloudService::CloudService(CloudOptions options)
{
    m_ctx.options = std::move(options);
    m_ctx.clock = [] { return QDateTime::currentDateTimeUtc(); };
}

// Defined here because the header merely forward-declares the types that the unique_ptr members
// delete. Members go in reverse order of declaration, so m_node and the call families are gone
// before m_db.
CloudService::~CloudService() = default;

void CloudService::setPublicOrigin(const QString &origin)
{
    m_ctx.publicOrigin = origin;
}

void CloudService::open()
{
    if (!CloudCrypto::init())
        throw std::runtime_error("libsodium cannot start");
    QDir dir(m_ctx.options.dataDir);
    if (!dir.mkpath(QStringLiteral(".")))
        throw std::runtime_error("cannot create the data directory");
    // Password hashes and TOTP secrets live here. A folder others share (another user's, or one
    // anyone may write to such as /tmp) is not taken over; our own is closed to everyone else.
    struct stat st {};
    // lstat() does not follow a symbolic link, so a link in place of the directory is refused as
    // well.
    if (::lstat(QFile::encodeName(dir.absolutePath()).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw std::runtime_error("the data directory is not a directory");
    // A set sticky bit counts as shared; mode 1777, usual for /tmp, fails on it and on the write
    // bit for others.
    if (st.st_uid != ::geteuid() || (st.st_mode & (S_IWOTH | S_ISVTX)))
        throw std::runtime_error("the data directory belongs to another user or is shared: choose a folder of its own");
    if (::chmod(QFile::encodeName(dir.absolutePath()).constData(), S_IRWXU) != 0)
        throw std::runtime_error("cannot make the data directory private");
    const QString dbFile = dir.filePath(QStringLiteral("devcloud.sqlite3"));
    if (m_ctx.options.reset) {
        // The WAL and shared-memory files belong to the old database and go with it, as SQLite
        // could otherwise apply a leftover log to the new file.
        for (const QString &name : {QStringLiteral("devcloud.sqlite3"), QStringLiteral("devcloud.sqlite3-wal"),
                                    QStringLiteral("devcloud.sqlite3-shm"), QStringLiteral("node.key")})
            QFile::remove(dir.filePath(name));
    }
    m_db = std::make_unique<CloudDatabase>(dbFile);
    QFile::setPermissions(dbFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_ctx.db = m_db.get();

    if (m_db->isEmpty()) {
        m_demoPassword = m_ctx.options.demoPassword;
        if (m_demoPassword.isEmpty())
            m_demoPassword = CloudCrypto::randomToken().left(16);
        DemoSeed::seed(*m_db, m_demoPassword);
    } else if (!m_ctx.options.demoPassword.isEmpty()) {
        m_demoPassword = m_ctx.options.demoPassword;
    }
    m_accounts = DemoSeed::accountNames(*m_db);
    DemoSeed::addDemoDevices(*m_db, m_ctx.options.demoDevices);

    m_sms = std::make_unique<SmsOutbox>(m_ctx.clock, m_ctx.options.devControls);
    m_captcha = std::make_unique<CaptchaStore>(m_ctx.clock);
    m_node = std::make_unique<AccessNode>(m_ctx.options, *m_db);
    m_auth = std::make_unique<SessionAuth>(m_ctx);
    m_ctx.sms = m_sms.get();
    m_ctx.captcha = m_captcha.get();
    m_ctx.node = m_node.get();
    m_ctx.auth = m_auth.get();
    m_node->start();

    // The call families come after the pointers in m_ctx are set, so these are in place when their
    // constructors run.
    m_clients = std::make_unique<ClientRegistry>(m_ctx);
    m_authCalls = std::make_unique<AuthCalls>(m_ctx, *m_clients);
    m_consoleCalls = std::make_unique<ConsoleCalls>(m_ctx, *m_clients);
    m_accessCalls = std::make_unique<AccessCalls>(m_ctx, *m_clients);
    m_web = std::make_unique<WebSite>(m_ctx);
    m_authCalls->registerRoutes(m_router);
    m_consoleCalls->registerRoutes(m_router);
    m_accessCalls->registerRoutes(m_router);
    m_web->registerRoutes(m_router);
    // Without dev controls neither their routes nor the hook exist, and requests go straight to
    // routing.
    if (m_ctx.options.devControls) {
        m_dev = std::make_unique<DevControls>(m_ctx, *m_clients);
        m_dev->registerRoutes(m_router);
        m_router.setBeforeHook([this](const CloudRequest &r) { return m_dev->injectedFault(r); });
    }
}
