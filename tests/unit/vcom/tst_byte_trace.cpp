/*
 * Checks the in-memory byte ring and its text, JSON and raw-dump output. The ring tests feed it
 * bytes computed from the stream offset, so whatever a read returns can be checked against its own
 * offset without keeping a copy of the input. Records go in through append() and come out through
 * read(), which takes a cursor and gives back chunks, the count of what was missed and the cursor
 * for the next read. Sequence numbers and offsets run on over both directions together.
 */
#include "app/vcom/byte_trace.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <thread>

using trace::ByteTrace;
using trace::Direction;

namespace {

// The byte at stream offset i: a pattern that shows any byte lost, doubled or moved.
uint8_t patternByte(uint64_t i)
{
    // 131 is odd, so the 256 bytes of one block all differ, and the (i >> 8) term shifts the next
    // block: patternByte(0) is 0 but patternByte(256) is 1. Without that term a chunk moved by 256
    // bytes would look right.
    return uint8_t((i * 131 + (i >> 8)) & 0xFF);
}

// offset is the caller's running position and must start at 0 with a new ring, because
// contiguous() checks the pattern against the offsets the ring itself gave out.
void appendPattern(ByteTrace &ring, uint64_t &offset, std::size_t size, int64_t timeUs, Direction direction)
{
    std::vector<uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = patternByte(offset + i);
    ring.append(direction, timeUs, bytes.data(), bytes.size());
    offset += size;
}

// The records carry the pattern at their offsets, with nothing between them.
bool contiguous(const std::vector<std::shared_ptr<const trace::Chunk>> &chunks)
{
    // An empty list passes, so callers check for chunks separately.
    for (std::size_t k = 0; k < chunks.size(); ++k) {
        const auto &c = *chunks[k];
        // The first chunk has no predecessor to compare with. After seq 4 at offset 100 with 20
        // bytes must come seq 5 at offset 120.
        if (k > 0 &&
            (c.seq != chunks[k - 1]->seq + 1 || c.offset != chunks[k - 1]->offset + chunks[k - 1]->bytes.size()))
            return false;
        for (std::size_t i = 0; i < c.bytes.size(); ++i)
            if (c.bytes[i] != patternByte(c.offset + i))
                return false;
    }
    return true;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // The failure text takes the place of the content, so a comparison fails and shows the path
    // instead of an unexplained empty array.
    if (!f.open(QIODevice::ReadOnly))
        return "(cannot read " + path.toUtf8() + ")";
    return f.readAll();
}

} // namespace

class TestByteTrace : public QObject {
    Q_OBJECT

private slots:
    void offByDefault()
    {
        ByteTrace ring;
        QVERIFY(!ring.enabled());
        QCOMPARE(ring.capacity(), trace::kDefaultCapacity);
        // The flag does not gate append(): the other tests append to a fresh ring without setting
        // it and still read their bytes back.
        ring.setEnabled(true);
        QVERIFY(ring.enabled());
    }

