#pragma once

// What a reader can get out of a text without a key: the text itself, and every run of it that
// decodes as Base64 (standard or URL alphabet) or percent-encoding, decoded again up to three
// times. A test that looks for a secret in what the client writes looks in all of these.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QUrl>

inline QStringList decodedTexts(const QString &text, int depth = 3)
{
    QStringList out{text};
    if (depth == 0)
        return out;
    static const QRegularExpression base64Run(QStringLiteral("[A-Za-z0-9+/_-]{8,}={0,2}"));
    for (auto it = base64Run.globalMatch(text); it.hasNext();) {
        const QByteArray bytes = it.next().captured().toLatin1();
        for (const auto alphabet : {QByteArray::Base64Encoding, QByteArray::Base64UrlEncoding}) {
            const auto decoded =
                QByteArray::fromBase64Encoding(bytes, alphabet | QByteArray::AbortOnBase64DecodingErrors);
            if (decoded && !decoded.decoded.isEmpty())
                out += decodedTexts(QString::fromUtf8(decoded.decoded), depth - 1);
        }
    }
    if (text.contains(QLatin1Char('%'))) {
        const QString unescaped = QUrl::fromPercentEncoding(text.toUtf8());
        if (unescaped != text)
            out += decodedTexts(unescaped, depth - 1);
    }
    return out;
}

// decodedTexts of every key and string of a JSON value.
inline QStringList decodedTexts(const QJsonValue &value)
{
    QStringList out;
    if (value.isString()) {
        out += decodedTexts(value.toString());
    } else if (value.isArray()) {
        for (const QJsonValue &v : value.toArray())
            out += decodedTexts(v);
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            out += decodedTexts(it.key()) + decodedTexts(it.value());
    } else if (!value.isNull() && !value.isUndefined()) {
        out += value.toVariant().toString();
    }
    return out;
}
