#include "app/core/velmora_localizations.h"
#include "cli/cli_commands.h"

namespace {

constexpr const char *kUsage = "usage: velmora-cli translate --lang zh|en|ko TEXT\n";

} // namespace

int runTranslate(const QStringList &args)
{
    QString lang;
    QStringList texts;
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg == QLatin1String("--lang")) {
            if (i + 1 >= args.size() || !lang.isEmpty()) {
                cliErr() << kUsage;
                return 2;
            }
            lang = args.at(++i);
        } else if (arg.startsWith(QLatin1String("--lang="))) {
            if (!lang.isEmpty()) {
                cliErr() << kUsage;
                return 2;
            }
            lang = arg.mid(7);
        } else if (arg == QLatin1String("--")) {
            texts += args.mid(i + 1);
            break;
        } else if (arg.startsWith(QLatin1String("--"))) {
            cliErr() << "velmora-cli translate: unknown option '" << arg << "'\n" << kUsage;
            return 2;
        } else {
            texts.append(arg);
        }
    }
    if (lang.isEmpty() || texts.size() != 1) {
        cliErr() << kUsage;
        return 2;
    }
    if (lang != QLatin1String("zh") && lang != QLatin1String("en") && lang != QLatin1String("ko")) {
        cliErr() << "velmora-cli translate: unsupported language '" << lang << "' (zh, en or ko)\n";
        return 2;
    }
    const VelmoraLocalizations localizations(QLocale(lang), Settings::fromEnvironment().supportHotline);
    cliOut() << localizations.text(texts.first()) << "\n";
    return 0;
}
