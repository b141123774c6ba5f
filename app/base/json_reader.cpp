/*
 * Walks the text with a single position, m_p, that moves towards m_end. The caller asks peek for
 * the kind of the next value and consumes it with the matching read, begin or skip call; nextKey
 * and nextElement step through a container, with a `first` flag the caller keeps for each level.
 * Strings take two stages: scanString checks them and finds their end, and text decodes them
 * later, relying on that check. A failure is final, so a caller may run its loop to the end and
 * then ask failed().
 */
#include "app/base/json_reader.h"

#include <charconv>
#include <system_error>

namespace json {

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Four hex digits at p (the caller checked there are four).
int hex4(const char *p)
{
    int v = 0;
    for (int i = 0; i < 4; ++i) {
        const int h = hexValue(p[i]);
        if (h < 0)
            return -1;
        // "00e9" goes 0, 0, 14, 233. Four digits give at most 65535, so -1 cannot be mistaken for
        // a value.
        v = v * 16 + h;
    }
    return v;
}

// The length of the well-formed UTF-8 sequence at p (RFC 3629: no overlong forms, no surrogates,
// nothing above U+10FFFF), or 0.
int utf8Length(const unsigned char *p, const unsigned char *end)
{
    const unsigned char c = p[0];
    // The bounds test comes first, so a sequence cut off by the end of the text is refused without
    // reading past it.
    auto cont = [&](int i) { return p + i < end && (p[i] & 0xC0) == 0x80; };
    if (c < 0x80)
        return 1;
    // 0xC0 and 0xC1 could only start overlong forms; like stray continuation bytes, they fall
    // through to the 0 at the bottom.
    if (c >= 0xC2 && c <= 0xDF)
        return cont(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        if (!cont(1) || !cont(2))
            return 0;
        if (c == 0xE0 && p[1] < 0xA0)
            return 0; // overlong
        if (c == 0xED && p[1] >= 0xA0)
            return 0; // a surrogate
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (!cont(1) || !cont(2) || !cont(3))
            return 0;
        if (c == 0xF0 && p[1] < 0x90)
            return 0; // overlong
        if (c == 0xF4 && p[1] >= 0x90)
            return 0; // above U+10FFFF
        return 4;
    }
    return 0;
}

} // namespace

// Besides setting the flag it moves the position to the end, which makes the loops and bounds
// checks of later calls stop at once. It returns false so that callers can write return fail().
bool Reader::fail()
{
    m_failed = true;
    m_p = m_end;
    return false;
}

