/*
 * Turns a JSON body or a URL query into one QJsonObject and reads typed values out of it. Both
 * factories end in the same kind of object, so the getters cannot tell a body from a query, which
 * is why boolean and integer also take texts. JSON null counts as absent throughout. A getter
 * throws at the first violation it meets.
 */
#include "devcloud/lib/request_body.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>

RequestBody RequestBody::parse(const QByteArray &bytes)
{
    // The size is checked first, so an oversized body costs no JSON parsing.
    if (bytes.size() > kMaxBytes)
        throw HttpError(400, QStringLiteral("请求体过大（最多 1 MiB）"), QStringLiteral("body_too_large"));
    if (bytes.trimmed().isEmpty())
        return RequestBody();
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        throw HttpError(400, QStringLiteral("请求体必须是 JSON 对象"), QStringLiteral("bad_json"));
    return RequestBody(doc.object());
}

RequestBody RequestBody::fromQuery(const QUrlQuery &query)
{
    QJsonObject obj;
    const auto items = query.queryItems(QUrl::FullyDecoded);
    // A key that occurs twice keeps its last value: a=1&a=2 gives "2".
    for (const auto &item : items)
        obj.insert(item.first, item.second);
    return RequestBody(obj);
}

bool RequestBody::has(const QString &key) const
{
    return m_obj.contains(key) && !m_obj.value(key).isNull();
}

QString RequestBody::rawText(const QString &key, int maxLength, bool required) const
{
    const QJsonValue v = m_obj.value(key);
    if (v.isUndefined() || v.isNull()) {
        if (required)
            throw HttpError(400, QStringLiteral("缺少字段 %1").arg(key), QStringLiteral("missing_field"));
        return {};
    }
    if (!v.isString())
        throw HttpError(400, QStringLiteral("字段 %1 必须是文本").arg(key), QStringLiteral("bad_field"));
    const QString s = v.toString();
    if (s.size() > maxLength)
        throw HttpError(400, QStringLiteral("字段 %1 过长（最多 %2 个字符）").arg(key).arg(maxLength),
                        QStringLiteral("bad_field"));
    if (required && s.isEmpty())
        throw HttpError(400, QStringLiteral("缺少字段 %1").arg(key), QStringLiteral("missing_field"));
    return s;
}

QString RequestBody::text(const QString &key, int maxLength, bool required) const
{
    // required is withheld from rawText so that a value of spaces alone is still reported as
    // missing after the trim. The length limit applies before the trim, so surrounding spaces
    // count towards it.
    const QString s = rawText(key, maxLength, false).trimmed();
    if (required && s.isEmpty())
        throw HttpError(400, QStringLiteral("缺少字段 %1").arg(key), QStringLiteral("missing_field"));
    return s;
}

bool RequestBody::boolean(const QString &key, bool fallback) const
{
    const QJsonValue v = m_obj.value(key);
    if (v.isUndefined() || v.isNull())
        return fallback;
    if (v.isBool())
        return v.toBool();
    // An empty text means false even when fallback is true. A JSON number such as 1 reaches the
    // throw below.
    if (v.isString()) {
        const QString s = v.toString().trimmed().toLower();
        if (s == QLatin1String("1") || s == QLatin1String("true"))
            return true;
        if (s == QLatin1String("0") || s == QLatin1String("false") || s.isEmpty())
            return false;
    }
    throw HttpError(400, QStringLiteral("字段 %1 必须是 true 或 false").arg(key), QStringLiteral("bad_field"));
}

// Returns false and leaves *out untouched when the field is absent; integer relies on this to keep
// its fallback.
bool RequestBody::integerRequired(const QString &key, qint64 low, qint64 high, qint64 *out) const
{
    const QJsonValue v = m_obj.value(key);
    if (v.isUndefined() || v.isNull())
        return false;
    double d = 0;
    bool ok = false;
    if (v.isDouble()) {
        d = v.toDouble();
        ok = std::isfinite(d);
    } else if (v.isString()) {
        d = v.toString().trimmed().toDouble(&ok);
        ok = ok && std::isfinite(d);
    }
    // The range is checked before rounding down: with 0 to 10, 2.7 becomes 2, but 10.5 is refused
    // although its floor is 10.
    if (!ok || d < double(low) || d > double(high))
        throw HttpError(400, QStringLiteral("字段 %1 必须是 %2 到 %3 之间的数字").arg(key).arg(low).arg(high),
                        QStringLiteral("bad_field"));
    *out = qint64(std::floor(d));
    return true;
}

qint64 RequestBody::integer(const QString &key, qint64 low, qint64 high, qint64 fallback) const
{
    qint64 out = fallback;
    integerRequired(key, low, high, &out);
    return out;
}
