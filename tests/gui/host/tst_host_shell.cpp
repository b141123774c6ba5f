// The program's life around its window, offscreen: closing hides it and explains once, the tray
// brings it back, Quit stops a running tunnel before the program ends (and does not wait when
// there is none), the tray's picture follows the tunnel, and one program per data folder.
#include "app/base/velmora_localizations.h"
#include "app/services/app_services.h"
#include "app/session/account_watch.h"
#include "app/session/session.h"
#include "app/tunnel/tunnel_keys.h"
#include "host/host_shell.h"
#include "host/host_tray.h"
#include "host/host_window.h"
#include "host/single_instance.h"
#include "host/tray_icon.h"
#include "host/tray_texts.h"
#include "tests/gui/access/access_gui_fixture.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_connectivity_watcher.h"
#include "tests/support/fake_tunnel_controller.h"
#include "tests/support/fake_tunnel_probe.h"
#include "tests/support/fake_url_opener.h"
#include "tests/support/memory_stores.h"
#include "tests/support/task_capture.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

namespace {

// Records what the shell asks of the notification area.
class RecordingTray final : public HostTray {
public:
    explicit RecordingTray(bool available) : m_available(available) {}

    bool isAvailable() const override { return m_available; }
    void setIcon(const QIcon &icon) override { this->icon = icon; }
    void setToolTip(const QString &tip) override { this->tip = tip; }
    void setMenuTexts(const QString &show, const QString &quit) override
    {
        showText = show;
        quitText = quit;
    }
    void show() override { shown = true; }
    void showBalloon(const QString &title, const QString &text) override { balloons.append(title + u'|' + text); }

    void clickIcon() { Q_EMIT restoreRequested(); }
    void chooseQuit() { Q_EMIT quitRequested(); }

    QIcon icon;
    QString tip, showText, quitText;
    bool shown = false;
    QStringList balloons;

private:
    bool m_available;
};

// A client that has not agreed to the terms yet (nothing asks the cloud), with a scripted tunnel
// controller and a clock the test drives.
struct Client {
    explicit Client(const QString &locale = QStringLiteral("zh_CN"))
    {
        AppServices::Parts parts;
        parts.settings.cloudBaseUrl = QStringLiteral("https://127.0.0.1:9");
        parts.settings.webUrl = QStringLiteral("https://127.0.0.1:9");
        parts.settings.productDomain = QStringLiteral("127.0.0.1");
        parts.settings.dataDir = data.path();
        parts.settings.locale = locale;
        parts.secureStore = std::make_unique<MemorySecureStore>();
        parts.preferences = std::make_unique<MemoryPreferencesStore>();
        parts.urlOpener = std::make_unique<FakeUrlOpener>();
        parts.tunnelProbe = std::make_unique<FakeTunnelProbe>();
        auto fakeClock = std::make_unique<FakeClock>();
        clock = fakeClock.get();
        parts.clock = std::move(fakeClock);
        slot = std::make_unique<FakeTunnelControllerSlot>(clock);
        parts.tunnelControllerFactory = slot->factory();
        parts.connectivityWatcher = std::make_unique<FakeConnectivityWatcher>();
        parts.checkForUpdates = false;
        parts.quit = [](int) {};
        services = std::make_unique<AppServices>(std::move(parts));
    }
    ~Client() { services->dispose(); }

    QTemporaryDir data;
    FakeClock *clock = nullptr;
    std::unique_ptr<FakeTunnelControllerSlot> slot;
    std::unique_ptr<AppServices> services;
};

} // namespace

class HostShellTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void closeHidesAndExplainsOnce_data();
    void closeHidesAndExplainsOnce();
    void ctrlQQuitsFromTheWindow_data();
    void ctrlQQuitsFromTheWindow();
    void withoutTrayCloseMinimises();
    void trayRestoresTheWindow();
    void trayTexts_data();
    void trayTexts();
    void quitStopsTheTunnelFirst_data();
    void quitStopsTheTunnelFirst();
    void trayPictureFollowsTheTunnel_data();
    void trayPictureFollowsTheTunnel();
    void shellShowsTheTunnelState();
    void hiddenWindowHearsOfTheTunnel_data();
    void hiddenWindowHearsOfTheTunnel();
    void trayInKorean();
    void hiddenWindowHearsTheAccessMoved();
    void oneProgramPerDataFolder();
};

