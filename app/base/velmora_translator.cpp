/*
 * Routes Qt's translation lookups to VelmoraLocalizations. A call to velmoraTr goes to
 * QCoreApplication::translate, which asks the installed translators, newest first, and so comes
 * back into translate here.
 */
#include "app/base/velmora_translator.h"

#include <QCoreApplication>

#include <utility>

VelmoraTranslator::VelmoraTranslator(VelmoraLocalizations localizations, QObject *parent)
    : QTranslator(parent), _localizations(std::move(localizations))
{
}

VelmoraTranslator *VelmoraTranslator::install(QCoreApplication &app, const Settings &settings)
{
    auto *translator = new VelmoraTranslator(VelmoraLocalizations::forSettings(settings), &app);
    QCoreApplication::installTranslator(translator);
    return translator;
}

QString VelmoraTranslator::translate(const char *, const char *sourceText, const char *, int n) const
{
    // The source texts are Chinese, so that language needs no lookup; the null string sends Qt on
    // to the next translator.
    if (!sourceText || _localizations.isChinese())
        return {};
    const QString source = QString::fromUtf8(sourceText);
    QString shown = _localizations.text(source, n);
    if (shown == source)
        return {};
    return shown;
}

QString velmoraTr(const QString &source)
{
    const QByteArray utf8 = source.toUtf8();
    return QCoreApplication::translate("Velmora", utf8.constData());
}
