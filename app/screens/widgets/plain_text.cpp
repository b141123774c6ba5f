/*
 * Cleans strings for display one UTF-16 unit at a time: direction controls are dropped, line and
 * control characters become spaces, and tooltips are escaped only when Qt would take them for
 * markup. The public functions keep no state and do not call one another.
 */
#include "app/screens/widgets/plain_text.h"

#include <QTextDocument>

namespace plaintext {

namespace {

bool isDirectionControl(char32_t c)
{
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

} // namespace

QString oneLine(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char32_t code = c.unicode();
        if (isDirectionControl(code))
            continue;
        // Surrogate halves are in neither group, so characters beyond U+FFFF are copied through
        // whole.
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph)
            out += QLatin1Char(' ');
        else
            out += c;
    }
    return out;
}

QString toolTip(const QString &text)
{
    if (text.isEmpty() || !Qt::mightBeRichText(text))
        return text;
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

QString initial(const QString &name)
{
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c.isHighSurrogate() && i + 1 < name.size()) {
            const char32_t code = QChar::surrogateToUcs4(c, name.at(i + 1));
            if (QChar::isLetterOrNumber(code))
                return QString(name.mid(i, 2)).toUpper();
            // Steps over the low half as well, so a leading emoji counts as one character: "😀bob"
            // gives "B".
            ++i;
            continue;
        }
        if (c.isLetterOrNumber())
            return QString(c).toUpper();
    }
    return QStringLiteral("?");
}

} // namespace plaintext