void HostShellTest::closeHidesAndExplainsOnce_data()
{
    QTest::addColumn<QString>("stage");
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<bool>("staysUp"); // the balloon says the connection stays up
    QTest::newRow("connected, zh") << "connected" << true << true;
    QTest::newRow("connected, en") << "connected" << false << true;
    QTest::newRow("not connected, zh") << "disconnected" << true << false;
    QTest::newRow("not connected, en") << "disconnected" << false << false;
}

void HostShellTest::closeHidesAndExplainsOnce()
{
    QFETCH(QString, stage);
    QFETCH(bool, chinese);
    QFETCH(bool, staysUp);
    Client client(chinese ? QStringLiteral("zh_CN") : QStringLiteral("en_US"));
    client.slot->controller->stageText = stage;
    AWAIT_TASK(client.services->syncedTunnelService());
    HostWindow window(*client.services);
    RecordingTray tray(true);
    int exits = 0;
    HostShell shell(*client.services, window.root(), tray, chinese, [&](int) { ++exits; });
    QVERIFY(tray.shown);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window.root()));

    const TrayTexts texts = TrayTexts::forLanguage(chinese);
    const QString text = staysUp ? texts.balloonText : texts.balloonTextIdle;
    // Both name the window's own way to quit; only one with a connection says it stays up.
    QVERIFY(text.contains(QLatin1String("Ctrl+Q")));
    QCOMPARE(text.contains(chinese ? QStringLiteral("连接保持不变") : QStringLiteral("The connection stays up")),
             staysUp);
    for (int close = 1; close <= 2; ++close) {
        window.root().close();
        QVERIFY2(!window.root().isVisible(), qPrintable(QString::number(close)));
        QCOMPARE(tray.balloons, QStringList{texts.balloonTitle + u'|' + text});
        tray.clickIcon();
        QVERIFY(window.root().isVisible());
    }
    QCOMPARE(exits, 0); // closing never ends the program
}

void HostShellTest::ctrlQQuitsFromTheWindow_data()
{
    QTest::addColumn<bool>("withTray");
    QTest::newRow("with a tray") << true;
    QTest::newRow("without a tray") << false;
}

void HostShellTest::ctrlQQuitsFromTheWindow()
{
    QFETCH(bool, withTray);
    Client client;
    HostWindow window(*client.services);
    RecordingTray tray(withTray);
    std::optional<int> exitCode;
    HostShell shell(*client.services, window.root(), tray, true, [&](int code) { exitCode = code; });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window.root()));
    window.root().activateWindow();
    QTRY_VERIFY(window.root().isActiveWindow());
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window.root(), Qt::Key_Q,
                    Qt::ControlModifier);
    QTRY_COMPARE(exitCode, std::optional<int>(0));
    QVERIFY(shell.quitting());
}

void HostShellTest::withoutTrayCloseMinimises()
{
    Client client;
    HostWindow window(*client.services);
    RecordingTray tray(false);
    HostShell shell(*client.services, window.root(), tray, false, [](int) {});
    QVERIFY(!tray.shown);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window.root()));

    window.root().close();
    QVERIFY(window.root().isVisible());
    QVERIFY(window.root().isMinimized());
    QVERIFY(tray.balloons.isEmpty());
}

void HostShellTest::trayRestoresTheWindow()
{
    Client client;
    HostWindow window(*client.services);
    RecordingTray tray(true);
    HostShell shell(*client.services, window.root(), tray, false, [](int) {});
    window.show();
    window.root().showMinimized();
    tray.clickIcon();
    QVERIFY(window.root().isVisible());
    QVERIFY(!window.root().isMinimized());
    window.root().hide();
    tray.clickIcon();
    QVERIFY(window.root().isVisible());
}

