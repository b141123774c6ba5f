#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <cmath>

// Reading the serial records: texts are a value's text form ("" when absent or not a scalar),
// integers are numbers truncated (else the fallback).
namespace vcom_json {

inline QString text(const QJsonObject &json, const char *key)
{
    const QJsonValue v = json.value(QLatin1String(key));
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Double: {
        const double d = v.toDouble();
        if (std::isfinite(d) && d == std::trunc(d) && std::abs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 17);
    }
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return {};
    }
}

inline int integer(const QJsonObject &json, const char *key, int fallback)
{
    const QJsonValue v = json.value(QLatin1String(key));
    if (!v.isDouble())
        return fallback;
    const double d = std::trunc(v.toDouble());
    if (!std::isfinite(d) || d > 2147483647.0 || d < -2147483648.0)
        return fallback;
    return int(d);
}

} // namespace vcom_json
