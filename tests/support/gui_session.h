#pragma once

// Helpers of the GUI tests of the session screens: the module's services wired to a running
// local cloud (real stores in a temporary directory, scripted tunnel pieces), a translator for the
// language under test, a signed-in window on the home screen, finding widgets and dialogs, the captcha
// drag, and screen PNGs.

#include "app/api/api.h"
#include "app/base/device_info.h"
#include "app/base/preferences_store.h"
#include "app/base/secure_store.h"
#include "app/base/url_opener.h"
#include "app/base/velmora_localizations.h"
#include "app/base/velmora_translator.h"
#include "app/screens/home/home_screen.h"
#include "app/screens/login/slider_captcha_dialog.h"
#include "app/screens/root/velmora_app.h"
#include "app/services/app_services.h"
#include "app/session/privacy_consent.h"
#include "app/session/session.h"
#include "app/tunnel/connectivity_watcher.h"
#include "app/tunnel/tunnel_controller.h"
#include "app/tunnel/tunnel_probe.h"
#include "app/tunnel/tunnel_service.h"
#include "tests/support/devcloud_process.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_connectivity_watcher.h"
#include "tests/support/fake_tunnel_controller.h"
#include "tests/support/fake_tunnel_probe.h"
#include "tests/support/fake_url_opener.h"
#include "tests/support/task_capture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <memory>

namespace gui {

constexpr int kWaitMs = 20000;

// The module's services for one client "computer": its own data directory, the cloud's settings,
// the language of locale, a recording URL opener and scripted tunnel pieces.
class Session {
public:
    // agreed: the consent was given on an earlier start.
    // settings: instead of the cloud's own (for a client pointed elsewhere).
    // clock: instead of the real one (a test that drives the services' timers).
    // adjust: changes the parts last (fakes of its own).
    Session(const DevcloudProcess &cloud, const QString &locale = QStringLiteral("zh_CN"), const QString &dataDir = {},
            bool agreed = false, std::optional<Settings> settings = std::nullopt,
            std::unique_ptr<SecureStore> secureStore = nullptr, std::unique_ptr<Clock> clock = nullptr,
            std::function<void(AppServices::Parts &)> adjust = {})
    {
        m_dataDir = dataDir.isEmpty() ? m_tmp.path() : dataDir;
        AppServices::Parts parts;
        parts.settings = settings ? *settings : cloud.clientSettings(m_dataDir);
        parts.settings.locale = locale;
        parts.secureStore = std::move(secureStore);
        parts.clock = std::move(clock);
        auto opener = std::make_unique<FakeUrlOpener>();
        opener_ = opener.get();
        parts.urlOpener = std::move(opener);
        probe = new FakeTunnelProbe;
        parts.tunnelProbe.reset(probe);
        parts.connectivityWatcher = std::make_unique<FakeConnectivityWatcher>();
        controllers = std::make_shared<QList<FakeTunnelController *>>();
        auto list = controllers;
        auto stage = initialStage;
        parts.tunnelControllerFactory = [list, stage]() {
            auto c = std::make_unique<FakeTunnelController>();
            c->stageOnStart = QStringLiteral("connected");
            c->stageText = *stage;
            list->append(c.get());
            return std::unique_ptr<TunnelController>(std::move(c));
        };
        parts.quit = [this](int code) { exitCode = code; };
        translator = new VelmoraTranslator(VelmoraLocalizations(VelmoraLocalizations::resolveLocale(locale)));
        QCoreApplication::installTranslator(translator);
        if (adjust)
            adjust(parts); // a test's own parts (port pairs, bridge workers, ...)
        services = std::make_unique<AppServices>(std::move(parts));
        if (agreed)
            services->privacyConsent().setAgreed();
    }

    // Marks this client's device as verified for account, so its sign-in needs no SMS step.
    void trustDevice(const DevcloudProcess &cloud, const QString &account)
    {
        QJsonObject body;
        body.insert(QStringLiteral("account"), account);
        body.insert(QStringLiteral("device_id"), state().api().deviceId());
        const QJsonObject reply = cloud.dev(QStringLiteral("POST"), QStringLiteral("/_dev/trust-device"), body);
        if (reply.contains(QStringLiteral("_error")))
            QTest::qFail(qPrintable(reply.value(QStringLiteral("_error")).toString()), __FILE__, __LINE__);
    }

    ~Session()
    {
        services->dispose();
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }

    ::Session &state() { return services->session(); }
    FakeUrlOpener &opener() { return *opener_; }
    QString dataDir() const { return m_dataDir; }

    // Signs account in on a device it trusts (no SMS step), through Session as the login screen does.
    bool signIn(const DevcloudProcess &cloud, const QString &account, const QString &password = {})
    {
        if (!waitReady())
            return false;
        trustDevice(cloud, account);
        // A failed request fails the test here with its error text, within the request's time-out.
        const auto pending = AWAIT_TASK(state().login(account, password.isEmpty() ? cloud.password() : password));
        if (QTest::currentTestFailed())
            return false;
        if (pending && pending->step == u"phone") {
            // An account without a phone binds one first, as the step screen does.
            static int next = 0;
            const QString phone =
                QStringLiteral("1350000%1").arg(1000 + (++next) + QCoreApplication::applicationPid() % 4000);
            AWAIT_TASK(state().api().phoneSend(*pending, phone));
            const QJsonObject reply = AWAIT_TASK(state().api().phoneVerify(*pending, phone, cloud.lastSmsCode(phone)));
            AWAIT_TASK(state().finishLogin(*pending, reply));
            return !QTest::currentTestFailed() && state().isLoggedIn();
        }
        return !pending && state().isLoggedIn();
    }

    // Waits until the session state finished booting.
    bool waitReady()
    {
        return QTest::qWaitFor([this] { return state().ready(); }, kWaitMs);
    }