void HostShellTest::trayTexts_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<QString>("show");
    QTest::addColumn<QString>("quit");
    QTest::addColumn<QString>("balloonTitle");

    const QString zhTip = QStringLiteral("沃岚通-异地组网");
    QTest::newRow("zh") << "zh_CN" << zhTip << QStringLiteral("显示沃岚通-异地组网(&S)")
                        << QStringLiteral("退出沃岚通-异地组网(&Q)") << QStringLiteral("沃岚通-异地组网仍在后台运行");
    QTest::newRow("en") << "en_US"
                        << "velmora"
                        << "&Show velmora"
                        << "&Quit velmora"
                        << "velmora is still running in the background";
    // Every UI that is not Chinese gets the other form.
    QTest::newRow("ko") << "ko_KR"
                        << "velmora"
                        << "&Show velmora"
                        << "&Quit velmora"
                        << "velmora is still running in the background";
}

void HostShellTest::trayTexts()
{
    QFETCH(QString, locale);
    QFETCH(QString, tip);
    QFETCH(QString, show);
    QFETCH(QString, quit);
    QFETCH(QString, balloonTitle);

    Client client(locale);
    HostWindow window(*client.services);
    RecordingTray tray(true);
    const bool chinese = locale.startsWith(QLatin1String("zh"));
    HostShell shell(*client.services, window.root(), tray, chinese, [](int) {});
    QCOMPARE(tray.tip, tip);
    QVERIFY(!tray.tip.contains(QLatin1String(VELMORA_VERSION))); // the tip has no version
    QCOMPARE(tray.showText, show);
    QCOMPARE(tray.quitText, quit);
    QCOMPARE(shell.texts().balloonTitle, balloonTitle);
    QVERIFY(shell.texts().balloonTitle.size() <= 64);
    QVERIFY(shell.texts().balloonText.size() <= 256);
    QVERIFY(shell.texts().balloonTextIdle.size() <= 256);
}

void HostShellTest::quitStopsTheTunnelFirst_data()
{
    QTest::addColumn<QString>("stage");         // what the tunnel controller reports
    QTest::addColumn<int>("failingReads");      // stage reads that fail (no tunnel service)
    QTest::addColumn<bool>("hangs");            // the controller never answers
    QTest::addColumn<int>("stopsBeforeExit");   // stop requests made before the program ended
    QTest::addColumn<int>("latestExitSeconds"); // on the test's clock

    QTest::newRow("running tunnel") << "connected" << 0 << false << 1 << 1;
    QTest::newRow("tunnel already down") << "disconnected" << 0 << false << 0 << 0;
    QTest::newRow("no tunnel service") << "connected" << 1 << false << 0 << 0;
    QTest::newRow("service that never answers") << "connected" << 0 << true << 0 << 10;
}

void HostShellTest::quitStopsTheTunnelFirst()
{
    QFETCH(QString, stage);
    QFETCH(int, failingReads);
    QFETCH(bool, hangs);
    QFETCH(int, stopsBeforeExit);
    QFETCH(int, latestExitSeconds);

    Client client;
    FakeTunnelController *controller = client.slot->controller;
    controller->stageText = stage;
    HostWindow window(*client.services);
    RecordingTray tray(true);
    std::optional<int> exitCode;
    int stopsAtExit = -1;
    QDateTime exitAt;
    HostShell shell(*client.services, window.root(), tray, true, [&](int code) {
        exitCode = code;
        stopsAtExit = controller->count(QStringLiteral("stopVpn"));
        exitAt = client.clock->now();
    });
    window.show();
    // Let the service adopt the running tunnel first, as it does at start.
    AWAIT_TASK(client.services->syncedTunnelService());
    controller->failStageReads = failingReads;
    if (hangs)
        controller->stageDelay = std::chrono::hours(1);
    const QDateTime quitAt = client.clock->now();

    tray.chooseQuit();
    tray.chooseQuit(); // a second Quit while stopping changes nothing
    // Time moves only when nothing is left to do without it.
    for (int step = 0; step < 200 && !exitCode; ++step) {
        for (int round = 0; round < 20 && !exitCode; ++round)
            QCoreApplication::processEvents();
        if (!exitCode)
            client.clock->advance(std::chrono::milliseconds(100));
    }
    QCOMPARE(exitCode, std::optional<int>(0));
    QCOMPARE(stopsAtExit, stopsBeforeExit);
    const qint64 waitedMs = quitAt.msecsTo(exitAt);
    QVERIFY2(waitedMs <= latestExitSeconds * 1000, qPrintable(QString::number(waitedMs)));
    if (hangs)
        QVERIFY2(waitedMs >= 10000, qPrintable(QString::number(waitedMs))); // it gave the service its time
    QVERIFY(shell.quitting());
    // The hung service answers after all, so the stop left running past the exit finishes too.
    controller->stageDelay = {};
    for (int round = 0; round < 50; ++round) {
        client.clock->advance(std::chrono::hours(1));
        QCoreApplication::processEvents();
    }
}

