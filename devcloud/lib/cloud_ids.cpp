/*
 * Turns a positive number into prefixed text and back, where parse() accepts exactly what make()
 * writes, up to 18 digits.
 */
#include "devcloud/lib/cloud_context.h"

namespace CloudIds {

QString make(const char *prefix, qint64 id)
{
    return QString::fromLatin1(prefix) + QString::number(id);
}

qint64 parse(const char *prefix, const QString &text)
{
    const QString p = QString::fromLatin1(prefix);
    // Eighteen digits stay below the 19-digit qint64 maximum, so the number cannot overflow.
    if (!text.startsWith(p) || text.size() > p.size() + 18)
        return -1;
    const QStringView digits = QStringView(text).mid(p.size());
    if (digits.isEmpty() || digits.front() == QLatin1Char('0'))
        return -1;
    for (QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
    }
    bool ok = false;
    const qint64 v = digits.toLongLong(&ok);
    return ok ? v : -1;
}

} // namespace CloudIds
