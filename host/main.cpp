#include "app/base/client_log.h"
#include "app/base/login_start.h"
#include "app/base/settings.h"
#include "app/base/velmora_localizations.h"
#include "app/services/app_services.h"
#include "app/session/session.h"
#include "host/host_shell.h"
#include "host/host_window.h"
#include "host/platform_host.h"
#include "host/session_end.h"
#include "host/single_instance.h"
#include "host/system_tray.h"
#include "host/tray_icon.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QDir>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QTextStream>
#include <QTimer>

#include <cstring>
#include <exception>
#include <functional>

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

// A start-up stage reached (a developer line; bench/startup reads where the time goes), at `when`
// (ms since the epoch) or now.
void startupStage(const char *name, qint64 when = QDateTime::currentMSecsSinceEpoch())
{
    qCDebug(lcHost, "start-up stage %s at %lld ms since the epoch", name, static_cast<long long>(when));
}

// --help, -h or --version, looked for before Qt takes its own options out of the command line.
bool asksFor(int argc, char **argv, std::initializer_list<const char *> names)
{
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        for (const char *name : names) {
            if (std::strcmp(argv[i], name) == 0)
                return true;
        }
    }
    return false;
}

QString usage(const std::function<QString(const QString &)> &translate)
{
    return translate(QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "用法：velmora [--verbose] [--quit]"))) +
           QStringLiteral("\n  --verbose  ") +
           translate(QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "输出开发者日志"))) +
           QStringLiteral("\n  --quit     ") +
           translate(QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "断开连接并退出正在运行的沃岚通"))) +
           QStringLiteral("\n  --version  ") + translate(QStringLiteral("打印客户端版本")) + QStringLiteral("\n");
}

// Usage, the version, or why there can be no window, without a window system.
int withoutWindow(int argc, char **argv, bool help, bool version)
{
    QCoreApplication core(argc, argv);
    HostWindow::describeApplication();
    const VelmoraLocalizations localizations = VelmoraLocalizations::forSettings(Settings::fromEnvironment());
    const auto translate = [&](const QString &text) { return localizations.text(text); };
    if (help) {
        QTextStream(stdout) << usage(translate);
        return 0;
    }
    if (version) {
        QTextStream(stdout) << "velmora " << VELMORA_VERSION << "\n";
        return 0;
    }
    QTextStream(stderr) << translate(QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "无法创建窗口：没有可用的显示。")))
                        << "\n";
    return 1;
}

} // namespace