void HostShellTest::trayPictureFollowsTheTunnel_data()
{
    QTest::addColumn<TunnelStatus>("status");
    QTest::addColumn<QColor>("dot");
    QTest::newRow("connected") << TunnelStatus::connected << QColor(0x22, 0xC5, 0x5E);
    QTest::newRow("connecting") << TunnelStatus::connecting << QColor(0xF5, 0x9E, 0x0B);
    QTest::newRow("disconnecting") << TunnelStatus::disconnecting << QColor(0xF5, 0x9E, 0x0B);
    QTest::newRow("disconnected") << TunnelStatus::disconnected << QColor(0x9C, 0xA3, 0xAF);
    QTest::newRow("error") << TunnelStatus::error << QColor(0xEF, 0x44, 0x44);
}

void HostShellTest::trayPictureFollowsTheTunnel()
{
    QFETCH(TunnelStatus, status);
    QFETCH(QColor, dot);

    // The dot sits in the lower right quarter of every size.
    const QIcon icon = trayIconFor(status);
    for (const int size : {16, 32, 64}) {
        const QImage image = icon.pixmap(size, size).toImage();
        QCOMPARE(image.width(), size);
        QCOMPARE(QColor(image.pixel(size * 3 / 4, size * 3 / 4)).rgb(), dot.rgb());
        // The rest is the program's icon: its blue, not the dot.
        QVERIFY(QColor(image.pixel(size / 4, size / 2)).rgb() != dot.rgb());
    }
}

void HostShellTest::shellShowsTheTunnelState()
{
    Client client;
    HostWindow window(*client.services);
    RecordingTray tray(true);
    HostShell shell(*client.services, window.root(), tray, true, [](int) {});
    const auto dotOf = [&] { return QColor(tray.icon.pixmap(32, 32).toImage().pixel(24, 24)).rgb(); };
    TunnelService *tunnel = AWAIT_TASK(client.services->syncedTunnelService());
    QCOMPARE(tunnel->status(), TunnelStatus::disconnected);
    QCOMPARE(dotOf(), trayDotColor(TunnelStatus::disconnected).rgb());

    // A tunnel found running is adopted: the picture turns green.
    client.slot->controller->stageText = QStringLiteral("connected");
    AWAIT_TASK(tunnel->syncFromNative());
    QCOMPARE(tunnel->status(), TunnelStatus::connected);
    QCOMPARE(dotOf(), trayDotColor(TunnelStatus::connected).rgb());
}

