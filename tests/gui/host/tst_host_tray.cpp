// The real tray under Xvfb with a tray host (trayer): the icon is embedded, its menu has Show, a
// separator and Quit with the texts of the language, a click on the icon brings the hidden window
// back, twenty real right-clicks open the menu whatever the window does; PNGs of the signed-in window, the tray menu
// and the desktop with the icon. The program starts its own X server and tray host (and stops them); without Xvfb or
// trayer it skips. The window program started from the login entry comes up in the tray alone.
#include "app/base/login_start.h"
#include "host/host_shell.h"
#include "host/host_window.h"
#include "host/system_tray.h"
#include "tests/support/gui_session.h"
#include "tests/support/x_server.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <string>

namespace {

// An X server and a tray host of the test's own, gone with the test (also when it crashes).
class TrayDesktop {
public:
    TrayDesktop() : m_server(kScreen)
    {
        const QString trayer = QStandardPaths::findExecutable(QStringLiteral("trayer"));
        if (m_server.missing() || trayer.isEmpty()) {
            missing = QStringLiteral("Xvfb and trayer are needed (scripts/setup installs them)");
            return;
        }
        if (m_server.display().isEmpty()) {
            broken = m_server.error();
            return;
        }
        display = m_server.display();
        qputenv("DISPLAY", display.toLatin1());
        qputenv("QT_QPA_PLATFORM", "xcb");
        m_trayHost = testproc::spawn({trayer.toStdString(), "--edge", "top", "--align", "right", "--widthtype", "pixel",
                                      "--width", std::to_string(kPanel.width()), "--height",
                                      std::to_string(kPanel.height()), "--SetDockType", "true"});
    }

    ~TrayDesktop() { testproc::stop(m_trayHost); }

    // The screen, and the tray host's panel at its top right edge.
    static constexpr QSize kScreen{1024, 768};
    static constexpr QRect kPanel{kScreen.width() - 120, 0, 120, 32};

    // The tray host has taken the icon in: its window lies in the panel. Until then the icon's
    // window is a bare one at the screen's corner, and a click there reaches nothing.
    static bool embeds(const QSystemTrayIcon &icon) { return kPanel.contains(icon.geometry()); }

    QString display;
    QString missing; // a tool is missing: the test skips
    QString broken;  // the X server did not come up: the test fails

private:
    XServer m_server;
    pid_t m_trayHost = -1;
};

TrayDesktop *desktop = nullptr;

} // namespace

class HostTrayTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void trayOfTheSignedInWindow_data();
    void trayOfTheSignedInWindow();
    void rightClickOpensTheMenuEveryTime();
    void startedAtLoginComesUpHidden();

private:
    DevcloudProcess m_cloud;
};

void HostTrayTest::initTestCase()
{
    if (!desktop->broken.isEmpty())
        QFAIL(qPrintable(desktop->broken));
    if (!desktop->missing.isEmpty())
        QSKIP(qPrintable(desktop->missing));
    QVERIFY(QGuiApplication::platformName() == QLatin1String("xcb"));
    QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), 10000);
    QVERIFY2(m_cloud.start(), qPrintable(m_cloud.errorText()));
}

void HostTrayTest::trayOfTheSignedInWindow_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("show");
    QTest::addColumn<QString>("quit");
    QTest::newRow("zh") << "zh_CN" << QStringLiteral("显示沃岚通-异地组网(&S)")
                        << QStringLiteral("退出沃岚通-异地组网(&Q)");
    QTest::newRow("en") << "en_US"
                        << "&Show velmora"
                        << "&Quit velmora";
}