// The GUI program: the Windows tunnel service when started as one; otherwise one window per user
// (a later start brings it to the front), with the tray, until Quit or the end of the session.
int main(int argc, char **argv)
{
    if (const auto code = platform_host::runBeforeQt())
        return *code;
    const bool help = asksFor(argc, argv, {"--help", "-h"});
    const bool version = asksFor(argc, argv, {"--version"});
    if (help || version || !platform_host::hasWindowSystem(argc, argv))
        return withoutWindow(argc, argv, help, version);

    QApplication app(argc, argv);
    // Told once the log's rules are set, so a start without --verbose prints nothing.
    const qint64 applicationMade = QDateTime::currentMSecsSinceEpoch();
    HostWindow::describeApplication();

    // What is left once Qt took its own options (-platform, -style, …).
    QCommandLineParser parser;
    const QCommandLineOption verboseOption(QStringLiteral("verbose"));
    const QCommandLineOption quitOption(QStringLiteral("quit"));
    const QCommandLineOption autostartOption(QString::fromLatin1(LoginStart::kArgument).mid(2));
    parser.addOptions({verboseOption, quitOption, autostartOption});
    if (!parser.parse(QCoreApplication::arguments()) || !parser.positionalArguments().isEmpty()) {
        const VelmoraLocalizations localizations = VelmoraLocalizations::forSettings(Settings::fromEnvironment());
        const auto translate = [&](const QString &text) { return localizations.text(text); };
        QTextStream err(stderr);
        QStringList unknown;
        for (const QString &name : parser.unknownOptionNames())
            unknown.append((name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name);
        unknown += parser.positionalArguments();
        err << "velmora: " << translate(QStringLiteral("未知选项“%1”")).arg(unknown.join(QLatin1Char(' '))) << "\n"
            << usage(translate);
        return 2;
    }
    const bool verbose = parser.isSet(verboseOption);
    const bool quitRunning = parser.isSet(quitOption);
    // The client's information lines go to its log file (for the support bundle), not the terminal.
    if (!verbose)
        QLoggingCategory::setFilterRules(QStringLiteral("velmora.*.debug=false"));
    const client_log::Installation log =
        client_log::install(Settings::fromEnvironment().dataDir, QStringLiteral("velmora"),
                            [verbose](QtMsgType type, const char *category) {
                                return verbose || type != QtInfoMsg || qstrncmp(category, "velmora", 7) != 0;
                            });

    startupStage("application", applicationMade);
    AppServices services;
    startupStage("services");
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

    const QString dataDir = services.settings().dataDir;
    if (quitRunning) {
        // The program of this data folder, else the user's program whatever folder it uses.
        if (SingleInstance::tellRunning(dataDir, SingleInstance::Request::quit))
            return 0;
        if (SingleInstance::heldElsewhere(dataDir)) {
            err << translate(QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "沃岚通已在运行，但没有响应。"))) << "\n";
            return 1;
        }
        err << translate(QStringLiteral(QT_TRANSLATE_NOOP(
                             "Velmora", "沃岚通没有在运行（已查找使用数据文件夹 %1 的沃岚通和本用户的其他沃岚通）。")))
                   .arg(QDir::toNativeSeparators(QDir(dataDir).absolutePath()))
            << "\n";
        return 1;
    }
    SingleInstance instance(dataDir);
    bool delivered = false;
    if (!instance.claim(SingleInstance::Request::raise, &delivered)) {
        if (!delivered) {
            err << translate(QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "沃岚通已在运行，但没有响应。"))) << "\n";
            return 1;
        }
        return 0;
    }

    std::unique_ptr<HostWindow> window;
    try {
        window = std::make_unique<HostWindow>(services);
    } catch (const std::exception &e) {
        err << translate(QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "无法创建窗口："))) << QString::fromUtf8(e.what())
            << "\n";
        return 1;
    }
    startupStage("window");
    QApplication::setWindowIcon(velmoraIcon());

    SystemTray tray;
    HostShell shell(services, window->root(), tray, TrayTexts::of(localizations),
                    [](int code) { QCoreApplication::exit(code); });
    // With the tray the program lives on while the window is hidden; Quit ends it.
    QApplication::setQuitOnLastWindowClosed(!shell.trayShown());
    QObject::connect(&instance, &SingleInstance::raiseRequested, &shell, &HostShell::restore);
    QObject::connect(&instance, &SingleInstance::quitRequested, &shell, &HostShell::quit);
    watchSessionEnd(&shell, [&shell] { shell.quit(); });

    new FirstFrameLog(window->root());
    // Started at login with a session stored: the tray alone until the person asks for the window.
    const bool hidden =
        parser.isSet(autostartOption) && shell.trayShown() && services.session().hasStoredSession().value_or(false);
    if (hidden) {
        qCDebug(lcHost, "started at login: hidden in the tray");
        // A stored session the boot could not keep leaves nothing to stay hidden for.
        QCoro::connect(services.readySession(), &shell, [&window](Session *state) {
            if (state->isLoggedIn())
                qCDebug(lcHost, "started at login: signed in, the window stays hidden");
            else
                window->show();
        });
    } else {
        window->show();
    }
    platform_host::decorateWindow(window->root());
    startupStage("shown");

    const int rc = QApplication::exec();
    services.dispose();
    return rc;
}
