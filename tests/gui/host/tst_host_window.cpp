// The GUI program's window offscreen: its caption and translation follow the configured
// language, its width is fixed, it has no maximise box, and the translation goes with the window.
#include "app/services/app_services.h"
#include "host/host_window.h"
#include "tests/support/fake_connectivity_watcher.h"
#include "tests/support/fake_tunnel_controller.h"
#include "tests/support/fake_tunnel_probe.h"
#include "tests/support/fake_url_opener.h"
#include "tests/support/memory_stores.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Services for a computer that has not agreed to the terms yet, so nothing asks the cloud.
std::unique_ptr<AppServices> offlineServices(const QString &dataDir, const QString &locale)
{
    AppServices::Parts parts;
    // Loopback addresses throughout, so a request made in spite of the fakes would stay on this
    // computer.
    parts.settings.cloudBaseUrl = QStringLiteral("https://127.0.0.1:9");
    parts.settings.webUrl = QStringLiteral("https://127.0.0.1:9");
    parts.settings.productDomain = QStringLiteral("127.0.0.1");
    parts.settings.dataDir = dataDir;
    parts.settings.locale = locale;
    parts.secureStore = std::make_unique<MemorySecureStore>();
    parts.preferences = std::make_unique<MemoryPreferencesStore>();
    parts.urlOpener = std::make_unique<FakeUrlOpener>();
    parts.tunnelProbe = std::make_unique<FakeTunnelProbe>();
    // A factory, not a single object: each call makes a new fake and hands its ownership to the
    // caller.
    parts.tunnelControllerFactory = [] { return std::make_unique<FakeTunnelController>(); };
    parts.connectivityWatcher = std::make_unique<FakeConnectivityWatcher>();
    parts.checkForUpdates = false;
    // A quit asked for through this callback does nothing, so it cannot end the test process in
    // the middle of a row.
    parts.quit = [](int) {};
    return std::make_unique<AppServices>(std::move(parts));
}

} // namespace

class HostWindowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void followsTheLanguage_data();
    void followsTheLanguage();
};

void HostWindowTest::followsTheLanguage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("thisComputer"); // what tr("本机") shows

    // VELMORA_VERSION has to be a string literal, since it is joined to " v" at compile time;
    // "1.2.3" would give the caption "velmora v1.2.3".
    const QString version = QStringLiteral(" v" VELMORA_VERSION);
    QTest::newRow("zh") << "zh_CN" << QStringLiteral("沃岚通-异地组网") + version << QStringLiteral("本机");
    QTest::newRow("en") << "en_US" << QStringLiteral("velmora") + version << QStringLiteral("This computer");
    // Korean shares the Latin caption with English, so the translated text is what tells the two
    // rows apart.
    QTest::newRow("ko") << "ko_KR" << QStringLiteral("velmora") + version << QStringLiteral("이 컴퓨터");
}

void HostWindowTest::followsTheLanguage()
{
    QFETCH(QString, locale);
    QFETCH(QString, caption);
    QFETCH(QString, thisComputer);

    QTemporaryDir data;
    QVERIFY(data.isValid());
    // Declared outside the block below, so the services outlive the window built on them; the data
    // directory, declared earlier still, outlives both.
    const std::unique_ptr<AppServices> services = offlineServices(data.path(), locale);
    {
        HostWindow window(*services);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window.root()));
        QCOMPARE(window.root().windowTitle(), caption);
        // Equal minimum and maximum are what fix the width; the third check shows that the window
        // really took it.
        QCOMPARE(window.root().minimumWidth(), VelmoraApp::kWindowWidth);
        QCOMPARE(window.root().maximumWidth(), VelmoraApp::kWindowWidth);
        QCOMPARE(window.root().width(), VelmoraApp::kWindowWidth);
        QVERIFY(!(window.root().windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(window.root().windowFlags() & Qt::WindowMinimizeButtonHint);
        QCOMPARE(QCoreApplication::translate("Velmora", "本机"), thisComputer);
    }
    // The translation leaves with the window.
    QCOMPARE(QCoreApplication::translate("Velmora", "本机"), QStringLiteral("本机"));
    // Disposed only after the window is gone, while the data directory still exists.
    services->dispose();
}

QTEST_MAIN(HostWindowTest)
#include "tst_host_window.moc"
