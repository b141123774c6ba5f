#include "app/base/client_log.h"
#include "app/base/settings.h"
#include "app/base/velmora_localizations.h"
#include "cli/cli_command.h"
#include "cli/cli_commands.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QLoggingCategory>

#include <cstdio>
#include <optional>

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

namespace {

const VelmoraLocalizations &cliLocalizations()
{
    static const VelmoraLocalizations localizations = VelmoraLocalizations::forSettings(Settings::fromEnvironment());
    return localizations;
}

} // namespace

QString cliText(const QString &source)
{
    return cliLocalizations().text(source);
}

QString Cli::tr(const char *source, const char *, int n)
{
    QString shown = cliLocalizations().text(QString::fromUtf8(source), n);
    if (n >= 0)
        shown.replace(QLatin1String("%n"), QString::number(n));
    return shown;
}

QString cliText(const char *source)
{
    return cliText(QString::fromUtf8(source));
}

QString cliUsage(const char *synopsis)
{
    return Cli::tr("用法：") + QStringLiteral("velmora-cli ") + QString::fromUtf8(synopsis) + QStringLiteral("\n");
}

namespace {

// Keep one row per command; rows are added by the work that brings the command.
const CliCommand kCommands[] = {
    {"version", "version", "打印客户端版本", "", runVersion},
    {"translate", "translate --lang L TEXT",
     QT_TRANSLATE_NOOP("Velmora", "按客户端在语言 L（zh、en、ko）下的显示打印 TEXT"), "lang=", runTranslate},
    {"login", "login ACCOUNT [--password-stdin] [--accept-terms]",
     QT_TRANSLATE_NOOP("Velmora", "登录（密钥在终端询问或从标准输入读取）"), "password-stdin accept-terms", runLogin},
    {"logout", "logout [--force]", QT_TRANSLATE_NOOP("Velmora", "断开隧道并退出登录"), "force", runLogout},
    {"status", "status [--json]", QT_TRANSLATE_NOOP("Velmora", "会话、套餐和隧道"), "json", runStatus},
    {"orgs", "orgs [--json]", QT_TRANSLATE_NOOP("Velmora", "账号的个人身份和企业成员身份"), "json", runOrgs},
    {"switch", "switch ID|personal", QT_TRANSLATE_NOOP("Velmora", "把会话切换到某个企业成员身份或回到个人身份"), "",
     runSwitch},
    {"connect", "connect [--regenerate] [--accept-disclosure]", QT_TRANSLATE_NOOP("Velmora", "把本机接入企业的网络"),
     "regenerate accept-disclosure", runConnect},
    {"disconnect", "disconnect", QT_TRANSLATE_NOOP("Velmora", "断开隧道"), "", runDisconnect},
    {"vcom", "vcom list [--json] | add DEVICE_ID | remove COM | restart COM | run | trace COM [--modbus] [--json]",
     QT_TRANSLATE_NOOP("Velmora", "网关串口对应的本机 COM 口"), "json modbus", runVcom},
    {"probe", "probe tcp HOST PORT | http URL | ping HOST [--json]",
     QT_TRANSLATE_NOOP("Velmora", "检查主机、端口或网址是否有响应"), "json", runProbe},
    {"doctor", "doctor RESOURCE_ID | HOST PORT [--json]",
     QT_TRANSLATE_NOOP("Velmora", "逐项检查业务为什么打不开：登录、隧道、网段、网关和端口"), "json", runDoctor},
    {"resources", "resources [--json]", QT_TRANSLATE_NOOP("Velmora", "本账号可用的业务、地址和最近一次检查"), "json",
     runResources},
    {"support-bundle", "support-bundle FILE [--force]",
     QT_TRANSLATE_NOOP("Velmora", "把诊断信息（不含令牌、密钥、配置、密码和手机号）写入 FILE"), "force",
     runSupportBundle},
};

// A synopsis and its summary; long synopses get the summary after two spaces.
QString optionLine(const QString &synopsis, const QString &summary)
{
    return synopsis.size() < 29 ? synopsis.leftJustified(29) + summary : synopsis + QStringLiteral("  ") + summary;
}

void printHelp(QTextStream &s)
{
    s << Cli::tr("用法：velmora-cli 命令 [参数]") << "\n\n" << Cli::tr("命令：") << "\n";
    for (const auto &c : kCommands)
        s << "  " << optionLine(QString::fromUtf8(c.synopsis), cliText(c.summary)) << "\n";
    s << "\n" << Cli::tr("所有命令的选项：") << "\n";
    s << "  " << optionLine(QStringLiteral("-h, --help"), Cli::tr("打印该命令的用法")) << "\n";
    s << "  " << optionLine(QStringLiteral("--verbose"), Cli::tr("在标准错误上输出开发者日志")) << "\n";
    s << "  " << optionLine(QStringLiteral("--version"), Cli::tr("打印客户端版本")) << "\n";
}

const QCommandLineOption &helpOption()
{
    static const QCommandLineOption option(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    return option;
}

const QCommandLineOption &verboseOption()
{
    static const QCommandLineOption option(QStringLiteral("verbose"));
    return option;
}

// The options QCommandLineParser did not know, as they were typed.
QString unknownOptions(const QCommandLineParser &parser)
{
    QStringList names;
    for (const QString &n : parser.unknownOptionNames())
        names.append((n.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + n);
    return names.join(QLatin1Char(' '));
}

// Whether --help (-h) stands among the options, whatever else is wrong with them.
bool asksForHelp(const QStringList &args)
{
    for (const QString &a : args) {
        if (a == QLatin1String("--"))
            return false;
        if (a == QLatin1String("--help") || a == QLatin1String("-h"))
            return true;
    }
    return false;
}

// One command's line: its own options and every command's, anywhere before a "--".
struct ParsedCommand {
    std::optional<CliArgs> args; // nullopt: a usage error, with unknown saying which option when one is
    QString unknown;
    bool help = false;
    bool verbose = false;
};

ParsedCommand parseCommand(const CliCommand &command, const QStringList &args)
{
    QCommandLineParser parser;
    parser.addOption(helpOption());
    parser.addOption(verboseOption());
    QStringList flags;
    QStringList valued;
    for (const QString &name : QString::fromLatin1(command.options).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (name.endsWith(QLatin1Char('='))) {
            valued.append(name.chopped(1));
            parser.addOption(QCommandLineOption(valued.last(), QString(), QStringLiteral("value")));
        } else {
            flags.append(name);
            parser.addOption(QCommandLineOption(name));
        }
    }
    ParsedCommand parsed;
    const bool ok = parser.parse(QStringList{QStringLiteral("velmora-cli")} + args);
    parsed.help = asksForHelp(args);
    if (!ok) {
        parsed.unknown = unknownOptions(parser);
        return parsed;
    }
    parsed.verbose = parser.isSet(verboseOption());
    QStringList set;
    QHash<QString, QStringList> values;
    for (const QString &name : std::as_const(flags)) {
        if (parser.isSet(name))
            set.append(name);
    }
    for (const QString &name : std::as_const(valued)) {
        if (parser.isSet(name)) {
            set.append(name);
            values.insert(name, parser.values(name));
        }
    }
    parsed.args.emplace(set, values, parser.positionalArguments());
    return parsed;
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

// The client log, until the returned installation ends.
client_log::Installation installLogging(bool verbose)
{
    quietLogging(verbose);
    // Rules from the environment print what they let through, as without the log file.
    const bool rulesFromEnvironment = qEnvironmentVariableIsSet("QT_LOGGING_RULES");
    return client_log::install(Settings::fromEnvironment().dataDir, QStringLiteral("velmora-cli"),
                               [verbose, rulesFromEnvironment](QtMsgType type, const char *) {
                                   return verbose || rulesFromEnvironment || type == QtCriticalMsg ||
                                          type == QtFatalMsg;
                               });
}

// Commands that talk to the cloud or act on its session refuse an address that is not https.
bool needsCloud(const QString &name)
{
    return name != QLatin1String("version") && name != QLatin1String("translate") && name != QLatin1String("probe");
}

const CliCommand *findCommand(const QString &name)
{
    for (const auto &c : kCommands) {
        if (name == QLatin1String(c.name))
            return &c;
    }
    return nullptr;
}

void printCommandHelp(const CliCommand &command)
{
    cliOut() << cliUsage(command.synopsis) << "  " << cliText(command.summary) << "\n";
}

int runCommand(const CliCommand &command, const QStringList &args, bool verbose)
{
    const ParsedCommand parsed = parseCommand(command, args);
    if (parsed.help) {
        printCommandHelp(command);
        return 0;
    }
    if (!parsed.args) {
        cliErr() << cliUsage(command.synopsis);
        if (!parsed.unknown.isEmpty())
            cliErr() << "velmora-cli: " << Cli::tr("未知选项“%1”").arg(parsed.unknown) << "\n";
        return 2;
    }
    // Ends when the command has, before the program's statics go.
    const client_log::Installation log = installLogging(verbose || parsed.verbose);
    if (needsCloud(QLatin1String(command.name))) {
        const Settings settings = Settings::fromEnvironment();
        if (const auto problem = settings.addressProblem()) {
            const VelmoraLocalizations localizations = VelmoraLocalizations::forSettings(settings);
            cliErr() << "velmora-cli: " << problem->shown([&](const QString &t) { return localizations.text(t); })
                     << "\n";
            return 1;
        }
    }
    const int rc = command.run(*parsed.args);
    // What the command's services handed to the event loop as they closed (a network
    // manager deleted later, callers resumed after an abort) is done before the program ends.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return rc;
}

} // namespace

// velmora-cli [--verbose] [--help] [--version] COMMAND [ARGUMENTS]: the options before the command
// are the program's, everything from the command on is the command's line.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velmora"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));

    QCommandLineParser parser;
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption versionOption(QStringLiteral("version"));
    parser.addOption(helpOption());
    parser.addOption(verboseOption());
    parser.addOption(versionOption);
    if (!parser.parse(app.arguments())) {
        cliErr() << "velmora-cli: " << Cli::tr("未知选项“%1”").arg(unknownOptions(parser)) << "\n";
        printHelp(cliErr());
        return 2;
    }
    QStringList args = parser.positionalArguments();
    const bool help = parser.isSet(helpOption()) || args.value(0) == QLatin1String("help");
    if (args.value(0) == QLatin1String("help"))
        args.removeFirst();
    if (parser.isSet(versionOption) && !help) {
        cliOut() << VELMORA_VERSION << "\n";
        return 0;
    }
    if (args.isEmpty()) {
        printHelp(help ? cliOut() : cliErr());
        return help ? 0 : 2;
    }
    const QString name = args.takeFirst();
    const CliCommand *command = findCommand(name);
    if (!command) {
        cliErr() << "velmora-cli: " << Cli::tr("未知命令“%1”").arg(name) << "\n";
        printHelp(cliErr());
        return 2;
    }
    if (help) {
        printCommandHelp(*command);
        return 0;
    }
    const int rc = runCommand(*command, args, parser.isSet(verboseOption()));
    cliOut().flush();
    cliErr().flush();
    return rc;
}
