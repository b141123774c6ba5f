/*
 * Builds a complete set of application services on fakes and gives tests handles to steer them.
 * Gui::start() scripts the first cloud answers, fills the stores, hands the fakes to AppServices
 * and waits for the session to boot. A test then adds its own state with storeClient() and
 * serverKnowsKey(), creates a screen over the services and drives it with runUntil(), which moves
 * real and fake time together. The free functions find visible widgets and save pictures.
 */
#pragma once

// The access screens' GUI tests: the module's services over a scripted HTTPS cloud, in-memory
// stores holding a signed-in session, a FakeClock, and the tunnel over the fake controller and
// probe; helpers to wait for widgets and save PNGs.

#include "app/base/velmora_localizations.h"
#include "app/base/velmora_translator.h"
#include "app/services/app_services.h"
#include "app/session/privacy_consent.h"
#include "app/session/session.h"
#include "app/tunnel/client_wg_config.h"
#include "app/tunnel/tunnel_service.h"
#include "tests/support/cloud_fixture.h"
#include "tests/support/fake_api_server.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_connectivity_watcher.h"
#include "tests/support/fake_device_info.h"
#include "tests/support/fake_tunnel_controller.h"
#include "tests/support/fake_tunnel_probe.h"
#include "tests/support/fake_url_opener.h"
#include "tests/support/memory_stores.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QTest>

#include <memory>

namespace access_gui {

// Real milliseconds, an upper bound for waits on the event loop. The fake clock does not move
// during such a wait.
constexpr int kWaitMs = 15000;

inline const QString kAccount = QStringLiteral("admin@velmora.demo");
inline const QString kClientId = QStringLiteral("cl-7");
inline const QString kServerPub = QStringLiteral("c2VydmVyLWtub3dzLXRoaXMtcHVibGljLWtleS0tLTA=");
inline const QString kPrivate = QStringLiteral("cHJpdmF0ZS1rZXktb2YtdGhpcy1jb21wdXRlci0tLTA=");

// The configuration record of these tests carries a restricted destination.
inline QJsonObject configRecord(const QString &endpoint = QStringLiteral("198.51.100.4:51820"))
{
    return cloud::configRecord(
        endpoint, QStringLiteral("10.66.0.9/32"), cloud::kPeerPublicKey,
        {{QStringLiteral("restricted"), QJsonArray{QJsonObject{{QStringLiteral("cidr"), QStringLiteral("10.66.1.5/32")},
                                                               {QStringLiteral("proto"), QStringLiteral("tcp")},
                                                               {QStringLiteral("port"), 502}}}}});
}

inline QString storedConf()
{
    // Made from the default configRecord(), so a cloud that answers with that record agrees with
    // the stored text. The private key is added here and is not part of the record.
    return ClientWgConfig::fromJson(configRecord()).toConf(kPrivate);
}

inline FakeApiServer::Response preparingAnswer(int ready, int total, int retryAfter = 3)
{
    return cloud::preparingAnswer(ready, total, retryAfter, 90);
}

struct Gui {
    // Members are destroyed in reverse order, so the server declared first outlives the services
    // that talk to it.
    FakeApiServer cloud;
    // These raw pointers own nothing and are null until start() sets them. The stores, clock and
    // probe belong to services once the parts are handed over, so they must not be used after it
    // is gone.
    MemorySecureStore *secure = nullptr;
    MemoryPreferencesStore *prefs = nullptr;
    FakeClock *clock = nullptr;
    FakeTunnelProbe *probe = nullptr;
    FakeTunnelController *ctl = nullptr;
    std::unique_ptr<AppServices> services;
    std::unique_ptr<VelmoraTranslator> translator;

