#include "app/base/login_start.h"

#include <QStringList>

QString desktopEntryExec(const QString &program, const QStringList &arguments)
{
    QStringList words;
    for (const QString &word : QStringList{program} + arguments) {
        static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
        bool quote = word.isEmpty();
        for (const QChar c : word)
            quote = quote || reserved.contains(c);
        QString text;
        for (const QChar c : word) {
            // Inside quotes ", `, $ and \ take a backslash; then the string escapes of the entry
            // double every backslash: the file holds \\" for " and \\\\ for \.
            if (quote && (c == u'"' || c == u'`' || c == u'$' || c == u'\\'))
                text += QStringLiteral("\\\\");
            if (c == u'\\')
                text += QStringLiteral("\\\\");
            else if (c == u'\n')
                text += QStringLiteral("\\n");
            else if (c == u'\t')
                text += QStringLiteral("\\t");
            else if (c == u'\r')
                text += QStringLiteral("\\r");
            else if (c == u'%')
                text += QStringLiteral("%%");
            else
                text += c;
        }
        words.append(quote ? QLatin1Char('"') + text + QLatin1Char('"') : text);
    }
    return words.join(QLatin1Char(' '));
}
