#include "app/base/json_values.h"

#include <QJsonArray>
#include <QLocale>

#include <climits>
#include <cmath>

namespace json {

namespace {

// Every integer up to 2^53 has an exact double; beyond it a number is no longer a count or an id.
constexpr double kExactIntegerLimit = 9007199254740992.0;

bool isIntegral(double d)
{
    return std::isfinite(d) && d == std::floor(d) && std::fabs(d) <= kExactIntegerLimit;
}

} // namespace

bool isExactInteger(double number)
{
    return isIntegral(number);
}

QString numberText(double number)
{
    if (isIntegral(number))
        return QString::number(static_cast<qint64>(number));
    return QString::number(number, 'g', QLocale::FloatingPointShortest);
}

std::optional<QString> optText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        return numberText(value.toDouble());
    default:
        return std::nullopt;
    }
}

QString text(const QJsonValue &value)
{
    return optText(value).value_or(QString());
}

QString id(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble() && isIntegral(value.toDouble()))
        return QString::number(static_cast<qint64>(value.toDouble()));
    return {};
}

std::optional<qint64> integer(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double d = value.toDouble();
        if (isIntegral(d))
            return static_cast<qint64>(d);
        return std::nullopt;
    }
    if (value.isString()) {
        bool ok = false;
        const qint64 n = value.toString().trimmed().toLongLong(&ok);
        if (ok)
            return n;
    }
    return std::nullopt;
}

std::optional<int> optInt(const QJsonValue &value)
{
    const std::optional<qint64> n = integer(value);
    if (!n || *n < INT_MIN || *n > INT_MAX)
        return std::nullopt;
    return static_cast<int>(*n);
}

std::optional<int> truncatedInt(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double d = std::trunc(value.toDouble());
    if (!std::isfinite(d) || d < INT_MIN || d > INT_MAX)
        return std::nullopt;
    return static_cast<int>(d);
}

QList<QJsonObject> objects(const QJsonValue &value)
{
    QList<QJsonObject> out;
    const QJsonArray array = value.toArray();
    for (const QJsonValue &element : array) {
        if (element.isObject())
            out.append(element.toObject());
    }
    return out;
}

} // namespace json
