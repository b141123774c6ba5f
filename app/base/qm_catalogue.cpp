/*
 * Turns the bytes of a compiled translation file into a table from source text to translated
 * forms. load() fetches the bytes and hands them to read(), which checks the magic number and
 * walks the blocks after it, each a tag, a length and a payload. A messages block goes to
 * readMessages(), which decodes it field by field; other blocks are stepped over. Reader checks
 * each length against the bytes left, and the first failure sets a reason that ends the walk and
 * empties the table.
 */
#include "app/base/qm_catalogue.h"

#include <QFile>

#include <array>
#include <cstdint>

namespace qm_catalogue {

namespace {

// The file's magic number and tags, as qtbase's QTranslator reads them.
constexpr std::array<std::uint8_t, 16> kMagic = {0x3c, 0xb8, 0x64, 0x18, 0xca, 0xef, 0x9c, 0x95,
                                                 0xcd, 0x21, 0x1c, 0xbf, 0x60, 0xa1, 0xbd, 0xdd};
constexpr std::uint8_t kMessagesBlock = 0x69;
enum Tag : std::uint8_t {
    End = 1,
    SourceText16 = 2,
    Translation = 3,
    Context16 = 4,
    Obsolete1 = 5,
    SourceText = 6,
    Context = 7,
    Comment = 8,
};

// A cursor over bytes it does not own: the buffer must outlive it and the pointers bytes() gives
// out. A read that fails leaves the position unchanged.
class Reader {
public:
    Reader(const char *at, const char *end) : m_at(at), m_end(end) {}
    bool atEnd() const { return m_at >= m_end; }
    bool byte(std::uint8_t *out)
    {
        if (m_end - m_at < 1)
            return false;
        *out = std::uint8_t(*m_at++);
        return true;
    }
    bool u32(std::uint32_t *out)
    {
        if (m_end - m_at < 4)
            return false;
        // Unsigned, because a plain char of 0x80 or more may be negative and would spoil the OR.
        // Bytes 00 00 01 02 give 258.
        const auto *p = reinterpret_cast<const unsigned char *>(m_at);
        *out = (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
        m_at += 4;
        return true;
    }
    bool bytes(std::uint32_t n, const char **out)
    {
        if (std::uint32_t(m_end - m_at) < n)
            return false;
        *out = m_at;
        m_at += n;
        return true;
    }

private:
    const char *m_at;
    const char *m_end;
};

QString fromUtf16BigEndian(const char *data, std::uint32_t size)
{
    QString s(qsizetype(size / 2), Qt::Uninitialized);
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    // High byte first: 4e 2d becomes U+4E2D. The caller has already refused odd sizes.
    for (qsizetype i = 0; i < s.size(); ++i)
        s[i] = QChar(char16_t((p[2 * i] << 8) | p[2 * i + 1]));
    return s;
}

bool readMessages(Reader r, QHash<QString, QStringList> *out, QString *why)
{
    while (!r.atEnd()) {
        QStringList forms;
        QString source;
        bool hasSource = false;
        for (;;) {
            std::uint8_t tag = 0;
            std::uint32_t size = 0;
            const char *data = nullptr;
            if (!r.byte(&tag)) {
                *why = QStringLiteral("a message is cut off");
                return false;
            }
            if (tag == End)
                break;
            // Four bytes follow this tag and are dropped. Taken as a length, they would put the
            // reader out of step with the fields after them.
            if (tag == Obsolete1) {
                if (!r.u32(&size)) {
                    *why = QStringLiteral("a message is cut off");
                    return false;
                }
                continue;
            }
            if (tag != Translation && tag != SourceText && tag != Context && tag != Comment) {
                *why = QStringLiteral("unknown tag %1 in a message").arg(tag);
                return false;
            }
            if (!r.u32(&size)) {
                *why = QStringLiteral("a message is cut off");
                return false;
            }
            // Tested before bytes(), which would take the marker for a length and fail. The null
            // form still fills its place, so later forms keep their index.
            if (tag == Translation && size == 0xffffffffU) { // a null translation
                forms.append(QString());
                continue;
            }
            if (!r.bytes(size, &data) || (tag == Translation && size % 2 != 0)) {
                *why = QStringLiteral("a message is cut off");
                return false;
            }
            if (tag == Translation) {
                forms.append(fromUtf16BigEndian(data, size));
            } else if (tag == SourceText) {
                // lrelease writes the text with its terminating NUL.
                source = QString::fromUtf8(data, size > 0 && data[size - 1] == '\0' ? size - 1 : size);
                // A flag rather than a test for an empty source, so that an empty source text
                // counts as present.
                hasSource = true;
            }
        }
        if (!hasSource) {
            *why = QStringLiteral("a message without its source text (written with -compress or -idbased?)");
            return false;
        }
        // insert() replaces: when messages of two contexts share a source text, the later one's
        // forms win.
        out->insert(source, forms);
    }
    return true;
}

} // namespace

QHash<QString, QStringList> read(const QByteArray &data, QString *error)
{
    QHash<QString, QStringList> out;
    QString why;
    if (data.size() < qsizetype(kMagic.size()) || QByteArray::fromRawData(reinterpret_cast<const char *>(kMagic.data()),
                                                                          kMagic.size()) != data.left(kMagic.size())) {
        why = QStringLiteral("not a Qt translation file");
    } else {
        Reader blocks(data.constData() + kMagic.size(), data.constData() + data.size());
        // A non-empty why, set here or by readMessages(), stops the loop. A file with nothing
        // after the magic number gives an empty table and no error.
        while (why.isEmpty() && !blocks.atEnd()) {
            std::uint8_t tag = 0;
            std::uint32_t size = 0;
            const char *block = nullptr;
            if (!blocks.byte(&tag) || !blocks.u32(&size) || !blocks.bytes(size, &block))
                why = QStringLiteral("a block is cut off");
            else if (tag == kMessagesBlock)
                readMessages(Reader(block, block + size), &out, &why);
        }
    }
    // Messages read before the failure go too. *error is left alone on success, so a caller must
    // not pass in old text.
    if (!why.isEmpty()) {
        out.clear();
        if (error)
            *error = why;
    }
    return out;
}

QHash<QString, QStringList> load(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return {};
    }
    QString why;
    auto out = read(f.readAll(), &why);
    if (!why.isEmpty() && error)
        *error = path + QStringLiteral(": ") + why;
    return out;
}

} // namespace qm_catalogue
