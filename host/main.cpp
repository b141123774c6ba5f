#include "app/base/client_log.h"
#include "app/base/settings.h"
#include "app/base/velmora_localizations.h"
#include "app/services/app_services.h"
#include "host/host_shell.h"
#include "host/host_window.h"
#include "host/platform_host.h"
#include "host/session_end.h"
#include "host/single_instance.h"
#include "host/system_tray.h"
#include "host/tray_icon.h"

#include <QApplication>
#include <QDateTime>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QTextStream>
#include <QTimer>

#include <cstring>
#include <exception>

Q_DECLARE_LOGGING_CATEGORY(lcHost)

namespace {

// Tells, once, when the window's first frame has been drawn (a developer line; bench/startup reads it).
class FirstFrameLog final : public QObject {
public:
    explicit FirstFrameLog(QWidget &window) : QObject(&window) { window.installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // After this paint has reached the screen.
            QTimer::singleShot(0, this, [] {
                qCDebug(lcHost, "first frame shown at %lld ms since the epoch", QDateTime::currentMSecsSinceEpoch());
            });
        }
        return false;
    }
};

bool asksForHelp(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return true;
    }
    return false;
}

// Usage, or why there can be no window, without a window system.
int withoutWindow(int argc, char **argv, bool help)
{
    QCoreApplication core(argc, argv);
    HostWindow::describeApplication();
    const VelmoraLocalizations localizations = VelmoraLocalizations::forSettings(Settings::fromEnvironment());
    const auto translate = [&](const QString &text) { return localizations.text(text); };
    if (!help) {
        QTextStream(stderr) << translate(QStringLiteral("无法创建窗口：没有可用的显示。")) << "\n";
        return 1;
    }
    QTextStream(stdout) << translate(QStringLiteral("用法：velmora [--verbose] [--quit]")) << "\n"
                        << "  --verbose  " << translate(QStringLiteral("输出开发者日志")) << "\n"
                        << "  --quit     " << translate(QStringLiteral("断开连接并退出正在运行的沃岚通")) << "\n";
    return 0;
}

} // namespace

// The GUI program: the Windows tunnel service when started as one; otherwise one window per user
// (a later start brings it to the front), with the tray, until Quit or the end of the session.
int main(int argc, char **argv)
{
    if (const auto code = platform_host::runBeforeQt())
        return *code;
    const bool help = asksForHelp(argc, argv);
    if (help || !platform_host::hasWindowSystem(argc, argv))
        return withoutWindow(argc, argv, help);

    QApplication app(argc, argv);
    HostWindow::describeApplication();

    const QStringList args = QCoreApplication::arguments().mid(1);
    const bool verbose = args.contains(QLatin1String("--verbose"));
    const bool quitRunning = args.contains(QLatin1String("--quit"));
    // The client's information lines go to its log file (for the support bundle), not the terminal.
    if (!verbose)
        QLoggingCategory::setFilterRules(QStringLiteral("velmora.*.debug=false"));
    client_log::install(Settings::fromEnvironment().dataDir, QStringLiteral("velmora"),
                        [verbose](QtMsgType type, const char *category) {
                            return verbose || type != QtInfoMsg || qstrncmp(category, "velmora", 7) != 0;
                        });

    AppServices services;
    const VelmoraLocalizations localizations = VelmoraLocalizations::forSettings(services.settings());
    const auto translate = [&](const QString &text) { return localizations.text(text); };
    QTextStream err(stderr);

    // Passwords and tokens never go to an address that is not https: say why and stop.
    if (const auto problem = services.settings().addressProblem()) {
        const QString text = problem->shown(translate);
        err << text << "\n";
        err.flush();
        QMessageBox::critical(nullptr, translate(QStringLiteral("沃岚通")), text);
        return 1;
    }

    SingleInstance instance(services.settings().dataDir);
    bool delivered = false;
    if (!instance.claim(quitRunning ? SingleInstance::Request::quit : SingleInstance::Request::raise, &delivered)) {
        if (!delivered) {
            err << translate(QStringLiteral("沃岚通已在运行，但没有响应。")) << "\n";
            return 1;
        }
        return 0;
    }
    if (quitRunning) {
        err << translate(QStringLiteral("沃岚通没有在运行。")) << "\n";
        return 1;
    }

    std::unique_ptr<HostWindow> window;
    try {
        window = std::make_unique<HostWindow>(services);
    } catch (const std::exception &e) {
        err << translate(QStringLiteral("无法创建窗口：")) << QString::fromUtf8(e.what()) << "\n";
        return 1;
    }
    QApplication::setWindowIcon(velmoraIcon());

    SystemTray tray;
    HostShell shell(services, window->root(), tray, localizations.isChinese(),
                    [](int code) { QCoreApplication::exit(code); });
    // With the tray the program lives on while the window is hidden; Quit ends it.
    QApplication::setQuitOnLastWindowClosed(!shell.trayShown());
    QObject::connect(&instance, &SingleInstance::raiseRequested, &shell, &HostShell::restore);
    QObject::connect(&instance, &SingleInstance::quitRequested, &shell, &HostShell::quit);
    watchSessionEnd(&shell, [&shell] { shell.quit(); });

    new FirstFrameLog(window->root());
    window->show();
    platform_host::decorateWindow(window->root());

    const int rc = QApplication::exec();
    services.dispose();
    return rc;
}