    // 100 MiB through the default 4 MiB ring: never above its bound, full of the newest bytes.
    void boundAfterFarMoreThanItHolds()
    {
        ByteTrace ring;
        uint64_t offset = 0;
        uint64_t appended = 0;
        std::size_t size = 1;
        while (offset < (uint64_t(100) << 20)) {
            // The append count serves as the time, and records 0, 3, 6 and so on come from the
            // gateway, so both directions are mixed in one ring.
            appendPattern(ring, offset, size, int64_t(appended),
                          appended % 3 ? Direction::ToGateway : Direction::FromGateway);
            ++appended;
            // Checked after each append, so a bound exceeded only for a moment is caught too.
            QVERIFY2(ring.usage() <= ring.capacity(), qPrintable(QString::number(ring.usage())));
            // The sizes run 1, 8, 57, 400, 2801, 3236 and so on. The + 1 keeps a size from ever
            // being 0, which would append an empty record.
            size = size * 7 % 4093 + 1; // 1 .. 4093 bytes, all sizes mixed
        }
        // At 4093 bytes at most, 104857600 bytes need at least 25619 appends.
        QVERIFY(appended > 25000);
        // Old records must go only as far as the new one needs: the space left free has to be
        // smaller than the largest record plus its overhead.
        QVERIFY(ring.usage() > ring.capacity() - (4096 + trace::kRecordOverhead));

        const auto all = ring.read({});
        QCOMPARE(all.chunks.size(), ring.size());
        // Numbering starts at 0, so the newest record is one below the count.
        QCOMPARE(all.chunks.back()->seq, appended - 1);
        QCOMPARE(all.chunks.back()->offset + all.chunks.back()->bytes.size(), offset);
        // A default cursor stands at the very start of the stream, so all that was dropped counts
        // as missed, and the bytes missed equal the offset of the oldest chunk left.
        QCOMPARE(all.missedChunks, appended - all.chunks.size());
        QCOMPARE(all.missedBytes, all.chunks.front()->offset);
        QVERIFY(contiguous(all.chunks));
        // usage() counts a fixed overhead for each record besides its bytes, so many small records
        // fill the ring sooner than their bytes alone would.
        std::size_t cost = 0;
        for (const auto &c : all.chunks)
            cost += c->bytes.size() + trace::kRecordOverhead;
        QCOMPARE(cost, ring.usage());
    }

    // A reader that falls behind is told how many records and bytes it missed, and goes on from
    // the oldest record left; reading in pages misses nothing.
    void readerFallsBehind()
    {
        ByteTrace ring(trace::kMinCapacity);
        uint64_t offset = 0;
        appendPattern(ring, offset, 1000, 1, Direction::ToGateway);
        auto first = ring.read({});
        QCOMPARE(first.chunks.size(), std::size_t(1));
        QCOMPARE(first.missedChunks, uint64_t(0));
        QCOMPARE(first.missedBytes, uint64_t(0));

        // 200 records of 1000 bytes: far more than 64 KiB.
        for (int i = 0; i < 200; ++i)
            appendPattern(ring, offset, 1000, 2 + i, Direction::FromGateway);
        const std::size_t kept = ring.size();
        QVERIFY(kept < 200);
        auto page = ring.read(first.next, 10);
        // Record 0 was read before, so only records 1 to 200 can be missed. With 60 kept, 140 are
        // missed and the page starts at seq 141.
        QCOMPARE(page.missedChunks, uint64_t(200 - kept));
        QCOMPARE(page.missedBytes, uint64_t(200 - kept) * 1000);
        QCOMPARE(page.chunks.size(), std::size_t(10));
        QCOMPARE(page.chunks.front()->seq, 1 + page.missedChunks);
        std::vector<std::shared_ptr<const trace::Chunk>> taken = page.chunks;
        // Nothing is appended between these pages, so a further miss would mean that the paging
        // itself skips records. An empty page marks the end.
        while (true) {
            page = ring.read(page.next, 10);
            QCOMPARE(page.missedChunks, uint64_t(0));
            QCOMPARE(page.missedBytes, uint64_t(0));
            if (page.chunks.empty())
                break;
            taken.insert(taken.end(), page.chunks.begin(), page.chunks.end());
        }
        QCOMPARE(taken.size(), kept);
        QVERIFY(contiguous(taken));
        // One record and then 200 make seq 201 the next one, at offset 201000.
        QCOMPARE(page.next.seq, uint64_t(201));
        QCOMPARE(page.next.offset, offset);

        // A reader that starts at the end sees only what comes after; clearing counts as missed.
        const trace::Cursor end = ring.end();
        QVERIFY(ring.read(end).chunks.empty());
        appendPattern(ring, offset, 5, 300, Direction::ToGateway);
        // The cursor is a plain value held by the reader: end did not move with the earlier read,
        // so the same one is used again here and after clear().
        const auto fresh = ring.read(end);
        QCOMPARE(fresh.chunks.size(), std::size_t(1));
        QCOMPARE(fresh.missedChunks, uint64_t(0));
        ring.clear();
        QCOMPARE(ring.usage(), std::size_t(0));
        const auto afterClear = ring.read(end);
        QVERIFY(afterClear.chunks.empty());
        // clear() drops the records but does not restart the numbering, so the cursor stays valid
        // and the 5-byte record shows up as missed.
        QCOMPARE(afterClear.missedChunks, uint64_t(1));
        QCOMPARE(afterClear.missedBytes, uint64_t(5));
    }

