#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace json {

// A strict pull reader over UTF-8 JSON text (RFC 8259), for replies too large to build a
// QJsonDocument of first. It never allocates for what it skips, and reads a string without escapes
// as a view into the text. It is stricter than Qt's parser, never more lenient: invalid UTF-8, a
// control character in a string, a lone surrogate escape, nesting deeper than kMaxDepth or anything
// after the top value fails the read, and the caller falls back to the general path.
class Reader {
public:
    static constexpr int kMaxDepth = 256;

    enum class Kind { string, number, boolean, null, object, array, invalid };

    explicit Reader(QByteArrayView text) : m_p(text.data()), m_end(text.data() + text.size()) {}

    bool failed() const { return m_failed; }

    // The kind of the next value, without reading it.
    Kind peek();

    // '{': true when it opened an object.
    bool beginObject();
    // The next member's key as UTF-8 (escapes decoded), with the ':' after it read; nullopt at the
    // closing '}' (read) or on a failure. `first` tracks the ',' between members: start it at true
    // for each object. The view lasts until the next call.
    std::optional<QByteArrayView> nextKey(bool &first);

    // '[': true when it opened an array.
    bool beginArray();
    // True when another element follows (its value is next); false at the closing ']' (read) or
    // on a failure. `first` as for nextKey.
    bool nextElement(bool &first);

    // A string value. `plain` is set when it held no escape, so `raw` is its text as it stands.
    bool readString(QByteArrayView &raw, bool &plain);
    bool readNumber(double &value);
    bool readBoolean(bool &value);
    bool readNull();
    // Any value, nested ones included.
    bool skipValue();

    // True when only white space is left.
    bool atEnd();

    // The text of a string read with readString.
    static QString text(QByteArrayView raw, bool plain);

private:
    void skipSpace();
    bool fail();
    bool scanString(QByteArrayView &raw, bool &plain);
    bool scanNumber(QByteArrayView &digits);
    bool literal(const char *word, qsizetype size);

    const char *m_p;
    const char *m_end;
    bool m_failed = false;
    QByteArray m_key; // a key that held escapes, decoded
};

} // namespace json