void HostTrayTest::trayOfTheSignedInWindow()
{
    QFETCH(QString, locale);
    QFETCH(QString, show);
    QFETCH(QString, quit);

    gui::Session session(m_cloud, locale, {}, true);
    QVERIFY(session.signIn(m_cloud, QStringLiteral("admin@velmora.demo")));
    HostWindow window(*session.services);
    SystemTray tray;
    int exits = 0;
    HostShell shell(*session.services, window.root(), tray, locale.startsWith(QLatin1String("zh")),
                    [&](int) { ++exits; });
    QVERIFY(shell.trayShown());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window.root()));
    QTRY_COMPARE_WITH_TIMEOUT(window.root().rootState(), QStringLiteral("home"), gui::kWaitMs);

    // The menu: Show, a separator, Quit.
    const QList<QAction *> actions = tray.menu().actions();
    QCOMPARE(actions.size(), 3);
    QCOMPARE(actions.at(0)->text(), show);
    QVERIFY(actions.at(1)->isSeparator());
    QCOMPARE(actions.at(2)->text(), quit);

    // The tray host has embedded the icon.
    QSystemTrayIcon *icon = &tray.icon();
    QTRY_VERIFY2_WITH_TIMEOUT(TrayDesktop::embeds(*icon), "the tray host did not embed the icon", 10000);
    QTest::qWait(300); // let the signed-in home finish drawing its cards
    gui::savePng(&window.root(), QStringLiteral("host_window_signed_in_") + locale.left(2));

    tray.menu().popup(icon->geometry().bottomLeft());
    QTRY_VERIFY(tray.menu().isVisible());
    gui::savePng(&tray.menu(), QStringLiteral("host_tray_menu_") + locale.left(2));
    if (const QString dir = qEnvironmentVariable("VELMORA_TEST_ARTIFACTS"); !dir.isEmpty())
        QGuiApplication::primaryScreen()->grabWindow(0).save(dir + QStringLiteral("/host_tray_desktop_") +
                                                             locale.left(2) + QStringLiteral(".png"));
    tray.menu().hide();

    // Closing hides the window; a real click on the icon brings it back.
    window.root().close();
    QVERIFY(!window.root().isVisible());
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (!xdotool.isEmpty()) {
        const QPoint at = icon->geometry().center();
        QCOMPARE(QProcess::execute(xdotool, {QStringLiteral("mousemove"), QString::number(at.x()),
                                             QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")}),
                 0);
        QTRY_VERIFY_WITH_TIMEOUT(window.root().isVisible(), 10000);
    }
    QCOMPARE(exits, 0);
}

// Twenty real right-clicks on the embedded icon, as a person makes them: with the window shown,
// hidden to the tray, and behind a window-modal file dialog; each one opens the menu, and Escape
// closes it.
void HostTrayTest::rightClickOpensTheMenuEveryTime()
{
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xdotool.isEmpty())
        QSKIP("xdotool is needed (scripts/setup installs it)");
    gui::Session session(m_cloud, QStringLiteral("en_US"), {}, true);
    HostWindow window(*session.services);
    SystemTray tray;
    int exits = 0;
    HostShell shell(*session.services, window.root(), tray, false, [&](int) { ++exits; });
    QVERIFY(shell.trayShown());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window.root()));
    QSystemTrayIcon *icon = &tray.icon();
    QTRY_VERIFY2_WITH_TIMEOUT(TrayDesktop::embeds(*icon), "the tray host did not embed the icon", 10000);
    const auto xdo = [&](const QStringList &args) { return QProcess::execute(xdotool, args); };

    std::unique_ptr<QFileDialog> dialog;
    for (int click = 0; click < 20; ++click) {
        const QString round = QStringLiteral("click %1").arg(click + 1);
        switch (click % 4) {
        case 0: // shown
            shell.restore();
            QTRY_VERIFY(window.root().isVisible());
            break;
        case 1: // hidden to the tray
            window.root().close();
            QTRY_VERIFY(!window.root().isVisible());
            break;
        case 2: // a file dialog over the shown window, modal to it as the program's export dialog is
            shell.restore();
            dialog = std::make_unique<QFileDialog>(&window.root(), QStringLiteral("Save"));
            dialog->setOption(QFileDialog::DontUseNativeDialog);
            dialog->setAcceptMode(QFileDialog::AcceptSave);
            dialog->setWindowModality(Qt::WindowModal);
            dialog->show();
            QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
            break;
        case 3: // the dialog gone again
            dialog.reset();
            break;
        }
        const QPoint at = icon->geometry().center();
        QCOMPARE(xdo({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                      QStringLiteral("click"), QStringLiteral("3")}),
                 0);
        QTRY_VERIFY2_WITH_TIMEOUT(tray.menu().isVisible(), qPrintable(round), 5000);
        QCOMPARE(xdo({QStringLiteral("key"), QStringLiteral("Escape")}), 0);
        QTRY_VERIFY2_WITH_TIMEOUT(!tray.menu().isVisible(), qPrintable(round), 5000);
    }
    dialog.reset();
    QCOMPARE(exits, 0);
}

