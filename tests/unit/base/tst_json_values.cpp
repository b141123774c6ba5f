/*
 * Checks how the json helpers turn one JSON value into a text, an id, an integer, a truth value or
 * a list of objects. Rows are written as JSON text and go through parsed(), so a helper gets what
 * Qt's parser yields. Except for the last check, functions come in pairs: the one ending in _data
 * fills the columns "value" and "expected", and its partner runs once per row and fetches them by
 * those names. An empty optional stands for a refused value, which keeps it apart from an empty
 * string or a zero.
 */
#include "app/base/json_values.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <optional>

// Lets the optionals travel as test columns, which store and fetch their cells by metatype.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(std::optional<int>)

namespace {

// One JSON value written as JSON text, so the rows show what the cloud sends.
QJsonValue parsed(const char *jsonText)
{
    // An absent key has no JSON spelling, so a null pointer stands for it. It gives Undefined,
    // while the text "null" gives a real JSON null.
    if (jsonText == nullptr)
        return QJsonValue(QJsonValue::Undefined);
    // The document's top level is read as an array, so 42 is parsed as [42] and element 0 is taken
    // out again. Text that does not parse leaves the array empty, and at(0) then gives Undefined,
    // the same as an absent value.
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray("[") + jsonText + "]");
    return doc.array().at(0);
}

} // namespace

class JsonValuesTest : public QObject {
    Q_OBJECT
private slots:
    void text_data();
    void text();
    void id_data();
    void id();
    void integer_data();
    void integer();
    void optIntRange_data();
    void optIntRange();
    void truncatedInt_data();
    void truncatedInt();
    void truthAndObjects();
};

void JsonValuesTest::text_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<std::optional<QString>>("expected");
    // Blanks around a text are part of it and stay, unlike the digits with blanks in
    // integer_data().
    QTest::newRow("string kept as it is") << parsed("\" a b \"") << std::optional<QString>(QStringLiteral(" a b "));
    // An empty string is a value: the optional is set and holds an empty text, where null and
    // absent give no value at all.
    QTest::newRow("empty string") << parsed("\"\"") << std::optional<QString>(QString());
    QTest::newRow("integral number") << parsed("42") << std::optional<QString>(QStringLiteral("42"));
    QTest::newRow("integral number written with a fraction")
        << parsed("42.0") << std::optional<QString>(QStringLiteral("42"));
    QTest::newRow("negative number") << parsed("-7") << std::optional<QString>(QStringLiteral("-7"));
    // This is 2 to the power of 53. Formatted with six significant digits it would read 9.0072e+15
    // and be useless as an id.
    QTest::newRow("large id without exponent")
        << parsed("9007199254740992") << std::optional<QString>(QStringLiteral("9007199254740992"));
    QTest::newRow("fraction in shortest form") << parsed("0.1") << std::optional<QString>(QStringLiteral("0.1"));
    // With six significant digits this would become 1.23457e+06.
    QTest::newRow("fraction not rounded to six digits")
        << parsed("1234567.5") << std::optional<QString>(QStringLiteral("1234567.5"));
    QTest::newRow("true") << parsed("true") << std::optional<QString>(QStringLiteral("true"));
    QTest::newRow("false") << parsed("false") << std::optional<QString>(QStringLiteral("false"));
    QTest::newRow("null") << parsed("null") << std::optional<QString>();
    QTest::newRow("absent") << parsed(nullptr) << std::optional<QString>();
    QTest::newRow("list") << parsed("[\"1.1.1.1\"]") << std::optional<QString>();
    QTest::newRow("object") << parsed("{\"a\": 1}") << std::optional<QString>();
}

void JsonValuesTest::text()
{
    QFETCH(QJsonValue, value);
    QFETCH(std::optional<QString>, expected);
    QCOMPARE(json::optText(value), expected);
    // text() folds "no value" into an empty string, so both helpers can be checked against the
    // same column.
    QCOMPARE(json::text(value), expected.value_or(QString()));
}

// Stricter than text(): 1.5 and true have a text there but are no id here. The result is a plain
// string, and an empty one means there is no id.
void JsonValuesTest::id_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("string") << parsed("\"m-7\"") << QStringLiteral("m-7");
    QTest::newRow("number") << parsed("17") << QStringLiteral("17");
    QTest::newRow("number with zero fraction") << parsed("17.0") << QStringLiteral("17");
    QTest::newRow("fraction is no id") << parsed("1.5") << QString();
    QTest::newRow("truth value is no id") << parsed("true") << QString();
    QTest::newRow("null") << parsed("null") << QString();
    QTest::newRow("object") << parsed("{\"id\": 1}") << QString();
}

void JsonValuesTest::id()
{
    QFETCH(QJsonValue, value);
    QFETCH(QString, expected);
    QCOMPARE(json::id(value), expected);
}

