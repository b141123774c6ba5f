/*
 * Builds the app's services from replaceable parts and hands them out by reference. The
 * constructor fills the parts needed at once; the accessors for the tunnel, session and serial
 * services fill the rest and create their service on first use, calling one another for what they
 * depend on. Session boot and tunnel adoption go on in the background, and readySession and
 * syncedTunnelService let a caller wait for their end. dispose stops whatever was created,
 * dependents before the services they use, and the destructor runs it before the members go.
 */
#include "app/services/app_services.h"

#include "app/access/stored_tunnel_routes.h"
#include "app/base/clock.h"
#include "app/base/device_info.h"
#include "app/base/platform_stores.h"
#include "app/base/process_runner.h"
#include "app/base/signal_wait.h"
#include "app/base/url_opener.h"
#include "app/diagnostics/line_quality.h"
#include "app/diagnostics/probes.h"
#include "app/session/account_watch.h"
#include "app/session/privacy_consent.h"
#include "app/session/session.h"
#include "app/tunnel/network_connectivity_watcher.h"
#include "app/tunnel/platform_tunnel.h"
#include "app/tunnel/tunnel_keys.h"
#include "app/tunnel/tunnel_service.h"
#include "app/vcom/vcom_platform.h"
#include "app/vcom/vcom_service.h"
#include "app/vcom/vcom_trace_server.h"
#include "app/vcom/vcom_worker_launcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QPointer>

#include <stdexcept>

Q_LOGGING_CATEGORY(lcServices, "velmora.core.services")

struct AppServices::Private {
    // First, hence destroyed last: the objects below are built on references to the stores, clock
    // and other parts held here.
    Parts parts;
    std::unique_ptr<TunnelKeys> keys;
    std::unique_ptr<PrivacyConsent> consent;
    std::unique_ptr<TunnelPrivacyDisclosure> disclosure;
    // Declared last so that they go first: they use everything above.
    std::unique_ptr<Session> state;
    std::unique_ptr<TunnelService> tunnel;
    std::unique_ptr<AccountWatch> watch;        // uses the state and the tunnel
    std::unique_ptr<VcomService> vcom;          // uses the port pairs and the launcher in parts
    std::unique_ptr<VcomTraceServer> vcomTrace; // serves the traces of the bridges vcom hosts
    std::unique_ptr<LineQuality> lineQuality;   // uses vcom, the tunnel and the session
    // Set once the adoption attempt has ended, even in failure, and not set back, so later callers
    // of syncedTunnelService do not wait.
    bool tunnelSynced = false;
};

AppServices::Parts AppServices::realParts()
{
    // Only the settings are filled in; the null pointers are what tells the constructor and the
    // accessors to create the platform's own parts.
    Parts p;
    p.settings = Settings::fromEnvironment();
    return p;
}

AppServices::AppServices(QObject *parent) : AppServices(realParts(), parent) {}

AppServices::AppServices(Parts parts, QObject *parent) : QObject(parent), d(std::make_unique<Private>())
{
    d->parts = std::move(parts);
    Parts &p = d->parts;
    // A part the caller supplied is kept and only a null one is replaced. The tunnel and serial
    // parts are not touched here; they stay null until the accessor that needs them runs.
    if (!p.secureStore)
        p.secureStore = createPlatformSecureStore(p.settings.dataDir);
    if (!p.preferences)
        p.preferences = createPlatformPreferencesStore(p.settings.dataDir);
    if (!p.clock)
        p.clock = std::make_unique<SystemClock>();
    if (!p.deviceInfo)
        p.deviceInfo = createPlatformDeviceInfo();
    if (!p.urlOpener)
        p.urlOpener = std::make_unique<DesktopUrlOpener>();
    if (!p.loginStart)
        p.loginStart = createPlatformLoginStart(QCoreApplication::applicationFilePath());
    // These dereference the stores and the URL opener, so they must come after the defaults above.
    d->keys = std::make_unique<TunnelKeys>(*p.secureStore);
    d->consent = std::make_unique<PrivacyConsent>(*p.preferences, *p.urlOpener, p.settings, p.quit);
    d->disclosure = std::make_unique<TunnelPrivacyDisclosure>(*p.preferences);
}

AppServices::~AppServices()
{
    // Runs while d and all its members still exist, so the services can stop in order before any
    // is destroyed.
    dispose();
}

