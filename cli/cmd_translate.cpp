#include "app/base/velmora_localizations.h"
#include "cli/cli_commands.h"

namespace {

constexpr const char *kUsage = "translate --lang zh|en|ko TEXT";

} // namespace

int runTranslate(const QStringList &args)
{
    QString lang;
    QStringList texts;
    for (int i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg == QLatin1String("--lang")) {
            if (i + 1 >= args.size() || !lang.isEmpty()) {
                cliErr() << cliUsage(kUsage);
                return 2;
            }
            lang = args.at(++i);
        } else if (arg.startsWith(QLatin1String("--lang="))) {
            if (!lang.isEmpty()) {
                cliErr() << cliUsage(kUsage);
                return 2;
            }
            lang = arg.mid(7);
        } else if (arg == QLatin1String("--")) {
            texts += args.mid(i + 1);
            break;
        } else if (arg.startsWith(QLatin1String("--"))) {
            cliErr() << "velmora-cli translate: " << cliText("未知选项“%1”").arg(arg) << "\n" << cliUsage(kUsage);
            return 2;
        } else {
            texts.append(arg);
        }
    }
    if (lang.isEmpty() || texts.size() != 1) {
        cliErr() << cliUsage(kUsage);
        return 2;
    }
    if (lang != QLatin1String("zh") && lang != QLatin1String("en") && lang != QLatin1String("ko")) {
        cliErr() << "velmora-cli translate: " << cliText("不支持的语言“%1”（zh、en 或 ko）").arg(lang) << "\n";
        return 2;
    }
    const VelmoraLocalizations localizations(QLocale(lang), Settings::fromEnvironment().supportHotline);
    cliOut() << localizations.text(texts.first()) << "\n";
    return 0;
}
