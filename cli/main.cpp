#include "app/core/settings.h"
#include "app/core/velmora_localizations.h"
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

namespace {

// Keep one row per command; rows are added by the work that brings the command.
const CliCommand kCommands[] = {
    {"version", "version                      print the client version", runVersion},
    {"translate", "translate --lang L TEXT      print TEXT as the client shows it in language L (zh, en, ko)",
     runTranslate},
    {"login",
     "login ACCOUNT [--password-stdin] [--accept-terms]  sign in (secrets asked at the terminal or read from stdin)",
     runLogin},
    {"logout", "logout [--force]             disconnect the tunnel and sign out", runLogout},
    {"status", "status [--json]              the session, its plan and the tunnel", runStatus},
    {"orgs", "orgs [--json]                the personal identity and the memberships of the account", runOrgs},
    {"switch", "switch ID|personal           move the session to a membership or back to the personal identity",
     runSwitch},
    {"connect", "connect [--regenerate] [--accept-disclosure]  bring this computer into the organization's network",
     runConnect},
    {"disconnect", "disconnect                   bring the tunnel down", runDisconnect},
    {"vcom",
     "vcom list [--json] | add DEVICE_ID | remove COM | restart COM | run  local COM ports for gateway serial ports",
     runVcom},
    {"probe", "probe tcp HOST PORT | http URL | ping HOST [--json]  test whether a host, port or web address answers",
     runProbe},
};

void printHelp(QTextStream &s)
{
    s << "usage: velmora-cli COMMAND [ARGS]\n\ncommands:\n";
    for (const auto &c : kCommands)
        s << "  " << c.usage << "\n";
    s << "\noptions of every command:\n"
         "  -h, --help                   print the command's usage\n"
         "  --verbose                    print developer log lines on standard error\n";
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
// --verbose; QT_LOGGING_RULES still decides over both.
void quietLogging(bool verbose)
{
    if (verbose)
        QLoggingCategory::setFilterRules(QStringLiteral("velmora.*=true"));
    else
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false\n*.warning=false"));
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
    quietLogging(takeOption(args, {"--verbose"}));
    if (args.isEmpty() || args.first() == QLatin1String("help") || args.first() == QLatin1String("--help") ||
        args.first() == QLatin1String("-h")) {
        printHelp(args.isEmpty() ? cliErr() : cliOut());
        return args.isEmpty() ? 2 : 0;
    }
    const QString name = args.takeFirst();
    for (const auto &c : kCommands) {
        if (name == QLatin1String(c.name)) {
            if (takeOption(args, {"--help", "-h"})) {
                cliOut() << "usage: velmora-cli " << c.usage << "\n";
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
            cliOut().flush();
            cliErr().flush();
            return rc;
        }
    }
    cliErr() << "velmora-cli: unknown command '" << name << "'\n";
    printHelp(cliErr());
    return 2;
}