void JsonValuesTest::integer_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<std::optional<qint64>>("expected");
    QTest::newRow("number") << parsed("1280") << std::optional<qint64>(1280);
    QTest::newRow("negative") << parsed("-5") << std::optional<qint64>(-5);
    QTest::newRow("digits in a string") << parsed("\"1280\"") << std::optional<qint64>(1280);
    QTest::newRow("digits with blanks") << parsed("\" 25 \"") << std::optional<qint64>(25);
    // Above 2147483647, the largest int, so the result has to be carried in 64 bits.
    QTest::newRow("beyond int") << parsed("3000000000") << std::optional<qint64>(3000000000LL);
    QTest::newRow("fraction") << parsed("1.5") << std::optional<qint64>();
    QTest::newRow("fraction in a string") << parsed("\"1.5\"") << std::optional<qint64>();
    QTest::newRow("words") << parsed("\"abc\"") << std::optional<qint64>();
    QTest::newRow("empty string") << parsed("\"\"") << std::optional<qint64>();
    // A whole number as a double, but far outside what 64 bits hold, so it is refused and not
    // converted.
    QTest::newRow("beyond exact doubles") << parsed("1e300") << std::optional<qint64>();
    QTest::newRow("truth value") << parsed("true") << std::optional<qint64>();
    QTest::newRow("null") << parsed("null") << std::optional<qint64>();
    QTest::newRow("list") << parsed("[1]") << std::optional<qint64>();
}

void JsonValuesTest::integer()
{
    QFETCH(QJsonValue, value);
    QFETCH(std::optional<qint64>, expected);
    QCOMPARE(json::integer(value), expected);
}

void JsonValuesTest::optIntRange_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<std::optional<int>>("expected");
    QTest::newRow("int max") << parsed("2147483647") << std::optional<int>(2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so negating it would give a
    // wider type.
    QTest::newRow("int min") << parsed("-2147483648") << std::optional<int>(-2147483647 - 1);
    QTest::newRow("above int") << parsed("2147483648") << std::optional<int>();
    // Given as a string, so the range has to be checked after digits are read from a string as
    // well.
    QTest::newRow("below int") << parsed("\"-2147483649\"") << std::optional<int>();
    QTest::newRow("digits") << parsed("\"12\"") << std::optional<int>(12);
}

void JsonValuesTest::optIntRange()
{
    QFETCH(QJsonValue, value);
    QFETCH(std::optional<int>, expected);
    QCOMPARE(json::optInt(value), expected);
}

// The opposite of integer() in two ways: a fraction is accepted and cut, and digits in a string
// are refused.
void JsonValuesTest::truncatedInt_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<std::optional<int>>("expected");
    QTest::newRow("number") << parsed("9600") << std::optional<int>(9600);
    QTest::newRow("fraction cut") << parsed("2.9") << std::optional<int>(2);
    // Rounding down would give -3; cutting toward zero gives -2.
    QTest::newRow("negative fraction toward zero") << parsed("-2.9") << std::optional<int>(-2);
    QTest::newRow("digits in a string are no number") << parsed("\"9600\"") << std::optional<int>();
    QTest::newRow("beyond int") << parsed("3000000000") << std::optional<int>();
    QTest::newRow("truth value") << parsed("true") << std::optional<int>();
    QTest::newRow("absent") << parsed(nullptr) << std::optional<int>();
}

void JsonValuesTest::truncatedInt()
{
    QFETCH(QJsonValue, value);
    QFETCH(std::optional<int>, expected);
    QCOMPARE(json::truncatedInt(value), expected);
}

void JsonValuesTest::truthAndObjects()
{
    QVERIFY(json::isTrue(parsed("true")));
    // Only the JSON literal true counts; neither the word in quotes nor a 1 is taken for it.
    for (const char *notTrue : {"false", "\"true\"", "1", "null"})
        QVERIFY2(!json::isTrue(parsed(notTrue)), notTrue);

    // Six elements, of which the two objects are kept in their order and the rest is skipped
    // without failing the whole list.
    const QList<QJsonObject> kept = json::objects(parsed("[{\"a\": 1}, 2, \"x\", null, [3], {\"b\": 2}]"));
    QCOMPARE(kept.size(), 2);
    QCOMPARE(kept.at(0).value(u"a").toInt(), 1);
    QCOMPARE(kept.at(1).value(u"b").toInt(), 2);
    // A single object is not taken for a list of one, and an absent list reads as an empty one.
    QVERIFY(json::objects(parsed("{\"a\": 1}")).isEmpty());
    QVERIFY(json::objects(parsed(nullptr)).isEmpty());
}

QTEST_GUILESS_MAIN(JsonValuesTest)
#include "tst_json_values.moc"