const Settings &AppServices::settings() const
{
    return d->parts.settings;
}

SecureStore &AppServices::secureStore() const
{
    return *d->parts.secureStore;
}

PreferencesStore &AppServices::preferences() const
{
    return *d->parts.preferences;
}

Clock &AppServices::clock() const
{
    return *d->parts.clock;
}

DeviceInfo &AppServices::deviceInfo() const
{
    return *d->parts.deviceInfo;
}

LoginStart &AppServices::loginStart() const
{
    return *d->parts.loginStart;
}

UrlOpener &AppServices::urlOpener() const
{
    return *d->parts.urlOpener;
}

TunnelKeys &AppServices::tunnelKeys() const
{
    return *d->keys;
}

PrivacyConsent &AppServices::privacyConsent() const
{
    return *d->consent;
}

TunnelPrivacyDisclosure &AppServices::tunnelDisclosure() const
{
    return *d->disclosure;
}

ProcessRunner &AppServices::processRunner()
{
    if (!d->parts.processRunner)
        d->parts.processRunner = std::make_unique<SystemProcessRunner>();
    return *d->parts.processRunner;
}

Session &AppServices::session()
{
    if (!d->state) {
        Parts &p = d->parts;
        // Stored in d before boot() starts, so a nested call of session() gets this instance
        // instead of building a second one.
        d->state = std::make_unique<Session>(p.settings, *p.secureStore, *p.preferences, *p.deviceInfo, *d->keys);
        d->state->setUpdateCheckEnabled(p.checkForUpdates);
        d->state->boot(); // runs on by itself; ready() and changed() report its end
    }
    return *d->state;
}

QCoro::Task<Session *> AppServices::readySession()
{
    Session &state = session();
    // changed() need not mean that boot is over, so ready() is tested again after each one. A
    // session that is ready already skips the wait.
    while (!state.ready()) {
        auto changing = waitForSignal(&state, &Session::changed);
        const WaitEnd end = co_await std::move(changing);
        // The session is destroyed in this case, so the loop must not go back to state.ready().
        if (end == WaitEnd::senderGone)
            throw std::runtime_error("the session closed before it was ready");
    }
    co_return &state;
}

TunnelService &AppServices::tunnelService()
{
    if (!d->tunnel) {
        Parts &p = d->parts;
        if (!p.tunnelControllerFactory)
            p.tunnelControllerFactory = [] { return createPlatformTunnelController(); };
        if (!p.tunnelProbe)
            p.tunnelProbe = createPlatformTunnelProbe();
        if (!p.connectivityWatcher)
            p.connectivityWatcher = std::make_unique<NetworkConnectivityWatcher>();
        d->tunnel = std::make_unique<TunnelService>(p.tunnelControllerFactory, *p.tunnelProbe, *p.clock,
                                                    p.connectivityWatcher.get());
        // Not awaited: the task runs at once up to its first suspension and then goes on by
        // itself. It reads d->tunnel, so it must follow the assignment above.
        _syncTunnel(); // adopts a tunnel left running by an earlier run
    }
    return *d->tunnel;
}

QCoro::Task<> AppServices::_syncTunnel()
{
    // This object can be destroyed while the call below is suspended; the pointer then turns null
    // and neither d nor the signal may be touched.
    QPointer<AppServices> self(this);
    try {
        co_await d->tunnel->syncFromNative();
    } catch (const std::exception &e) {
        qCWarning(lcServices) << "running tunnel not adopted:" << e.what();
    }
    if (!self)
        co_return;
    // Set before the signal, because a waiter resumed by it tests the flag again and would
    // otherwise wait for a second signal that does not come.
    d->tunnelSynced = true;
    Q_EMIT tunnelSynced();
}

QCoro::Task<TunnelService *> AppServices::syncedTunnelService()
{
    TunnelService &tunnel = tunnelService();
    // The flag is tested before waiting, since adoption may have ended already, even inside the
    // call above, and its signal would then be missed.
    while (!d->tunnelSynced) {
        auto syncing = waitForSignal(this, &AppServices::tunnelSynced);
        const WaitEnd end = co_await std::move(syncing);
        if (end == WaitEnd::senderGone)
            throw std::runtime_error("the services closed before the tunnel was adopted");
    }
    co_return &tunnel;
}

