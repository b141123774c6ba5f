#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// How the client reads the values of the cloud's JSON (and of its own stored JSON). Every key is
// optional and a value of an unexpected type never fails a read: each reader says what it gives
// instead.
namespace json {

// A value "as text": a string as it is; an integral number as its digits, without fraction or
// exponent; any other number in its shortest form that reads back as the same number; true and
// false as "true" and "false". Null, absent values, lists and objects give nullopt.
std::optional<QString> optText(const QJsonValue &value);

// A number as optText gives it: its digits when integral (up to 2^53), else its shortest form.
QString numberText(double number);

// True for an integral number up to 2^53, which a double holds exactly (an id or a count).
bool isExactInteger(double number);

// optText, or "".
QString text(const QJsonValue &value);

// An id, which the cloud writes as a string or as an integral number: the string as it is, the
// number as its digits; anything else "".
QString id(const QJsonValue &value);

// An integer: an integral number, or a string holding one (surrounding blanks allowed). Anything
// else, fractions and numbers beyond 2^53 included, gives nullopt.
std::optional<qint64> integer(const QJsonValue &value);

// integer() when it fits an int, else nullopt.
std::optional<int> optInt(const QJsonValue &value);

// A JSON number cut toward zero to an int (2.9 gives 2), when it fits one; strings and everything
// else give nullopt. For records whose counts are "numbers converted to integers".
std::optional<int> truncatedInt(const QJsonValue &value);

// A truth value: only JSON true is true.
inline bool isTrue(const QJsonValue &value)
{
    return value.toBool(false);
}

// The object elements of a list, in order; other elements are dropped. Not a list: empty.
QList<QJsonObject> objects(const QJsonValue &value);

} // namespace json