    // A chunk larger than the ring keeps its last bytes; the front counts as missed.
    void chunkLargerThanTheRing()
    {
        ByteTrace ring(trace::kMinCapacity);
        uint64_t offset = 0;
        // A small record goes first, so the large one starts neither at offset 0 nor in an empty
        // ring.
        appendPattern(ring, offset, 10, 1, Direction::ToGateway);
        const trace::Cursor start = ring.end();
        appendPattern(ring, offset, trace::kMinCapacity * 2, 2, Direction::FromGateway);
        QVERIFY(ring.usage() <= ring.capacity());
        const auto got = ring.read(start);
        QCOMPARE(got.chunks.size(), std::size_t(1));
        // The record itself is delivered, so it is not a missed chunk; only its cut front counts,
        // as bytes. One record fills the whole ring here, which makes the missed part kMinCapacity
        // + kRecordOverhead.
        QCOMPARE(got.missedChunks, uint64_t(0));
        QCOMPARE(got.chunks.front()->bytes.size(), trace::kMinCapacity - trace::kRecordOverhead);
        QCOMPARE(got.missedBytes, uint64_t(trace::kMinCapacity * 2 - got.chunks.front()->bytes.size()));
        // The pattern matches only if the chunk's offset was moved forward to its first kept byte.
        QVERIFY(contiguous(got.chunks));
    }

    // A writer thread and a reader thread at once: every byte is either read, in order, or counted
    // as missed.
    void writerAndReaderTogether()
    {
        ByteTrace ring(trace::kMinCapacity);
        const int total = 20000;
        std::atomic<bool> done{false};
        std::thread writer([&] {
            uint64_t offset = 0;
            // Sizes of 1 to 300 bytes add up to 3000000 bytes, many times the ring, so the writer
            // can overtake the reader.
            for (int i = 0; i < total; ++i)
                appendPattern(ring, offset, std::size_t(1 + i % 300), i, Direction::ToGateway);
            done = true;
        });
        trace::Cursor cursor;
        uint64_t seen = 0;
        uint64_t missed = 0;
        uint64_t lastOffsetEnd = 0;
        // Failures are gathered here and checked after join(): QVERIFY returns from the function,
        // and destroying a thread that is still joinable ends the program.
        bool inOrder = true;
        while (true) {
            // Must be loaded before the read. Loaded after it, done could turn true for records
            // appended in between, and the loop would end without reading them.
            const bool finished = done.load();
            const auto got = ring.read(cursor);
            missed += got.missedChunks;
            seen += got.chunks.size();
            if (!got.chunks.empty()) {
                // The gap between the last byte read and the first new one must be exactly the
                // bytes reported as missed.
                inOrder =
                    inOrder && contiguous(got.chunks) && got.chunks.front()->offset == lastOffsetEnd + got.missedBytes;
                lastOffsetEnd = got.chunks.back()->offset + got.chunks.back()->bytes.size();
            }
            cursor = got.next;
            if (finished && got.chunks.empty() && got.missedChunks == 0)
                break;
        }
        writer.join();
        QVERIFY(inOrder);
        // Each record is counted once, as read or as missed; the sum says nothing of how the two
        // are split, which depends on the thread timing.
        QCOMPARE(seen + missed, uint64_t(total));
    }

