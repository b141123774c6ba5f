#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

// The messages of a compiled Qt translation file (.qm, as lrelease writes it), keyed by source
// text whatever their context: the client shows a text the same way wherever it comes from (a
// screen, the command line, a message of the cloud), so a source text has one translation.
// Each value holds the message's forms: one, or one per plural form for a "%n" text.
namespace qm_catalogue {

// The messages of data, or an empty table with *error set when data is no translation file
// lrelease wrote (a wrong magic number, a cut block). Messages without a source text (lrelease
// -compress or -idbased) are not readable here and make it an error too.
QHash<QString, QStringList> read(const QByteArray &data, QString *error = nullptr);

// read() of a file (a resource such as ":/i18n/velmora_en.qm").
QHash<QString, QStringList> load(const QString &path, QString *error = nullptr);

} // namespace qm_catalogue
