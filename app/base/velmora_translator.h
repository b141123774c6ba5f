#pragma once

#include "app/base/velmora_localizations.h"

#include <QCoreApplication>
#include <QTranslator>

class QCoreApplication;

// Answers every tr() and QCoreApplication::translate() of the process through
// VelmoraLocalizations::text, whatever the context. Installed once at start by the module's entry.
class VelmoraTranslator final : public QTranslator {
    Q_OBJECT
public:
    explicit VelmoraTranslator(VelmoraLocalizations localizations, QObject *parent = nullptr);

    // Creates a translator for the settings' language, owned by app, and installs it.
    static VelmoraTranslator *install(QCoreApplication &app, const Settings &settings);

    const VelmoraLocalizations &localizations() const { return _localizations; }

    // A null string where the text stays as it is, so that Qt falls back to the source text and
    // translators installed before this one (Qt's own) still answer for their texts.
    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }

private:
    VelmoraLocalizations _localizations;
};

// tr() for code that is not a QObject, with the text written in place: Velmora::tr("…"), or
// Velmora::tr("%n …", nullptr, n) for a count. lupdate finds it (the context "Velmora"), which it
// does not for a text in a variable or in QStringLiteral.
struct Velmora {
    Q_DECLARE_TR_FUNCTIONS(Velmora)
};

// A text that is known only when the program runs (a message of the cloud, a text from a table
// marked with QT_TRANSLATE_NOOP) through the installed translators.
QString velmoraTr(const QString &source);