void Reader::skipSpace()
{
    while (m_p < m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t'))
        ++m_p;
}

bool Reader::atEnd()
{
    // A failure also leaves m_p at m_end, so without this test a broken text would look completely
    // read.
    if (m_failed)
        return false;
    skipSpace();
    return m_p == m_end;
}

// Judges by the first character alone: "tru" is still boolean here and fails when it is read. It
// leaves m_p on that character, where scanString, scanNumber and literal expect it.
Reader::Kind Reader::peek()
{
    skipSpace();
    if (m_failed || m_p == m_end)
        return Kind::invalid;
    switch (*m_p) {
    case '"':
        return Kind::string;
    case '{':
        return Kind::object;
    case '[':
        return Kind::array;
    case 't':
    case 'f':
        return Kind::boolean;
    case 'n':
        return Kind::null;
    default:
        return (*m_p == '-' || (*m_p >= '0' && *m_p <= '9')) ? Kind::number : Kind::invalid;
    }
}

bool Reader::beginObject()
{
    if (peek() != Kind::object)
        return fail();
    ++m_p;
    return true;
}

// The closing brace and a failure both give nullopt, so the caller has to ask failed() to tell
// them apart. The value of the previous member must have been read or skipped before the next
// call, because a ',' or '}' is expected here.
std::optional<QByteArrayView> Reader::nextKey(bool &first)
{
    skipSpace();
    if (m_p == m_end) {
        fail();
        return std::nullopt;
    }
    if (*m_p == '}') {
        ++m_p;
        return std::nullopt;
    }
    if (!first) {
        if (*m_p != ',') {
            fail();
            return std::nullopt;
        }
        ++m_p;
        skipSpace();
    }
    first = false;
    QByteArrayView raw;
    bool plain = false;
    // After a comma a quote is required, so {"a":1,} fails here instead of ending the object.
    if (m_p == m_end || *m_p != '"' || !scanString(raw, plain)) {
        fail();
        return std::nullopt;
    }
    skipSpace();
    if (m_p == m_end || *m_p != ':') {
        fail();
        return std::nullopt;
    }
    ++m_p;
    if (plain)
        return raw;
    // The decoded key is a temporary, so m_key keeps its bytes alive for the returned view; a
    // plain key is a view into the text itself.
    m_key = text(raw, false).toUtf8();
    return QByteArrayView(m_key);
}

bool Reader::beginArray()
{
    if (peek() != Kind::array)
        return fail();
    ++m_p;
    return true;
}

bool Reader::nextElement(bool &first)
{
    skipSpace();
    if (m_p == m_end)
        return fail();
    if (*m_p == ']') {
        ++m_p;
        return false;
    }
    if (!first) {
        if (*m_p != ',')
            return fail();
        ++m_p;
    }
    first = false;
    // What follows the comma is not looked at: for [1,] this returns true, and reading the value
    // then fails because peek finds ']' invalid.
    return true;
}

// At the opening quote: the string's text between the quotes, checked, with m_p after the closing one.
bool Reader::scanString(QByteArrayView &raw, bool &plain)
{
    const char *start = ++m_p;
    plain = true;
    while (m_p < m_end) {
        auto c = static_cast<unsigned char>(*m_p);
        // The common run: printable ASCII.
        while (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
            if (++m_p == m_end)
                return fail();
            c = static_cast<unsigned char>(*m_p);
        }
        if (c == '"') {
            raw = QByteArrayView(start, m_p - start);
            ++m_p;
            return true;
        }
        // An unescaped control character, a line break included, is not allowed inside a JSON
        // string.
        if (c < 0x20)
            return fail();
        if (c == '\\') {
            plain = false;
            if (m_end - m_p < 2)
                return fail();
            const char e = m_p[1];
            if (e == 'u') {
                if (m_end - m_p < 6)
                    return fail();
                const int unit = hex4(m_p + 2);
                if (unit < 0)
                    return fail();
                m_p += 6;
                if (unit >= 0xDC00 && unit <= 0xDFFF)
                    return fail(); // a low surrogate with no high one before it
                if (unit >= 0xD800 && unit <= 0xDBFF) {
                    if (m_end - m_p < 6 || m_p[0] != '\\' || m_p[1] != 'u')
                        return fail();
                    const int low = hex4(m_p + 2);
                    // Bad hex digits give -1, which is below 0xDC00 and so is refused here too.
                    if (low < 0xDC00 || low > 0xDFFF)
                        return fail();
                    m_p += 6;
                }
                continue;
            }
            if (e != '"' && e != '\\' && e != '/' && e != 'b' && e != 'f' && e != 'n' && e != 'r' && e != 't')
                return fail();
            m_p += 2;
            continue;
        }
        const int n =
            utf8Length(reinterpret_cast<const unsigned char *>(m_p), reinterpret_cast<const unsigned char *>(m_end));
        if (n == 0)
            return fail();
        m_p += n;
    }
    return fail();
}

bool Reader::readString(QByteArrayView &raw, bool &plain)
{
    if (peek() != Kind::string)
        return fail();
    return scanString(raw, plain);
}

// raw and plain must come from one successful readString: the escapes are decoded without bounds
// or digit checks.
QString Reader::text(QByteArrayView raw, bool plain)
{
    if (plain)
        return QString::fromUtf8(raw);
    // Escapes were checked by scanString: decode them between the runs of plain UTF-8.
    QString out;
    // Enough for the whole result: neither an escape nor a UTF-8 sequence yields more UTF-16 units
    // than it has bytes.
    out.reserve(raw.size());
    const char *p = raw.data();
    const char *end = p + raw.size();
    while (p < end) {
        const char *run = p;
        while (p < end && *p != '\\')
            ++p;
        if (p > run)
            out.append(QString::fromUtf8(run, p - run));
        if (p == end)
            break;
        const char e = p[1];
        switch (e) {
        case 'b':
            out.append(QChar(u'\b'));
            break;
        case 'f':
            out.append(QChar(u'\f'));
            break;
        case 'n':
            out.append(QChar(u'\n'));
            break;
        case 'r':
            out.append(QChar(u'\r'));
            break;
        case 't':
            out.append(QChar(u'\t'));
            break;
        case 'u':
            // Appends one UTF-16 unit; the two escapes of a surrogate pair land next to each other
            // and form one character. The 4 added here and the 2 below the switch skip all six
            // characters.
            out.append(QChar(char16_t(hex4(p + 2))));
            p += 4;
            break;
        default:
            // The quote, the backslash and the slash stand for themselves.
            out.append(QLatin1Char(e));
            break;
        }
        p += 2;
    }
    return out;
}

// At the number's first character: its text, checked against the JSON grammar.
bool Reader::scanNumber(QByteArrayView &digits)
{
    const char *start = m_p;
    auto isDigit = [&] { return m_p < m_end && *m_p >= '0' && *m_p <= '9'; };
    if (m_p < m_end && *m_p == '-')
        ++m_p;
    if (!isDigit())
        return fail();
    // A leading zero ends the integer part. "012" therefore yields "0", and the '1' left behind
    // fails whichever call comes next, atEnd included.
    if (*m_p == '0') {
        ++m_p;
    } else {
        while (isDigit())
            ++m_p;
    }
    if (m_p < m_end && *m_p == '.') {
        ++m_p;
        if (!isDigit())
            return fail();
        while (isDigit())
            ++m_p;
    }
    if (m_p < m_end && (*m_p == 'e' || *m_p == 'E')) {
        ++m_p;
        if (m_p < m_end && (*m_p == '+' || *m_p == '-'))
            ++m_p;
        if (!isDigit())
            return fail();
        while (isDigit())
            ++m_p;
    }
    digits = QByteArrayView(start, m_p - start);
    return true;
}

bool Reader::readNumber(double &value)
{
    if (peek() != Kind::number)
        return fail();
    QByteArrayView digits;
    if (!scanNumber(digits))
        return false;
    // from_chars ignores the locale and needs no terminating zero, so it can work directly on the
    // view; "-0.5e2" gives -50.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Out of a double's range: left to the general parser, whose handling differs.
    if (error != std::errc() || end != digits.data() + digits.size())
        return fail();
    return true;
}

bool Reader::literal(const char *word, qsizetype size)
{
    if (m_end - m_p < size || QByteArrayView(m_p, size) != QByteArrayView(word, size))
        return fail();
    m_p += size;
    return true;
}

bool Reader::readBoolean(bool &value)
{
    if (peek() != Kind::boolean)
        return fail();
    // The first letter picks the word, and literal then checks all of it.
    value = *m_p == 't';
    return value ? literal("true", 4) : literal("false", 5);
}

bool Reader::readNull()
{
    if (peek() != Kind::null)
        return fail();
    return literal("null", 4);
}

// For [1,{"a":2}] the '[' makes depth 1, 1 is read, the comma leads to '{' and depth 2, and key a
// leads to 2. Then '}' brings depth back to 1 and ']' to 0, which ends the call with m_p behind
// the value.
bool Reader::skipValue()
{
    // Depth by hand, so a deep text costs no stack: each level remembers only whether it is an
    // object (whose members need a key) and whether it has had an element.
    bool isObject[kMaxDepth];
    bool first[kMaxDepth];
    int depth = 0;
    for (;;) {
        // A value is expected here.
        switch (peek()) {
        case Kind::string: {
            QByteArrayView raw;
            bool plain;
            if (!scanString(raw, plain))
                return false;
            break;
        }
        case Kind::number: {
            double ignored;
            // Skipped numbers are converted as well, so one outside a double's range fails the
            // skip.
            if (!readNumber(ignored))
                return false;
            break;
        }
        case Kind::boolean: {
            bool ignored;
            if (!readBoolean(ignored))
                return false;
            break;
        }
        case Kind::null:
            if (!readNull())
                return false;
            break;
        case Kind::object:
        case Kind::array:
            // 256 open levels fit the arrays; opening one more fails before anything is written.
            if (depth == kMaxDepth)
                return fail();
            isObject[depth] = *m_p == '{';
            first[depth] = true;
            ++m_p;
            ++depth;
            break;
        case Kind::invalid:
            return fail();
        }
        // Close what ends here, then stop at the next value or when the outer value is done.
        for (;;) {
            // A plain value at the top ends here at once. A container just opened also passes
            // through this loop, so an empty one is closed straight away.
            if (depth == 0)
                return true;
            if (isObject[depth - 1]) {
                if (nextKey(first[depth - 1]))
                    break;
            } else if (nextElement(first[depth - 1])) {
                break;
            }
            // nextKey and nextElement answer alike for a closed container and a failure; only a
            // real close may lower depth.
            if (m_failed)
                return false;
            --depth;
        }
    }
}

} // namespace json
