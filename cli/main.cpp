#include "app/base/client_log.h"
#include "app/base/settings.h"
#include "app/base/velmora_localizations.h"
#include "cli/cli_commands.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <cstdio>
#include <iterator>

QTextStream &cliOut()
{
    static QTextStream out(stdout);
    return out;
}

QTextStream &cliErr()
{
    static QTextStream err(stderr);
    return err;
}

QString cliText(const QString &source)
{
    static const VelmoraLocalizations localizations = VelmoraLocalizations::forSettings(Settings::fromEnvironment());
    return localizations.text(source);
}

QString cliText(const char *source)
{
    return cliText(QString::fromUtf8(source));
}

QString cliUsage(const char *synopsis)
{
    return cliText("用法：") + QStringLiteral("velmora-cli ") + QString::fromUtf8(synopsis) + QStringLiteral("\n");
}

namespace {

// Keep one row per command; rows are added by the work that brings the command.
const CliCommand kCommands[] = {
    {"version", "version", "打印客户端版本", runVersion},
    {"translate", "translate --lang L TEXT", "按客户端在语言 L（zh、en、ko）下的显示打印 TEXT", runTranslate},
    {"login", "login ACCOUNT [--password-stdin] [--accept-terms]", "登录（密钥在终端询问或从标准输入读取）", runLogin},
    {"logout", "logout [--force]", "断开隧道并退出登录", runLogout},
    {"status", "status [--json]", "会话、套餐和隧道", runStatus},
    {"orgs", "orgs [--json]", "账号的个人身份和企业成员身份", runOrgs},
    {"switch", "switch ID|personal", "把会话切换到某个企业成员身份或回到个人身份", runSwitch},
    {"connect", "connect [--regenerate] [--accept-disclosure]", "把本机接入企业的网络", runConnect},
    {"disconnect", "disconnect", "断开隧道", runDisconnect},
    {"vcom", "vcom list [--json] | add DEVICE_ID | remove COM | restart COM | run", "网关串口对应的本机 COM 口",
     runVcom},
    {"probe", "probe tcp HOST PORT | http URL | ping HOST [--json]", "检查主机、端口或网址是否有响应", runProbe},
    {"doctor", "doctor RESOURCE_ID | HOST PORT [--json]", "逐项检查业务为什么打不开：登录、隧道、网段、网关和端口",
     runDoctor},
    {"resources", "resources [--json]", "本账号可用的业务、地址和最近一次检查", runResources},
    {"support-bundle", "support-bundle FILE [--force]", "把诊断信息（不含令牌、密钥、配置、密码和手机号）写入 FILE",
     runSupportBundle},
};

// A synopsis and its summary; long synopses get the summary after two spaces.
QString optionLine(const QString &synopsis, const QString &summary)
{
    return synopsis.size() < 29 ? synopsis.leftJustified(29) + summary : synopsis + QStringLiteral("  ") + summary;
}

void printHelp(QTextStream &s)
{
    s << cliText("用法：velmora-cli 命令 [参数]") << "\n\n" << cliText("命令：") << "\n";
    for (const auto &c : kCommands)
        s << "  " << optionLine(QString::fromUtf8(c.synopsis), cliText(c.summary)) << "\n";
    s << "\n" << cliText("所有命令的选项：") << "\n";
    s << "  " << optionLine(QStringLiteral("-h, --help"), cliText("打印该命令的用法")) << "\n";
    s << "  " << optionLine(QStringLiteral("--verbose"), cliText("在标准错误上输出开发者日志")) << "\n";
}

// The options every command takes, before a "--" that ends the options.
bool takeOption(QStringList &args, std::initializer_list<const char *> names)
{
    bool found = false;
    for (qsizetype i = 0; i < args.size() && args.at(i) != QLatin1String("--");) {
        bool match = false;
        for (const char *n : names)
            match = match || args.at(i) == QLatin1String(n);
        if (match) {
            args.removeAt(i);
            found = true;
        } else {
            ++i;
        }
    }
    return found;
}

// Developer lines (requests, session steps) stay out of a command's output unless asked for with
// --verbose; QT_LOGGING_RULES still decides over both. The client's log file gets the
// information and warning lines of the client either way.
void quietLogging(bool verbose)
{
    if (verbose)
        QLoggingCategory::setFilterRules(QStringLiteral("velmora.*=true"));
    else
        QLoggingCategory::setFilterRules(QStringLiteral(
            "*.debug=false\n*.info=false\n*.warning=false\nvelmora.*.info=true\nvelmora.*.warning=true"));
}

// Commands that talk to the cloud or act on its session refuse an address that is not https.
bool needsCloud(const QString &name)
{
    return name != QLatin1String("version") && name != QLatin1String("translate") && name != QLatin1String("probe");
}

bool argsAskForHelp(const QStringList &args)
{
    return args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velmora"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));

    QStringList args = app.arguments().mid(1);
    const bool verbose = takeOption(args, {"--verbose"});
    quietLogging(verbose);
    // Rules from the environment print what they let through, as without the log file.
    const bool rulesFromEnvironment = qEnvironmentVariableIsSet("QT_LOGGING_RULES");
    client_log::install(Settings::fromEnvironment().dataDir, QStringLiteral("velmora-cli"),
                        [verbose, rulesFromEnvironment](QtMsgType type, const char *) {
                            return verbose || rulesFromEnvironment || type == QtCriticalMsg || type == QtFatalMsg;
                        });
    if (args.isEmpty() || args.first() == QLatin1String("help") || args.first() == QLatin1String("--help") ||
        args.first() == QLatin1String("-h")) {
        printHelp(args.isEmpty() ? cliErr() : cliOut());
        return args.isEmpty() ? 2 : 0;
    }
    const QString name = args.takeFirst();
    for (const auto &c : kCommands) {
        if (name == QLatin1String(c.name)) {
            if (takeOption(args, {"--help", "-h"})) {
                cliOut() << cliUsage(c.synopsis) << "  " << cliText(c.summary) << "\n";
                return 0;
            }
            if (needsCloud(name) && !argsAskForHelp(args)) {
                const Settings settings = Settings::fromEnvironment();
                if (const auto problem = settings.addressProblem()) {
                    const VelmoraLocalizations localizations = VelmoraLocalizations::forSettings(settings);
                    cliErr() << "velmora-cli: "
                             << problem->shown([&](const QString &t) { return localizations.text(t); }) << "\n";
                    return 1;
                }
            }
            const int rc = c.run(args);
            // What the command's services handed to the event loop as they closed (a network
            // manager deleted later, callers resumed after an abort) is done before the program ends.
            QCoreApplication::sendPostedEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            cliOut().flush();
            cliErr().flush();
            return rc;
        }
    }
    cliErr() << "velmora-cli: " << cliText("未知命令“%1”").arg(name) << "\n";
    printHelp(cliErr());
    return 2;
}