    std::unique_ptr<AppServices> services;
    FakeTunnelProbe *probe = nullptr;
    std::shared_ptr<QList<FakeTunnelController *>> controllers;
    // The stage the tunnel controller reports before any start: "connected" stands for a tunnel
    // still running from an earlier run. Set before the tunnel service is first used.
    std::shared_ptr<QString> initialStage = std::make_shared<QString>(QStringLiteral("disconnected"));
    VelmoraTranslator *translator = nullptr;
    int exitCode = -1;

private:
    QTemporaryDir m_tmp;
    QString m_dataDir;
    FakeUrlOpener *opener_ = nullptr;
};

// The first visible widget of type T named name under root (or among the top-level windows when
// root is null), waiting for it to appear.
template <typename T> T *waitFor(QWidget *root, const QString &name, int timeoutMs = kWaitMs)
{
    T *found = nullptr;
    auto look = [&]() -> bool {
        QList<QWidget *> roots;
        if (root)
            roots << root;
        const auto tops = QApplication::topLevelWidgets();
        for (QWidget *w : tops) {
            if (w != root)
                roots << w;
        }
        for (QWidget *r : std::as_const(roots)) {
            if (!r->isVisible())
                continue;
            if (auto *self = qobject_cast<T *>(r); self && r->objectName() == name) {
                found = self;
                return true;
            }
            const auto children = r->findChildren<T *>(name);
            for (T *c : children) {
                if (c->isVisible()) {
                    found = c;
                    return true;
                }
            }
        }
        return false;
    };
    if (!look() && !QTest::qWaitFor(look, timeoutMs))
        return nullptr;
    return found;
}

inline void click(QWidget *root, const QString &buttonName)
{
    auto *button = waitFor<QAbstractButton>(root, buttonName);
    QVERIFY2(button, qPrintable(QStringLiteral("no button ") + buttonName));
    QVERIFY2(QTest::qWaitFor([button] { return button->isEnabled(); }, kWaitMs),
             qPrintable(QStringLiteral("button stays disabled: ") + buttonName));
    // Let pending layouts place a freshly shown button before it is hit.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QTest::mouseClick(button, Qt::LeftButton);
}

inline void type(QWidget *root, const QString &inputName, const QString &text)
{
    auto *edit = waitFor<QLineEdit>(root, inputName);
    QVERIFY2(edit, qPrintable(QStringLiteral("no input ") + inputName));
    edit->clear();
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() < 0x80;
    // QTest types only what a US keyboard has; other text arrives as an input method would put it.
    if (ascii)
        QTest::keyClicks(edit, text);
    else
        edit->insert(text);
}

// Saves widget's pixels as name.png in $VELMORA_TEST_ARTIFACTS (when set).
inline void savePng(QWidget *widget, const QString &name)
{
    const QString dir = qEnvironmentVariable("VELMORA_TEST_ARTIFACTS");
    if (dir.isEmpty() || !widget)
        return;
    QDir().mkpath(dir);
    QCoreApplication::processEvents();
    widget->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// A session (consent given earlier) with account signed in; signedIn() tells whether that worked.
class SignedInSession : public Session {
public:
    SignedInSession(const DevcloudProcess &cloud, const QString &account,
                    const QString &locale = QStringLiteral("zh_CN"))
        : Session(cloud, locale, {}, true), m_signedIn(signIn(cloud, account))
    {
    }

    bool signedIn() const { return m_signedIn; }

private:
    bool m_signedIn = false;
};

// A signed-in session with the module's window shown at its size on it and the home screen it
// opens on. app() stays null when the sign-in failed, home when no home screen appeared.
class SignedInApp : public SignedInSession {
public:
    SignedInApp(const DevcloudProcess &cloud, const QString &account, const QString &locale = QStringLiteral("zh_CN"))
        : SignedInSession(cloud, account, locale)
    {
        if (!signedIn())
            return;
        m_app = std::make_unique<VelmoraApp>(*services);
        m_app->resize(VelmoraApp::kWindowWidth, VelmoraApp::kWindowHeight);
        m_app->show();
        home = waitFor<HomeScreen>(m_app.get(), QStringLiteral("homeScreen"));
    }

    VelmoraApp *app() const { return m_app.get(); }

    HomeScreen *home = nullptr;

private:
    std::unique_ptr<VelmoraApp> m_app;
};

// Drags the captcha's knob to the gap the cloud knows for the shown puzzle, like a person would
// (the cloud refuses drags that take under 200 ms).
inline bool solveCaptcha(const DevcloudProcess &cloud, SliderCaptchaDialog *dialog, double offset = 0)
{
    if (!dialog || !QTest::qWaitFor([dialog] { return !dialog->puzzleId().isEmpty(); }, kWaitMs))
        return false;
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("id"), dialog->puzzleId());
    const QJsonObject answer =
        cloud.dev(QStringLiteral("GET"), QStringLiteral("/_dev/captcha?") + q.toString(QUrl::FullyEncoded));
    if (!answer.contains(QStringLiteral("x")))
        return false;
    const double x = answer.value(QStringLiteral("x")).toDouble() + offset;
    CaptchaSlider *slider = dialog->slider();
    const QPoint start = slider->knobCentreFor(0);
    const QPoint end = slider->knobCentreFor(x);
    QTest::mousePress(slider, Qt::LeftButton, {}, start);
    for (int i = 1; i <= 10; ++i) {
        const QPoint p(start.x() + (end.x() - start.x()) * i / 10, start.y());
        QMouseEvent move(QEvent::MouseMove, p, slider->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(slider, &move);
        QTest::qWait(30);
    }
    QTest::mouseRelease(slider, Qt::LeftButton, {}, end);
    return true;
}

} // namespace gui