// The window program run from the login entry the switch writes, as the desktop runs it: with a
// stored session it comes up in the tray alone, and --quit ends it.
void HostTrayTest::startedAtLoginComesUpHidden()
{
    QTemporaryDir config;
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    const auto restoreConfig = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", oldConfig); });
    gui::Session session(m_cloud, QStringLiteral("en_US"), {}, true);
    QVERIFY(session.signIn(m_cloud, QStringLiteral("admin@velmora.demo")));

    const auto start = createPlatformLoginStart(QStringLiteral(VELMORA_BINARY_DIR "/host/velmora"));
    QVERIFY(start->setEnabled(true));
    QFile entry(config.filePath(QStringLiteral("autostart/velmora.desktop")));
    QVERIFY(entry.open(QIODevice::ReadOnly));
    QStringList command;
    for (const QByteArray &line : entry.readAll().split('\n')) {
        if (line.startsWith("Exec="))
            command = QString::fromUtf8(line.mid(5)).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }
    QCOMPARE(command, QStringList({QStringLiteral(VELMORA_BINARY_DIR "/host/velmora"), QStringLiteral("--autostart")}));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELMORA_DATA_DIR"), session.dataDir());
    env.insert(QStringLiteral("VELMORA_CLOUD_URL"), m_cloud.baseUrl());
    env.insert(QStringLiteral("VELMORA_WEB_URL"), m_cloud.baseUrl());
    env.insert(QStringLiteral("VELMORA_CA_FILE"), m_cloud.caFile());
    env.insert(QStringLiteral("VELMORA_LOCALE"), QStringLiteral("en_US"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("velmora.host.debug=true"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess velmora;
    velmora.setProcessEnvironment(env);
    velmora.setProcessChannelMode(QProcess::MergedChannels);
    QString log;
    connect(&velmora, &QProcess::readyRead, this, [&] { log += QString::fromUtf8(velmora.readAll()); });
    velmora.start(command.first(), command.mid(1));
    QVERIFY(velmora.waitForStarted());
    const auto stop = qScopeGuard([&] {
        if (velmora.state() != QProcess::NotRunning) {
            velmora.kill();
            velmora.waitForFinished();
        }
    });
    QTRY_VERIFY2_WITH_TIMEOUT(log.contains(QStringLiteral("signed in, the window stays hidden")), qPrintable(log),
                              60000);
    QVERIFY2(log.contains(QStringLiteral("started at login: hidden in the tray")), qPrintable(log));
    // The window was never drawn (the first frame's line), and no window of the program but the
    // tray's icon is mapped.
    QVERIFY2(!log.contains(QStringLiteral("first frame shown")), qPrintable(log));
    // The program's mapped windows larger than the tray host's panel (the icon inside it).
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    const auto windowsBeyondTheTray = [&] {
        QStringList found;
        QProcess search;
        search.start(xdotool, {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                               QString::number(velmora.processId()), QStringLiteral("--name"), QStringLiteral(".+")});
        search.waitForFinished();
        for (const QString &id : QString::fromUtf8(search.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            QProcess geometry;
            geometry.start(xdotool, {QStringLiteral("getwindowgeometry"), id});
            geometry.waitForFinished();
            static const QRegularExpression size(QStringLiteral("Geometry: (\\d+)x(\\d+)"));
            const auto m = size.match(QString::fromUtf8(geometry.readAll()));
            if (m.hasMatch() && (m.captured(1).toInt() > TrayDesktop::kPanel.width() ||
                                 m.captured(2).toInt() > TrayDesktop::kPanel.height()))
                found.append(id + QLatin1Char(' ') + m.captured(0));
        }
        return found;
    };
    if (!xdotool.isEmpty()) {
        const QStringList shown = windowsBeyondTheTray();
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join(QLatin1Char('|'))));
    }
    // A start by hand brings the window up: the check above sees a window when there is one.
    QProcess again;
    again.setProcessEnvironment(env);
    again.start(command.first(), QStringList());
    QVERIFY(again.waitForFinished(30000));
    QCOMPARE(again.exitCode(), 0);
    QTRY_VERIFY2_WITH_TIMEOUT(log.contains(QStringLiteral("first frame shown")), qPrintable(log), 30000);
    if (!xdotool.isEmpty())
        QTRY_VERIFY_WITH_TIMEOUT(!windowsBeyondTheTray().isEmpty(), 10000);

    QProcess quit;
    quit.setProcessEnvironment(env);
    quit.start(command.first(), {QStringLiteral("--quit")});
    QVERIFY(quit.waitForFinished(30000));
    QCOMPARE(quit.exitCode(), 0);
    QVERIFY2(velmora.waitForFinished(30000), qPrintable(log));
    QCOMPARE(velmora.exitCode(), 0);

    QVERIFY(start->setEnabled(false));
    QVERIFY(!entry.exists());
}

int main(int argc, char **argv)
{
    TrayDesktop tray;
    desktop = &tray;
    if (!tray.missing.isEmpty() || !tray.broken.isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    HostTrayTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_host_tray.moc"