TunnelProbe &AppServices::tunnelProbe()
{
    // Called for its side effect: it fills in the probe when none was supplied.
    tunnelService();
    return *d->parts.tunnelProbe;
}

AccountWatch &AppServices::accountWatch()
{
    if (!d->watch) {
        Session &state = session();
        TunnelService &tunnel = tunnelService();
        d->watch = std::make_unique<AccountWatch>(state, tunnel, clock());
        d->watch->start();
    }
    return *d->watch;
}

VcomService &AppServices::vcomService()
{
    if (!d->vcom) {
        Parts &p = d->parts;
        if (!p.portPairs) {
            Com0com::Environment env;
            // The environment gets plain pointers; the runner and the clock stay owned by the
            // parts.
            env.runner = &processRunner();
            env.clock = p.clock.get();
            env.exeDir = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
            env.tempDir = QDir::tempPath();
            p.portPairs = createPlatformPortPairs(std::move(env));
        }
        if (!p.vcomLauncher)
            p.vcomLauncher = std::make_unique<ThreadWorkerLauncher>();
        d->vcom = std::make_unique<VcomService>(*p.preferences, *p.portPairs, *p.vcomLauncher, *p.clock);
        // Bridges reach their gateways only through the tunnel.
        d->vcom->setTunnel(&tunnelService(), QString::fromLatin1(TunnelService::kTunnelName));
        // Another process of this user (velmora-cli vcom trace) may watch the bridges this one hosts.
        d->vcomTrace = std::make_unique<VcomTraceServer>(*d->vcom, p.settings.dataDir);
    }
    return *d->vcom;
}

LineQuality &AppServices::lineQuality()
{
    if (!d->lineQuality) {
        // The sources call the accessors only when they are invoked, so creating the sampler does
        // not itself start the session, the tunnel or the serial service.
        LineQuality::Sources sources;
        sources.tunnelUp = [this] { return tunnelService().status() == TunnelStatus::connected; };
        sources.routes = [this] { return storedTunnelRoutes(session(), secureStore()); };
        sources.target = [this]() -> std::optional<LineQuality::Target> {
            const QList<VcomMapping> mappings = vcomService().mappings();
            for (const VcomMapping &m : mappings) {
                // The first mapping with a host and a port from 1 to 65535 wins. The range check
                // also keeps the narrowing to quint16 exact: 70000 would turn into 4464. Host gw,
                // port 4001 and device name Press give the label "Press (gw:4001)", or "gw:4001"
                // without a name.
                if (m.host.isEmpty() || m.port <= 0 || m.port > 65535)
                    continue;
                const QString where = m.host + QLatin1Char(':') + QString::number(m.port);
                return LineQuality::Target{
                    m.host, quint16(m.port),
                    m.deviceName.isEmpty() ? where : m.deviceName + QStringLiteral(" (") + where + QLatin1Char(')')};
            }
            return std::nullopt;
        };
        sources.lastHandshake = [this] { return tunnelProbe().lastHandshake(); };
        sources.probeTcp = [](QString host, QString port) { return probeTcp(std::move(host), std::move(port)); };
        sources.bridgeHolds = [this](const QString &host, quint16 port) {
            for (const VcomMapping &m : vcomService().mappings()) {
                const std::optional<VcomBridgeStatus> status = vcomService().statusOf(m.com);
                // A mapping without a status counts as not holding the gateway, and so does one in
                // a state other than running.
                if (m.host == host && m.port == port && status && status->state == QLatin1String("running"))
                    return true;
            }
            return false;
        };
        d->lineQuality =
            std::make_unique<LineQuality>(clock(), std::move(sources), LineQuality::storePath(settings().dataDir));
    }
    return *d->lineQuality;
}

void AppServices::dispose()
{
    // The members are tested directly, because the accessors would create a service just to stop
    // it. The sampler goes first as its sources call into the others, and the trace server goes
    // before the serial service it refers to. An explicit call is followed by the destructor's, so
    // these steps can run twice.
    if (d->lineQuality)
        d->lineQuality->stop();
    d->vcomTrace.reset();
    if (d->vcom)
        d->vcom->dispose();
    if (d->watch)
        d->watch->stop();
    if (d->tunnel)
        d->tunnel->dispose();
    if (d->state)
        d->state->dispose();
}
