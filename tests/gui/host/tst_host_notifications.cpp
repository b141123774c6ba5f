// The tray's messages to a person whose window is hidden ("connected", "tunnel lost", "disconnected
// by the administrator") reach the desktop's notification service: under an X server of the
// test's own with a private session bus, a fake org.freedesktop.Notifications beside a
// StatusNotifierWatcher (tests/support/fake_notifications.py) receives each one as a Notify call.
// Without them, on a desktop with an XEmbed tray host (trayer), the same messages show as the
// icon's balloon. Qt settles once per process which tray it uses, so each desktop runs in a child
// process of this program; the test skips without Xvfb, trayer, dbus-daemon or python3-dbus.
#include "app/session/account_watch.h"
#include "app/tunnel/tunnel_keys.h"
#include "host/host_shell.h"
#include "host/host_window.h"
#include "host/system_tray.h"
#include "tests/gui/access/access_gui_fixture.h"
#include "tests/support/task_capture.h"
#include "tests/support/x_server.h"

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <string>
#include <sys/prctl.h>

namespace {

const char kChildMode[] = "VELMORA_NOTIFICATIONS_CHILD";
const char kChildLog[] = "VELMORA_NOTIFICATIONS_LOG";

const QString kConnected = QStringLiteral("已连接企业网络");
const QString kLost = QStringLiteral("与企业网络的连接已断开");
const QString kRevoked =
    QStringLiteral("当前终端已被管理员停用，已失去访问企业网络资源的权限，连接已断开。请联系企业管理员恢复。");

// A process of the test's own that ends with the test, a crash included.
void startOwned(QProcess &p, const QString &program, const QStringList &args, const QProcessEnvironment &env)
{
    p.setProcessEnvironment(env);
    p.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    p.start(program, args);
}

void stopOwned(QProcess &p)
{
    if (p.state() == QProcess::NotRunning)
        return;
    p.terminate();
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(5000);
    }
}

// The Notify calls the fake service logged, one JSON object a line.
QList<QJsonObject> notifications(const QString &log)
{
    QList<QJsonObject> out;
    QFile f(log);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (!line.trimmed().isEmpty())
            out.append(QJsonDocument::fromJson(line).object());
    }
    return out;
}

// The text of the balloon Qt's XEmbed icon shows, if one is shown.
QString shownBalloon()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qstrcmp(w->metaObject()->className(), "QBalloonTip") != 0 || !w->isVisible())
            continue;
        QStringList texts;
        for (QLabel *label : w->findChildren<QLabel *>())
            texts << label->text();
        return texts.join(u'|');
    }
    return {};
}

// The child: a signed-in employee's window closed to the tray, told of the tunnel three times.
// Says what went wrong on stderr and exits 1, else exits 0.
int runChild(const QByteArray &mode)
{
    const bool viaDbus = mode == "dbus";
    const QString log = qEnvironmentVariable(kChildLog);
    int failures = 0;
    const auto expect = [&](bool ok, const QString &what) {
        if (!ok) {
            qCritical("FAIL: %s", qPrintable(what));
            ++failures;
        }
        return ok;
    };
    // The message just shown went out: as a Notify call, or as the balloon.
    int sent = 0;
    const auto told = [&](const QString &text) {
        QDeadlineTimer deadline(20000);
        QString seen;
        while (!deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            if (viaDbus) {
                const QList<QJsonObject> calls = notifications(log);
                if (calls.size() > sent) {
                    seen = calls.at(sent).value(QStringLiteral("body")).toString();
                    ++sent;
                    return expect(seen == text, QStringLiteral("notified \"%1\", not \"%2\"").arg(seen, text));
                }
            } else if (shownBalloon().contains(text)) {
                return true;
            }
        }
        return expect(false, QStringLiteral("never told: %1 (balloon: %2)").arg(text, shownBalloon()));
    };

    access_gui::Gui gui;
    if (!expect(gui.start(true), QStringLiteral("the fixture did not start")))
        return 1;
    AWAIT_TASK(gui.services->tunnelKeys().forAccount(gui.state().contextKey()));
    HostWindow window(*gui.services);
    SystemTray tray;
    if (!expect(tray.isAvailable(), QStringLiteral("no tray on this desktop")))
        return 1;
    HostShell shell(*gui.services, window.root(), tray, true, [](int) {});
    window.show();
    if (!QTest::qWaitForWindowExposed(&window.root()))
        return expect(false, QStringLiteral("the window was not shown")), 1;
    window.root().close();
    told(shell.texts().balloonTextIdle);

    auto up = capture(gui.tunnel().connect(access_gui::storedConf(), QStringLiteral("张三")));
    gui.runUntil([&] { return up->finished; });
    expect(gui.tunnel().status() == TunnelStatus::connected, QStringLiteral("the tunnel did not come up"));
    told(kConnected);

    // It goes down on its own: the next check finds it.
    gui.ctl->stageText = QStringLiteral("disconnected");
    gui.runUntil([&] { return gui.tunnel().status() == TunnelStatus::disconnected; });
    told(kLost);

    // Up again, then the administrator disables this computer: the account check ends it.
    gui.ctl->stageText = QStringLiteral("connected");
    auto again = capture(gui.tunnel().connect(access_gui::storedConf(), QStringLiteral("张三")));
    gui.runUntil([&] { return again->finished; });
    told(kConnected);
    gui.cloud.on(cloud::path::check, [](const FakeApiServer::Request &) {
        return FakeApiServer::error(403, QStringLiteral("终端已停用"), QStringLiteral("device_suspended"));
    });
    gui.services->accountWatch().onForeground();
    gui.runUntil([&] { return gui.tunnel().status() == TunnelStatus::disconnected; });
    expect(gui.state().notices().accessRevoked().has_value(), QStringLiteral("no revocation noted"));
    told(kRevoked);
    return failures == 0 ? 0 : 1;
}

} // namespace

class HostNotificationsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void desktop_data();
    void desktop();

private:
    QString m_python;
    QString m_dbusDaemon;
    QString m_trayer;
};

void HostNotificationsTest::initTestCase()
{
    m_dbusDaemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    m_trayer = QStandardPaths::findExecutable(QStringLiteral("trayer"));
    m_python = QStringLiteral("/usr/bin/python3");
    QProcess probe;
    probe.start(m_python, {QStringLiteral("-c"), QStringLiteral("import dbus, gi")});
    const bool hasPythonDbus = probe.waitForFinished(30000) && probe.exitCode() == 0;
    if (m_dbusDaemon.isEmpty() || m_trayer.isEmpty() || !hasPythonDbus)
        QSKIP("dbus-daemon, trayer and python3-dbus with python3-gi are needed (scripts/setup installs them)");
}

void HostNotificationsTest::desktop_data()
{
    QTest::addColumn<bool>("notificationService");
    QTest::newRow("notification service") << true;
    QTest::newRow("XEmbed tray, no service") << false;
}

void HostNotificationsTest::desktop()
{
    QFETCH(bool, notificationService);
    XServer server;
    if (server.missing())
        QSKIP("Xvfb is needed (scripts/setup installs it)");
    QVERIFY2(!server.display().isEmpty(), qPrintable(server.error()));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), server.display());

    // A session bus of the test's own: nothing of the machine's desktop answers on it.
    QProcess bus;
    startOwned(bus, m_dbusDaemon,
               {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")}, env);
    const auto stopBus = qScopeGuard([&] { stopOwned(bus); });
    QTRY_VERIFY_WITH_TIMEOUT(bus.canReadLine() || bus.state() == QProcess::NotRunning, 20000);
    const QString address = QString::fromUtf8(bus.readLine()).trimmed();
    QVERIFY2(address.startsWith(u"unix:"), qPrintable(address + QString::fromUtf8(bus.readAllStandardError())));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);

    const QString log = dir.filePath(QStringLiteral("notifications.jsonl"));
    QProcess service;
    QProcess trayHost;
    const auto stopHelpers = qScopeGuard([&] {
        stopOwned(service);
        stopOwned(trayHost);
    });
    if (notificationService) {
        startOwned(service, m_python,
                   {QStringLiteral(VELMORA_SOURCE_DIR "/tests/support/fake_notifications.py"),
                    QStringLiteral("--watcher"), QStringLiteral("--log"), log},
                   env);
        QTRY_VERIFY_WITH_TIMEOUT(service.canReadLine() || service.state() == QProcess::NotRunning, 20000);
        QCOMPARE(QString::fromUtf8(service.readLine()).trimmed(), QStringLiteral("ready"));
    } else {
        startOwned(trayHost, m_trayer,
                   {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"), QStringLiteral("right"),
                    QStringLiteral("--widthtype"), QStringLiteral("pixel"), QStringLiteral("--width"),
                    QStringLiteral("120"), QStringLiteral("--height"), QStringLiteral("32"),
                    QStringLiteral("--SetDockType"), QStringLiteral("true")},
                   env);
        QVERIFY(trayHost.waitForStarted(10000));
    }

    QProcess child;
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QString::fromLatin1(kChildMode),
               notificationService ? QStringLiteral("dbus") : QStringLiteral("balloon"));
    env.insert(QString::fromLatin1(kChildLog), log);
    env.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
    child.setProcessChannelMode(QProcess::MergedChannels);
    startOwned(child, QCoreApplication::applicationFilePath(), {}, env);
    const bool ended = child.waitForFinished(240000);
    const QString output = QString::fromUtf8(child.readAll());
    QVERIFY2(ended, qPrintable(output.right(4000)));
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(output.right(4000)));

    const QList<QJsonObject> calls = notifications(log);
    if (notificationService) {
        QStringList bodies;
        for (const QJsonObject &call : calls)
            bodies << call.value(QStringLiteral("body")).toString();
        QCOMPARE(bodies.mid(1), (QStringList{kConnected, kLost, kConnected, kRevoked}));
        for (const QJsonObject &call : calls)
            QVERIFY(!call.value(QStringLiteral("summary")).toString().isEmpty());
    } else {
        QVERIFY2(calls.isEmpty(), "nothing listens for notifications here");
    }
}

int main(int argc, char **argv)
{
    const QByteArray mode = qgetenv(kChildMode);
    if (!mode.isEmpty()) {
        QApplication app(argc, argv);
        return runChild(mode);
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    HostNotificationsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_host_notifications.moc"