    static QJsonObject snapshot(bool employee)
    {
        if (employee)
            return QJsonObject{{QStringLiteral("token"), QStringLiteral("tok-employee")},
                               {QStringLiteral("type"), QStringLiteral("employee")},
                               {QStringLiteral("account"), QStringLiteral("zhangsan")},
                               {QStringLiteral("name"), QStringLiteral("张三")},
                               {QStringLiteral("role"), QStringLiteral("employee")},
                               {QStringLiteral("org"), QStringLiteral("演示企业")},
                               {QStringLiteral("membership"), QJsonValue::Null},
                               {QStringLiteral("org_id"), QJsonValue::Null}};
        // The account is kAccount, the same owner that serverKnowsKey() puts in the client list,
        // so the listed client counts as this user's.
        return QJsonObject{{QStringLiteral("token"), QStringLiteral("tok-admin")},
                           {QStringLiteral("type"), QStringLiteral("admin")},
                           {QStringLiteral("account"), kAccount},
                           {QStringLiteral("name"), kAccount},
                           {QStringLiteral("role"), QStringLiteral("admin")},
                           {QStringLiteral("org"), QStringLiteral("演示企业")},
                           {QStringLiteral("membership"), QJsonValue::Null},
                           {QStringLiteral("org_id"), QJsonValue::Null}};
    }

