/*
 * Builds a ZIP archive in memory. Each add appends a local header and the file's body to m_data
 * and remembers the same values as an Entry; finish then copies m_data and appends the central
 * directory and the end record made from those entries. Because finish works on a copy, the writer
 * can take more files afterwards and be finished again.
 */
#include "app/base/zip_writer.h"

#include <QtEndian>

#include <array>
#include <stdexcept>

namespace {

void put16(QByteArray &out, quint16 v)
{
    // ZIP numbers are little-endian whatever the host: 0x0800 is written as the bytes 00 08.
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void put32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

// Raw deflate data: qCompress gives zlib's format behind a 4-byte length, that is a 2-byte header
// and a 4-byte Adler-32 around the deflate stream ZIP wants.
QByteArray deflateRaw(const QByteArray &data)
{
    const QByteArray z = qCompress(data, 9);
    if (z.size() < 4 + 2 + 4)
        return {};
    // Skips 4 + 2 bytes in front and leaves out 4 at the end, 10 in all: from a 30-byte z, 20
    // bytes remain.
    return z.mid(6, z.size() - 10);
}

} // namespace

quint32 ZipWriter::crc32(const QByteArray &data)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    // Starting from all ones makes leading zero bytes count; for empty data the final inversion
    // gives 0.
    quint32 crc = 0xFFFFFFFFu;
    for (const char ch : data)
        crc = table[(crc ^ quint8(ch)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

void ZipWriter::add(const QString &name, const QByteArray &contents, const QDateTime &modified)
{
    // Both checks run before m_data or m_entries change, so a throw leaves the archive as it was.
    // The ".." test is a plain substring search, so "a..b" is refused too.
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1String("..")) ||
        name.contains(QLatin1Char('\\')))
        throw std::invalid_argument("unusable name of a ZIP entry");
    // Summed in 64 bits so that the addition cannot wrap.
    if (quint64(contents.size()) >= 0xFFFFFFFFull || quint64(m_data.size()) + quint64(contents.size()) >= 0xF0000000ull)
        throw std::length_error("ZIP entry too large");
    Entry e;
    e.name = name.toUtf8();
    e.crc = crc32(contents);
    e.size = quint32(contents.size());
    QByteArray body = contents.isEmpty() ? QByteArray() : deflateRaw(contents);
    // A body that deflate does not shrink, or for which deflateRaw gave nothing, is stored as it
    // is; equal size counts as no gain.
    if (!body.isEmpty() && body.size() < contents.size()) {
        e.method = 8;
    } else {
        body = contents;
        e.method = 0;
    }
    e.storedSize = quint32(body.size());
    // MS-DOS time of the local clock, 1980 at the earliest, two-second steps.
    const QDateTime local = modified.isValid() ? modified.toLocalTime() : QDateTime::currentDateTime();
    const QDate d = local.date();
    const QTime t = local.time();
    const int year = std::max(1980, d.year());
    // Year in the top 7 bits, then 4 for the month and 5 for the day: 2024-05-17 gives 44 << 9 | 5
    // << 5 | 17 = 22705. A date before 1980 keeps its month and day.
    e.dosDate = quint16(((year - 1980) << 9) | (d.month() << 5) | d.day());
    e.dosTime = quint16((t.hour() << 11) | (t.minute() << 5) | (t.second() / 2));
    // Taken before the header is appended, since the directory must point at the header's first
    // byte.
    e.offset = quint32(m_data.size());

    put32(m_data, 0x04034b50);
    putEntryFields(m_data, e);
    put16(m_data, 0); // extra
    m_data += e.name;
    m_data += body;
    m_entries.append(e);
}

void ZipWriter::putEntryFields(QByteArray &out, const Entry &e)
{
    put16(out, 20);     // version needed: 2.0 (deflate)
    put16(out, 0x0800); // names in UTF-8
    put16(out, e.method);
    put16(out, e.dosTime);
    put16(out, e.dosDate);
    put32(out, e.crc);
    put32(out, e.storedSize);
    put32(out, e.size);
    put16(out, quint16(e.name.size()));
}

QByteArray ZipWriter::finish() const
{
    QByteArray out = m_data;
    const quint32 directoryStart = quint32(out.size());
    for (const Entry &e : m_entries) {
        put32(out, 0x02014b50);
        put16(out, 0x0314); // made by: UNIX, 2.0 (so that the mode below is read)
        putEntryFields(out, e);
        put16(out, 0);                      // extra
        put16(out, 0);                      // comment
        put16(out, 0);                      // disk
        put16(out, 0);                      // internal attributes
        put32(out, quint32(0100600) << 16); // a regular file, owner read and write only
        put32(out, e.offset);
        out += e.name;
    }
    // Measured before the end record is appended, which is not part of the directory.
    const quint32 directorySize = quint32(out.size()) - directoryStart;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    // The count appears twice, for this disk and for the whole archive, which are the same here.
    put16(out, quint16(m_entries.size()));
    put16(out, quint16(m_entries.size()));
    put32(out, directorySize);
    put32(out, directoryStart);
    put16(out, 0);
    return out;
}
