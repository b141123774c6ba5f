#include "app/session/session_json.h"

#include <QJsonObject>

namespace session_json {

QByteArray quote(const QString &text)
{
    static const char hex[] = "0123456789abcdef";
    QByteArray out;
    out.reserve(text.size() + 2);
    out.append('"');
    const auto escapeUnit = [&](char16_t u) {
        out.append("\\u");
        out.append(hex[(u >> 12) & 0xf]);
        out.append(hex[(u >> 8) & 0xf]);
        out.append(hex[(u >> 4) & 0xf]);
        out.append(hex[u & 0xf]);
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        switch (u) {
        case u'"':
            out.append("\\\"");
            continue;
        case u'\\':
            out.append("\\\\");
            continue;
        case u'\b':
            out.append("\\b");
            continue;
        case u'\f':
            out.append("\\f");
            continue;
        case u'\n':
            out.append("\\n");
            continue;
        case u'\r':
            out.append("\\r");
            continue;
        case u'\t':
            out.append("\\t");
            continue;
        default:
            break;
        }
        if (u < 0x20) {
            escapeUnit(u);
        } else if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out.append(text.mid(i, 2).toUtf8());
            ++i;
        } else if (QChar::isSurrogate(u)) {
            escapeUnit(u); // a lone surrogate has no UTF-8 form
        } else {
            out.append(QString(QChar(u)).toUtf8());
        }
    }
    out.append('"');
    return out;
}

QString replyToken(const QJsonObject &reply)
{
    for (const char *key : {"token", "access_token"}) {
        const QString t = reply.value(QLatin1String(key)).toString();
        if (!t.isEmpty())
            return t;
    }
    return reply.value(QLatin1String("data")).toObject().value(QLatin1String("token")).toString();
}

} // namespace session_json