// A Korean UI gets a Korean tray (it used to get the English one): the menu, the note on closing
// and what a hidden window is told, each without a Chinese or English sentence left in it.
void HostShellTest::trayInKorean()
{
    Client client(QStringLiteral("ko_KR"));
    TunnelService *tunnel = AWAIT_TASK(client.services->syncedTunnelService());
    HostWindow window(*client.services);
    RecordingTray tray(true);
    HostShell shell(*client.services, window.root(), tray,
                    TrayTexts::of(VelmoraLocalizations::forSettings(client.services->settings())), [](int) {});
    static const QRegularExpression hangul(QStringLiteral("[\\x{ac00}-\\x{d7af}]"));
    static const QRegularExpression han(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
    static const QRegularExpression english(QStringLiteral("\\b(the|to|and|is|was)\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    const TrayTexts &texts = shell.texts();
    for (const QString &text : {texts.show, texts.quit, texts.balloonTitle, texts.balloonText, texts.balloonTextIdle,
                                texts.tunnelConnected, texts.tunnelLost}) {
        QVERIFY2(text.contains(hangul) && !text.contains(han) && !text.contains(english), qPrintable(text));
    }
    QCOMPARE(tray.showText, QStringLiteral("velmora 표시(&S)"));
    QCOMPARE(tray.quitText, QStringLiteral("velmora 종료(&Q)"));

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window.root()));
    window.root().close();
    QCOMPARE(tray.balloons, QStringList{texts.balloonTitle + u'|' + texts.balloonTextIdle});
    tray.balloons.clear();
    client.slot->controller->stageText = QStringLiteral("connected");
    AWAIT_TASK(tunnel->syncFromNative());
    QCOMPARE(tray.balloons, QStringList{texts.tip + QStringLiteral("|조직 네트워크에 연결되었습니다")});
    client.slot->controller->stageText = QStringLiteral("disconnected");
    client.clock->advance(std::chrono::seconds(6));
    QTRY_COMPARE(tray.balloons.size(), 2);
    QCOMPARE(tray.balloons.last(), texts.tip + QStringLiteral("|조직 네트워크와의 연결이 끊어졌습니다"));
}

void HostShellTest::hiddenWindowHearsOfTheTunnel_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::newRow("zh") << true;
    QTest::newRow("en") << false;
}

// With the window in the tray, a tunnel that comes up and one that goes down unasked are told in
// the desktop's notifications; with the window shown they are not.
void HostShellTest::hiddenWindowHearsOfTheTunnel()
{
    QFETCH(bool, chinese);
    Client client(chinese ? QStringLiteral("zh_CN") : QStringLiteral("en_US"));
    TunnelService *tunnel = AWAIT_TASK(client.services->syncedTunnelService());
    HostWindow window(*client.services);
    RecordingTray tray(true);
    HostShell shell(*client.services, window.root(), tray, chinese, [](int) {});
    const TrayTexts texts = TrayTexts::forLanguage(chinese);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window.root()));

    // Shown: the window says it itself.
    client.slot->controller->stageText = QStringLiteral("connected");
    AWAIT_TASK(tunnel->syncFromNative());
    QCOMPARE(tunnel->status(), TunnelStatus::connected);
    // The tunnel goes down on its own: the next check finds it.
    client.slot->controller->stageText = QStringLiteral("disconnected");
    client.clock->advance(std::chrono::seconds(6));
    QTRY_COMPARE(tunnel->status(), TunnelStatus::disconnected);
    QVERIFY2(tray.balloons.isEmpty(), qPrintable(tray.balloons.join(u'\n')));

    window.root().close();
    QVERIFY(!window.root().isVisible());
    tray.balloons.clear(); // the one that says the program runs on
    client.slot->controller->stageText = QStringLiteral("connected");
    AWAIT_TASK(tunnel->syncFromNative());
    QCOMPARE(tunnel->status(), TunnelStatus::connected);
    QCOMPARE(tray.balloons, QStringList{texts.tip + u'|' + texts.tunnelConnected});
    client.slot->controller->stageText = QStringLiteral("disconnected");
    client.clock->advance(std::chrono::seconds(6));
    QTRY_COMPARE(tunnel->status(), TunnelStatus::disconnected);
    QCOMPARE(tray.balloons,
             (QStringList{texts.tip + u'|' + texts.tunnelConnected, texts.tip + u'|' + texts.tunnelLost}));
}

