#pragma once

#include "app/base/velmora_localizations.h"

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

// tr() for code that is not a QObject: goes through the installed translators.
QString velmoraTr(const QString &source);