    void timeText()
    {
        QCOMPARE(trace::formatUtc(0), std::string("1970-01-01T00:00:00.000000Z"));
        QCOMPARE(trace::formatUtc(1798400454123456), std::string("2026-12-27T19:40:54.123456Z"));
        // Times before 1970 must round down: one microsecond before zero is the last one of 1969,
        // not a negative fraction.
        QCOMPARE(trace::formatUtc(-1), std::string("1969-12-31T23:59:59.999999Z"));
        // 2000 is divisible by 400 and so a leap year, unlike most years that end a century.
        QCOMPARE(trace::formatUtc(951782400000000), std::string("2000-02-29T00:00:00.000000Z"));
    }

    void lineFormat()
    {
        trace::Chunk c;
        // 1.5 seconds after the reference time, which gives the +1.500000 in the line.
        c.timeUs = 1798400454123456 + 1500000;
        c.direction = Direction::FromGateway;
        // 0x7C is the column's own delimiter '|', so it is shown as a dot like the unprintable
        // bytes; only 0x41 appears as itself.
        c.bytes = {0x01, 0x03, 0x41, 0x7C, 0x0A, 0xFF};
        QCOMPARE(trace::formatLine(c, 1798400454123456),
                 std::string("2026-12-27T19:40:55.623456Z +1.500000 <- 01 03 41 7C 0A FF |..A|..|"));
        c.direction = Direction::ToGateway;
        // The whole-second part is 0 here, so the minus sign must come from the full difference.
        QCOMPARE(trace::formatLine(c, c.timeUs + 2),
                 std::string("2026-12-27T19:40:55.623456Z -0.000002 -> 01 03 41 7C 0A FF |..A|..|"));
    }

    void json()
    {
        trace::Chunk c;
        c.seq = 7;
        c.timeUs = 1798400454123456;
        c.direction = Direction::FromGateway;
        // A quote and a backslash: written as hex they need no escaping in the JSON string.
        c.bytes = {0x01, 0x22, 0x5C, 0xFF};
        QCOMPARE(trace::chunkJson(c),
                 std::string(R"({"seq":7,"time_us":1798400454123456,"dir":"from_gateway","bytes":"01225CFF"})"));
    }

    // Saved and read back: the text gives each chunk's time, direction and bytes, the raw dumps each
    // direction's bytes as they came.
    void saveAndReadBack()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        ByteTrace ring;
        std::vector<uint8_t> every(256);
        for (int i = 0; i < 256; ++i)
            every[std::size_t(i)] = uint8_t(i);
        // The two directions share out all 256 byte values, 0 to 99 and 100 to 255, so no value
        // can be lost in either format unnoticed.
        ring.append(Direction::ToGateway, 1798400454000001, every.data(), 100);
        ring.append(Direction::FromGateway, 1798400454000900, every.data() + 100, 156);
        // These bytes have a meaning in the text format, as delimiter, line end, comment sign or
        // blank, and must not be taken for it when read back.
        ring.append(Direction::ToGateway, 1798400455000000, "|\n\r# x", 6);
        const auto chunks = ring.read({}).chunks;

        const std::filesystem::path textPath = (dir.path() + QStringLiteral("/com5 trace.txt")).toStdString();
        std::filesystem::path failed;
        // save() returns an error value, so a result that tests false means success.
        QVERIFY(!trace::save(textPath, chunks, failed));
        QCOMPARE(QString::fromStdString(trace::rawPath(textPath, Direction::ToGateway).filename().string()),
                 u"com5 trace.to-gateway.bin"_qs);