// With the window in the tray, the account watch finds that the employee's access moved to another
// computer and ends the tunnel: the notification says why it went.
void HostShellTest::hiddenWindowHearsTheAccessMoved()
{
    access_gui::Gui gui;
    QVERIFY(gui.start(true));
    AWAIT_TASK(gui.services->tunnelKeys().forAccount(gui.state().contextKey()));
    HostWindow window(*gui.services);
    RecordingTray tray(true);
    HostShell shell(*gui.services, window.root(), tray, true, [](int) {});
    const TrayTexts texts = TrayTexts::forLanguage(true);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window.root()));
    window.root().close();
    QVERIFY(!window.root().isVisible());
    tray.balloons.clear();

    auto up = capture(gui.tunnel().connect(access_gui::storedConf(), QStringLiteral("张三")));
    QVERIFY(gui.runUntil([&] { return up->finished; }));
    QCOMPARE(gui.tunnel().status(), TunnelStatus::connected);
    QCOMPARE(tray.balloons, QStringList{texts.tip + u'|' + texts.tunnelConnected});

    gui.cloud.on(cloud::path::check, [](const FakeApiServer::Request &r) {
        if (r.queryValue(QStringLiteral("public_key")))
            return FakeApiServer::error(409, QStringLiteral("另一台电脑"), QStringLiteral("key_replaced"));
        return FakeApiServer::json(QJsonObject{});
    });
    gui.services->accountWatch().onForeground();
    QVERIFY(gui.runUntil([&] { return gui.tunnel().status() == TunnelStatus::disconnected; }));
    QCOMPARE(
        tray.balloons,
        (QStringList{texts.tip + u'|' + texts.tunnelConnected,
                     texts.tip + u'|' +
                         QStringLiteral("您的账号已在另一台电脑上登录，接入已转移到那台电脑，本机的连接已断开。")}));

    // A stop the person asks for is not told.
    auto again = capture(gui.tunnel().connect(access_gui::storedConf(), QStringLiteral("张三")));
    QVERIFY(gui.runUntil([&] { return again->finished; }));
    gui.state().clearAccessMoved();
    tray.balloons.clear();
    auto down = capture(gui.tunnel().disconnect());
    QVERIFY(gui.runUntil([&] { return down->finished; }));
    QCOMPARE(tray.balloons, QStringList{});
}

void HostShellTest::oneProgramPerDataFolder()
{
    // The user's name is keyed on the home folder: this test's own, so that no other program of
    // this user on the machine hears it.
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    const auto restoreHome = qScopeGuard([&] { qputenv("HOME", oldHome); });
    QTemporaryDir data;
    QTemporaryDir other;
    auto first = std::make_unique<SingleInstance>(data.path());
    QVERIFY(first->claim(SingleInstance::Request::raise));
    QSignalSpy raised(first.get(), &SingleInstance::raiseRequested);
    QSignalSpy quits(first.get(), &SingleInstance::quitRequested);

    SingleInstance second(data.path());
    bool delivered = false;
    QVERIFY(!second.claim(SingleInstance::Request::raise, &delivered));
    QVERIFY(delivered);
    QTRY_COMPARE(raised.count(), 1);
    QCOMPARE(quits.count(), 0);

    SingleInstance third(data.path());
    QVERIFY(!third.claim(SingleInstance::Request::quit, &delivered));
    QVERIFY(delivered);
    QTRY_COMPARE(quits.count(), 1);
    QCOMPARE(raised.count(), 1);

    // Another data folder is another program.
    SingleInstance elsewhere(other.path());
    QVERIFY(elsewhere.claim(SingleInstance::Request::raise));
    QSignalSpy elsewhereQuits(&elsewhere, &SingleInstance::quitRequested);

    // velmora --quit finds the user's first program from any data folder (the demo's program
    // from the user's own shell), and the one of its own folder first.
    QTemporaryDir unused;
    QVERIFY(SingleInstance::tellRunning(unused.path(), SingleInstance::Request::quit));
    QTRY_COMPARE(quits.count(), 2);
    QVERIFY(SingleInstance::tellRunning(other.path(), SingleInstance::Request::quit));
    QTRY_COMPARE(elsewhereQuits.count(), 1);
    QCOMPARE(quits.count(), 2);
    QVERIFY(SingleInstance::heldElsewhere(data.path()));
    QVERIFY(!SingleInstance::heldElsewhere(unused.path()));

    // Once the running program has ended, the next start is the running one, and the user's
    // name is free again: nobody answers on it.
    first.reset();
    QVERIFY(!SingleInstance::tellRunning(unused.path(), SingleInstance::Request::quit));
    SingleInstance next(data.path());
    QVERIFY(next.claim(SingleInstance::Request::raise));
}

QTEST_MAIN(HostShellTest)
#include "tst_host_shell.moc"
