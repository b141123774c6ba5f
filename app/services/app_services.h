#pragma once

#include "app/base/clock.h"
#include "app/base/device_info.h"
#include "app/base/login_start.h"
#include "app/base/preferences_store.h"
#include "app/base/process_runner.h"
#include "app/base/secure_store.h"
#include "app/base/settings.h"
#include "app/base/url_opener.h"
#include "app/tunnel/connectivity_watcher.h"
#include "app/tunnel/tunnel_controller.h"
#include "app/tunnel/tunnel_probe.h"
#include "app/vcom/com0com.h"
#include "app/vcom/vcom_worker_launcher.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <functional>
#include <memory>

class AccountWatch;
class Session;
class PrivacyConsent;
class TunnelKeys;
class TunnelPrivacyDisclosure;
class TunnelService;
class VcomService;
class LineQuality;

// The module's entry: the one place that creates the real stores, clock, device facility, URL
// opener and tunnel pieces, and the app-wide services built on them. The services are created when
// first asked for and kept for the life of this object.
class AppServices : public QObject {
    Q_OBJECT
public:
    // Everything the services are built from. Tests fill it with fakes; unset parts get the real ones.
    struct Parts {
        Settings settings;
        std::unique_ptr<SecureStore> secureStore;
        std::unique_ptr<PreferencesStore> preferences;
        std::unique_ptr<Clock> clock;
        std::unique_ptr<DeviceInfo> deviceInfo;
        std::unique_ptr<UrlOpener> urlOpener;
        std::unique_ptr<LoginStart> loginStart; // the running program's own entry when unset
        std::function<std::unique_ptr<TunnelController>()> tunnelControllerFactory;
        std::unique_ptr<TunnelProbe> tunnelProbe;
        std::unique_ptr<ConnectivityWatcher> connectivityWatcher;
        std::unique_ptr<ProcessRunner> processRunner; // for the port-pair tool, reg and ping
        std::unique_ptr<Com0com> portPairs;
        std::unique_ptr<VcomWorkerLauncher> vcomLauncher;
        std::function<void(int)> quit; // ends the process; QCoreApplication::exit when unset
        bool checkForUpdates = true;   // off for short-lived processes such as the command line
    };

    // The real parts, from Settings::fromEnvironment().
    explicit AppServices(QObject *parent = nullptr);
    static Parts realParts();
    explicit AppServices(Parts parts, QObject *parent = nullptr);
    ~AppServices() override;

    const Settings &settings() const;
    SecureStore &secureStore() const;
    PreferencesStore &preferences() const;
    Clock &clock() const;
    DeviceInfo &deviceInfo() const;
    UrlOpener &urlOpener() const;
    LoginStart &loginStart() const;
    TunnelKeys &tunnelKeys() const;
    PrivacyConsent &privacyConsent() const;
    TunnelPrivacyDisclosure &tunnelDisclosure() const;
    // Runs programs for the services and probes (ping); created on first use.
    ProcessRunner &processRunner();

    // Created on first use and booted at once (boot runs in the background; see ready()).
    Session &session();
    // Completes once the app state's boot has finished.
    QCoro::Task<Session *> readySession();
    // Created on first use; it adopts a tunnel still running from an earlier run at once.
    TunnelService &tunnelService();
    // The tunnel service once that adoption has finished.
    QCoro::Task<TunnelService *> syncedTunnelService();
    // The probe the tunnel service confirms handshakes with (created with it).
    TunnelProbe &tunnelProbe();
    // The session's account watch, created and started on first use (by the window program; the
    // command line has none). Its periodic check runs while the tunnel is connected, whether or not
    // a window is shown.
    AccountWatch &accountWatch();

    // Created on first use, empty until loaded with a context (see VcomService::load).
    VcomService &vcomService();
    // The line to the serving gateway (the first serial mapping's), sampled while started; created
    // on first use, not started.
    LineQuality &lineQuality();

    // Stops the services' timers, the account watch and the serial bridges; the tunnel itself and
    // the port pairs stay up.
    void dispose();

Q_SIGNALS:
    void tunnelSynced();

private:
    QCoro::Task<> _syncTunnel();
    struct Private;
    std::unique_ptr<Private> d;
};