        const QByteArray text = readFile(QString::fromStdString(textPath.string()));
        QVERIFY(text.startsWith("# "));
        // Two lines besides one for each of the three chunks. The newline byte inside the data
        // must not add another.
        QCOMPARE(text.count('\n'), 2 + 3);
        std::vector<trace::Chunk> back;
        int badLine = -1;
        QVERIFY(trace::parseText(text.toStdString(), back, badLine));
        QCOMPARE(back.size(), chunks.size());
        // seq and offset are not compared, because a text line does not carry them.
        for (std::size_t i = 0; i < back.size(); ++i) {
            QCOMPARE(back[i].timeUs, chunks[i]->timeUs);
            QCOMPARE(back[i].direction, chunks[i]->direction);
            QCOMPARE(back[i].bytes, chunks[i]->bytes);
        }

        // The first and third chunks lie end to end in the dump, with no trace of the chunk
        // boundary.
        QByteArray to(reinterpret_cast<const char *>(every.data()), 100);
        to.append("|\n\r# x", 6);
        const QByteArray from(reinterpret_cast<const char *>(every.data()) + 100, 156);
        QCOMPARE(readFile(QString::fromStdString(trace::rawPath(textPath, Direction::ToGateway).string())), to);
        QCOMPARE(readFile(QString::fromStdString(trace::rawPath(textPath, Direction::FromGateway).string())), from);
        QVERIFY(!QFile::exists(QString::fromStdString(textPath.string()) + QStringLiteral(".part")));
    }

    void parseRejects_data()
    {
        QTest::addColumn<QString>("text");
        // 0 means that the whole text parses; otherwise it is the number of the first bad line,
        // counted from 1.
        QTest::addColumn<int>("badLine");
        const QString good = u"2026-12-27T19:40:55.623456Z +0.000000 -> 01 0A |..|"_qs;
        // Comments and blank lines give no chunk, and the last line needs no line end, so two
        // chunks remain.
        QTest::newRow("good, with comments and CRLF") << (u"# c\r\n"_qs + good + u"\r\n\n"_qs + good) << 0;
        QTest::newRow("bad time") << (good + u"\n2026-13-27T19:40:56.623456Z +0.000000 -> 01 |.|"_qs) << 2;
        QTest::newRow("bad direction") << u"2026-12-27T19:40:55.623456Z +0.000000 => 01 |.|"_qs << 1;
        QTest::newRow("bad hex") << u"2026-12-27T19:40:55.623456Z +0.000000 -> 0G |.|"_qs << 1;
        // Two hex bytes but one printable character: the columns must agree in length.
        QTest::newRow("printable of another length") << u"2026-12-27T19:40:55.623456Z +0.000000 -> 01 02 |.|"_qs << 1;
        QTest::newRow("no bytes") << u"2026-12-27T19:40:55.623456Z +0.000000 -> ||"_qs << 1;
        QTest::newRow("cut") << u"2026-12-27T19:40:55.623456Z"_qs << 1;
    }

    void parseRejects()
    {
        QFETCH(QString, text);
        QFETCH(int, badLine);
        std::vector<trace::Chunk> chunks;
        // Starts at -1, so a parse that succeeds without setting it to 0 is noticed.
        int bad = -1;
        QCOMPARE(trace::parseText(text.toStdString(), chunks, bad), badLine == 0);
        QCOMPARE(bad, badLine);
        if (badLine == 0)
            QCOMPARE(chunks.size(), std::size_t(2));
    }

    // A folder that is not there: an error naming the file, and nothing written.
    void saveFails()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const std::filesystem::path textPath = (dir.path() + QStringLiteral("/missing/trace.txt")).toStdString();
        ByteTrace ring;
        ring.append(Direction::ToGateway, 1, "x", 1);
        std::filesystem::path failed;
        QVERIFY(trace::save(textPath, ring.read({}).chunks, failed));
        // The error must name the text file itself, not one of the raw dumps.
        QCOMPARE(failed, textPath);
        // An empty listing also shows that save() did not create the missing folder.
        QVERIFY(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included after it.
QTEST_GUILESS_MAIN(TestByteTrace)
#include "tst_byte_trace.moc"