    // A signed-in session of that kind, booted, the tunnel disclosure already accepted, in the
    // language of locale.
    bool start(bool employee = false, const QString &locale = QStringLiteral("zh_CN"))
    {
        // Returning here leaves services and translator null, which is why the destructor tests
        // both.
        if (!cloud.start())
            return false;
        // The answers are scripted before the services exist, because booting the session may
        // already ask for them. The client list starts out empty.
        cloud.reply(cloud::path::me, QJsonObject{{QStringLiteral("org_name"), QStringLiteral("演示企业")}});
        cloud.reply(cloud::path::check, QJsonObject{{QStringLiteral("org_name"), QStringLiteral("演示企业")},
                                                    {QStringLiteral("display_name"), QStringLiteral("张三")}});
        cloud.reply(cloud::path::clients, QJsonObject{{QStringLiteral("clients"), QJsonArray{}}});

        AppServices::Parts parts;
        parts.settings = cloud.settings();
        parts.settings.locale = locale;
        translator =
            std::make_unique<VelmoraTranslator>(VelmoraLocalizations(VelmoraLocalizations::resolveLocale(locale)));
        // Installed before any screen is created, so that widgets take their texts in the chosen
        // language from the start.
        QCoreApplication::installTranslator(translator.get());
        auto s = std::make_unique<MemorySecureStore>();
        // The raw pointer has to be taken before the std::move below, which leaves s null. The
        // other fakes follow the same pattern.
        secure = s.get();
        const QJsonObject snap = snapshot(employee);
        // The boot reads its session from this entry. The same snapshot stands as both the
        // personal and the active identity.
        secure->values.insert(QStringLiteral("velmora_session_v2"),
                              QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("personal"), snap},
                                                                          {QStringLiteral("active"), snap}})
                                                    .toJson(QJsonDocument::Compact)));
        parts.secureStore = std::move(s);
        auto p = std::make_unique<MemoryPreferencesStore>();
        prefs = p.get();
        prefs->values.insert(QString::fromLatin1(PrivacyConsent::kAgreedKey), true);
        // A test that wants to see the disclosure removes this key after start().
        prefs->values.insert(QString::fromLatin1(TunnelPrivacyDisclosure::kAcceptedKey), true);
        parts.preferences = std::move(p);
        auto c = std::make_unique<FakeClock>();
        clock = c.get();
        parts.clock = std::move(c);
        parts.deviceInfo = std::make_unique<FakeDeviceInfo>(
            DeviceIdentity{QStringLiteral("machine-0001"), QStringLiteral("bench-pc")});
        parts.urlOpener = std::make_unique<FakeUrlOpener>();
        auto pr = std::make_unique<FakeTunnelProbe>();
        probe = pr.get();
        // Reads the fake clock at each call, so the last handshake is as recent as the fake
        // present however far a test advances time.
        probe->handshakeSource = [this]() -> std::optional<QDateTime> { return clock->now(); };
        parts.tunnelProbe = std::move(pr);
        // The factory lambda holds a share of the slot, which keeps it alive after start()
        // returns.
        auto slot = std::make_shared<FakeTunnelControllerSlot>(clock);
        ctl = slot->controller;
        ctl->stageOnStart = QStringLiteral("connected");
        parts.tunnelControllerFactory = [slot] { return slot->factory()(); };
        parts.connectivityWatcher = std::make_unique<FakeConnectivityWatcher>();
        // A request to quit does nothing here, so it cannot end the test process.
        parts.quit = [](int) {};
        services = std::make_unique<AppServices>(std::move(parts));
        services->session();
        // The login state is read only once the session is ready. A timeout gives false, like a
        // session that did not restore.
        return QTest::qWaitFor([this] { return services->session().ready(); }, kWaitMs) &&
               services->session().isLoggedIn();
    }

    ~Gui()
    {
        // The services are shut down while the server and the fakes are still alive. Only then do
        // the members go.
        if (services)
            services->dispose();
        if (translator)
            QCoreApplication::removeTranslator(translator.get());
    }

    Session &state() { return services->session(); }
    TunnelService &tunnel() { return services->tunnelService(); }
    // The context key comes from the booted session, so this and storeClient() need a successful
    // start() first.
    QString key(const QString &prefix) { return prefix + state().contextKey(); }

    // The five keys of a configuration generated earlier.
    void storeClient()
    {
        // Writes straight into the store behind the services, so call it before creating the
        // screen that should find the configuration.
        secure->values.insert(key(QStringLiteral("velmora_conf_")), storedConf());
        secure->values.insert(key(QStringLiteral("velmora_confname_")), QStringLiteral("财务室电脑"));
        secure->values.insert(key(QStringLiteral("velmora_confid_")), kClientId);
        secure->values.insert(key(QStringLiteral("velmora_confpub_")), kServerPub);
        secure->values.insert(key(QStringLiteral("velmora_confrestr_")),
                              QStringLiteral(R"([{"cidr":"10.66.1.5/32","proto":"tcp","port":502}])"));
    }

    void serverKnowsKey(const QString &key)
    {
        // Passing kServerPub matches the public key that storeClient() saves. Another key makes
        // the stored configuration stale.
        cloud.reply(cloud::path::clients,
                    QJsonObject{{QStringLiteral("clients"),
                                 QJsonArray{QJsonObject{{QStringLiteral("owner"), kAccount},
                                                        {QStringLiteral("platform"), QStringLiteral("windows")},
                                                        {QStringLiteral("wg_public_key"), key}}}}});
    }

    // Lets the event loop and the fake clock run until done() holds, a second of fake time at a time.
    bool runUntil(const std::function<bool()> &done, int maxSeconds = 600)
    {
        // Four passes of 5 ms make up one fake second: the clock advances on passes 3, 7, 11 and
        // so on. The default 600 seconds allow 2400 passes, at least 12 seconds of real time. With
        // nothing pending on the clock, it stands still while the event loop keeps running.
        for (int i = 0; i < maxSeconds * 4 && !done(); ++i) {
            QTest::qWait(5);
            if (!done() && clock->pending() > 0 && i % 4 == 3)
                clock->advance(std::chrono::seconds(1));
        }
        // Asked once more because the condition may have come true in the last pass. done() runs
        // several times per pass, so it must bear repeated calls.
        return done();
    }
};

template <typename T> T *find(QWidget *root, const QString &name)
{
    const auto all = root->findChildren<T *>(name);
    for (T *w : all) {
        // Several cards may hold widgets of the same name, so hidden ones are passed over.
        // Visibility is judged relative to root, which therefore need not be on screen itself.
        if (w->isVisibleTo(root))
            return w;
    }
    return nullptr;
}

inline QString labelText(QWidget *root, const QString &name)
{
    auto *label = find<QLabel>(root, name);
    // A missing or hidden label gives an empty string, the same as a label without text.
    return label ? label->text() : QString();
}

// Saves widget's pixels as name.png in $VELMORA_TEST_ARTIFACTS (when set).
inline void savePng(QWidget *widget, const QString &name)
{
    const QString dir = qEnvironmentVariable("VELMORA_TEST_ARTIFACTS");
    if (dir.isEmpty() || !widget)
        return;
    QDir().mkpath(dir);
    // Lets pending layout and paint events run, so that the picture shows the current state.
    QCoreApplication::processEvents();
    widget->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace access_gui
