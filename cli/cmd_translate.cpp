/*
 * Looks up one text in the language named by --lang and prints the result without opening a
 * session; a malformed command line or an unaccepted language ends with code 2.
 */
#include "app/base/velmora_localizations.h"
#include "cli/cli_command.h"
#include "cli/cli_commands.h"

namespace {

constexpr const char *kUsage = "translate --lang zh|en|ko TEXT";

} // namespace

int runTranslate(const CliArgs &args)
{
    const QStringList langs = args.values("lang");
    const QString lang = langs.value(0);
    const QStringList &texts = args.operands();
    // A repeated --lang is refused rather than letting one win, and value(0) is empty when none
    // was given.
    if (langs.size() != 1 || lang.isEmpty() || texts.size() != 1) {
        cliErr() << cliUsage(kUsage);
        return 2;
    }
    if (lang != QLatin1String("zh") && lang != QLatin1String("en") && lang != QLatin1String("ko")) {
        cliErr() << "velmora-cli translate: " << Cli::tr("不支持的语言“%1”（zh、en 或 ko）").arg(lang) << "\n";
        return 2;
    }
    const VelmoraLocalizations localizations(QLocale(lang), Settings::fromEnvironment().supportHotline);
    cliOut() << localizations.text(texts.first()) << "\n";
    return 0;
}
