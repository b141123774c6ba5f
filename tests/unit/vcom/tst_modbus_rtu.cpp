/*
 * Checks the Modbus RTU decoder against written-out serial traffic: CRC, line-format parsing,
 * frame splitting, request and reply pairing, and JSON output. For the table of frame cases,
 * chunks() turns text lines into timed byte chunks, run() feeds them to a decoder and then
 * finishes it, and describe() flattens the frames to one string each, so that a case is a
 * comparison of string lists. Tests of timing and size limits drive the decoder directly, because
 * run() hides which call released a frame. A decoder carries frame numbers and outstanding
 * requests from chunk to chunk, hence a fresh one per case.
 */
#include "app/vcom/modbus_rtu.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using trace::Direction;

namespace {

// Chunks written as "DIR@TIME BYTES": DIR '>' to the gateway or '<' from it, TIME in microseconds,
// BYTES in hex; the token CRC appends the CRC of the bytes since the last CRC or '|' in that
// direction, '|' starts a new frame without one.
std::vector<trace::Chunk> chunks(const QStringList &written)
{
    std::vector<trace::Chunk> out;
    // One running byte list per direction, kept across the lines so that CRC can cover a frame
    // split over several chunks. In the three-chunk case the last line holds nothing but CRC and
    // still gets the checksum of the six bytes before it.
    std::vector<uint8_t> frame[2];
    for (const QString &line : written) {
        const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        trace::Chunk c;
        c.direction = parts[0].startsWith(QLatin1Char('>')) ? Direction::ToGateway : Direction::FromGateway;
        // The time starts at the third character, after the direction mark and the '@'.
        c.timeUs = parts[0].mid(2).toLongLong();
        auto &acc = frame[c.direction == Direction::ToGateway ? 0 : 1];
        for (const QString &token : parts.mid(1)) {
            if (token == QLatin1String("CRC")) {
                // The low byte goes out first, so 0xCDC5 is appended as C5 CD. Clearing the list
                // afterwards lets a second frame on the same line start its own checksum.
                const uint16_t crc = modbus::crc16(acc.data(), acc.size());
                c.bytes.push_back(uint8_t(crc & 0xFF));
                c.bytes.push_back(uint8_t(crc >> 8));
                acc.clear();
            } else if (token == QLatin1String("|")) {
                // Adds no byte to the chunk. A frame written with a spoilt or absent CRC leaves
                // its bytes in the list, and they would otherwise enter the checksum of the next
                // frame in that direction.
                acc.clear();
            } else {
                bool ok = false;
                // The cast keeps the low eight bits, so a token has to be a hex number no larger
                // than FF.
                const auto b = uint8_t(token.toUInt(&ok, 16));
                Q_ASSERT(ok);
                c.bytes.push_back(b);
                acc.push_back(b);
            }
        }
        out.push_back(std::move(c));
    }
    return out;
}

// Builds the text the expected columns are written in: number, direction, outcome, then the
// optional parts in a fixed order, and the times last. Parts that a frame lacks are left out, so
// an expected string also asserts their absence: no "req=" means the frame was not paired.
// Changing the order or a prefix here means rewriting the rows of frames_data().
QString describe(const modbus::Frame &f)
{
    QStringList parts;
    parts << QString::number(f.id) << (f.direction == Direction::ToGateway ? u">"_qs : u"<"_qs);
    // The problem takes the place of "ok" or "exception", so an exception reply that does not
    // decode is shown by its problem. The key's length is passed along, so the conversion does not
    // depend on a terminating zero.
    if (!f.ok())
        parts << QString::fromUtf8(modbus::problemKey(f.problem).data(), int(modbus::problemKey(f.problem).size()));
    else
        parts << (f.kind == modbus::Kind::Exception ? u"exception"_qs : u"ok"_qs);
    if (f.hasHeader)
        parts << QStringLiteral("a=%1 f=%2").arg(f.address).arg(f.function);
    if (f.kind == modbus::Kind::Exception && f.ok())
        parts << QStringLiteral("x=") + QString::fromStdString(modbus::exceptionKey(f.exception));
    if (f.hasRange)
        parts << QStringLiteral("r=%1+%2").arg(f.start).arg(f.quantity);
    if (!f.values.empty()) {
        QStringList values;
        for (const uint16_t v : f.values)
            values << QString::number(v);
        parts << QStringLiteral("v=") + values.join(QLatin1Char(','));
    }
    // Tests whether a request is set, not its number: the first request has id 0 and must still
    // print as "req=0".
    if (f.requestId)
        parts << QStringLiteral("req=%1 after=%2").arg(*f.requestId).arg(f.replyAfterUs);
    parts << QStringLiteral("t=%1-%2").arg(f.firstUs).arg(f.lastUs);
    return parts.join(QLatin1Char(' '));
}

// Feeds the chunks in order and calls finish() last, which brings out a frame still waiting for
// its silence, such as the lone byte of "too short for anything". The order of the result is the
// order in which the decoder released the frames.
QStringList run(modbus::Decoder &decoder, const std::vector<trace::Chunk> &input)
{
    QStringList out;
    for (const auto &c : input)
        for (const auto &f : decoder.feed(c))
            out << describe(f);
    for (const auto &f : decoder.finish())
        out << describe(f);
    return out;
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row and reads its columns with QFETCH.
class TestModbusRtu : public QObject {
    Q_OBJECT

private slots:
    void crcKnownValues()
    {
        const char check[] = "123456789";
        // 0x4B37 is the well-known check value of the Modbus CRC-16 over the nine digits. The
        // length is given as 9 to leave out the string's terminating zero.
        QCOMPARE(modbus::crc16(reinterpret_cast<const uint8_t *>(check), 9), uint16_t(0x4B37));
        // The textbook request "01 03 00 00 00 0A" ends in C5 CD.
        const uint8_t request[] = {0x01, 0x03, 0x00, 0x00, 0x00, 0x0A};
        QCOMPARE(modbus::crc16(request, sizeof request), uint16_t(0xCDC5));
    }

    void lineFormat_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("characterTenths"); // 0: not a format
        QTest::addColumn<qint64>("silenceUs");
        // Start bit, eight data bits and one stop bit make 10 bits, or 100 tenths. The silence is
        // 3.5 characters rounded up to a whole microsecond: 35 bits at 9600 baud take 3645.8 us,
        // so 3646. With 11 bits it is 4010.4 us, so 4011.
        QTest::newRow("9600 8N1") << u"9600 8N1"_qs << 100 << qint64(3646);
        QTest::newRow("9600 8E1") << u"9600 8E1"_qs << 110 << qint64(4011);
        QTest::newRow("9600 7E2") << u"9600 7E2"_qs << 110 << qint64(4011);
        // The half stop bit is why the length is counted in tenths: 1 + 8 + 1.5 = 10.5 bits, and
        // 3.5 of those at 1200 baud take exactly 30625 us.
        QTest::newRow("1200 8N1.5") << u"1200 8N1.5"_qs << 105 << qint64(30625);
        QTest::newRow("19200 8N1") << u"19200 8N1"_qs << 100 << qint64(1823);
        // By the formula 3.5 characters would last about 911 us here, but the fixed 1750 us
        // applies. The row above, at 19200 baud, still follows the formula.
        QTest::newRow("38400 fixed") << u"38400 8N1"_qs << 100 << qint64(1750);
        QTest::newRow("115200 lower case") << u"115200 8n1"_qs << 100 << qint64(1750);
        QTest::newRow("parity word") << u"9600 8NONE1"_qs << 100 << qint64(3646);
        QTest::newRow("empty") << QString() << 0 << qint64(0);
        QTest::newRow("no format") << u"9600"_qs << 0 << qint64(0);
        QTest::newRow("baud not a number") << u"fast 8N1"_qs << 0 << qint64(0);
        QTest::newRow("baud zero") << u"0 8N1"_qs << 0 << qint64(0);
        QTest::newRow("nine data bits") << u"9600 9N1"_qs << 0 << qint64(0);
        QTest::newRow("unknown parity") << u"9600 8X1"_qs << 0 << qint64(0);
        QTest::newRow("three stop bits") << u"9600 8N3"_qs << 0 << qint64(0);
        QTest::newRow("trailing text") << u"9600 8N1 extra"_qs << 0 << qint64(0);
    }

    void lineFormat()
    {
        QFETCH(QString, label);
        QFETCH(int, characterTenths);
        QFETCH(qint64, silenceUs);
        const auto format = modbus::LineFormat::parse(label.toStdString());
        // A character length of 0 in the row stands for a label that must be rejected, so one
        // column serves both outcomes.
        QCOMPARE(format.has_value(), characterTenths != 0);
        if (format) {
            QCOMPARE(format->characterTenths(), characterTenths);
            QCOMPARE(format->silenceUs(), silenceUs);
        }
    }

    // 9600 8N1 unless the row says otherwise: a character is 1042 us, the silence 3646 us.
    void frames_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QStringList>("input");
        QTest::addColumn<QStringList>("expected");
        const QString n81 = u"9600 8N1"_qs;
        QTest::newRow("read holding registers and reply")
            << n81 << QStringList{u">@0 01 03 00 00 00 02 CRC"_qs, u"<@20000 01 03 04 00 0A 01 02 CRC"_qs}
            << QStringList{u"0 > ok a=1 f=3 r=0+2 t=0-0"_qs,
                           u"1 < ok a=1 f=3 r=0+2 v=10,258 req=0 after=20000 t=20000-20000"_qs};
        QTest::newRow("read input registers")
            << n81 << QStringList{u">@0 07 04 00 08 00 01 CRC"_qs, u"<@9000 07 04 02 FF FF CRC"_qs}
            << QStringList{u"0 > ok a=7 f=4 r=8+1 t=0-0"_qs,
                           u"1 < ok a=7 f=4 r=8+1 v=65535 req=0 after=9000 t=9000-9000"_qs};
        QTest::newRow("write single register")
            << n81 << QStringList{u">@0 11 06 00 01 00 03 CRC"_qs, u"<@15000 11 06 00 01 00 03 CRC"_qs}
            << QStringList{u"0 > ok a=17 f=6 r=1+1 v=3 t=0-0"_qs,
                           u"1 < ok a=17 f=6 r=1+1 v=3 req=0 after=15000 t=15000-15000"_qs};
        QTest::newRow("write multiple registers")
            << n81 << QStringList{u">@0 11 10 00 01 00 02 04 00 0A 01 02 CRC"_qs, u"<@12000 11 10 00 01 00 02 CRC"_qs}
            << QStringList{u"0 > ok a=17 f=16 r=1+2 v=10,258 t=0-0"_qs,
                           u"1 < ok a=17 f=16 r=1+2 req=0 after=12000 t=12000-12000"_qs};
        // Coils are packed lowest bit first: CD is 1,0,1,1,0,0,1,1 and 01 continues with
        // 1,0,0,0,0. Two bytes hold 16 bits, and just the request's count of 13 tells where the
        // values end.
        QTest::newRow("read coils: the reply is cut to the request's count")
            << n81 << QStringList{u">@0 04 01 00 0A 00 0D CRC"_qs, u"<@9000 04 01 02 CD 01 CRC"_qs}
            << QStringList{u"0 > ok a=4 f=1 r=10+13 t=0-0"_qs,
                           u"1 < ok a=4 f=1 r=10+13 v=1,0,1,1,0,0,1,1,1,0,0,0,0 req=0 after=9000 t=9000-9000"_qs};
        QTest::newRow("read discrete inputs")
            << n81 << QStringList{u">@0 04 02 00 00 00 03 CRC"_qs, u"<@9000 04 02 01 05 CRC"_qs}
            << QStringList{u"0 > ok a=4 f=2 r=0+3 t=0-0"_qs,
                           u"1 < ok a=4 f=2 r=0+3 v=1,0,1 req=0 after=9000 t=9000-9000"_qs};
        QTest::newRow("write single coil")
            << n81 << QStringList{u">@0 01 05 00 AC FF 00 CRC"_qs, u"<@8000 01 05 00 AC FF 00 CRC"_qs}
            << QStringList{u"0 > ok a=1 f=5 r=172+1 v=1 t=0-0"_qs,
                           u"1 < ok a=1 f=5 r=172+1 v=1 req=0 after=8000 t=8000-8000"_qs};
        // A single coil is written as FF 00 for on; 12 34 is no coil state. The address is still
        // reported as a range, but no value is.
        QTest::newRow("write single coil with a bad value")
            << n81 << QStringList{u">@0 01 05 00 AC 12 34 CRC"_qs}
            << QStringList{u"0 > bad_coil_value a=1 f=5 r=172+1 t=0-0"_qs};
        QTest::newRow("write multiple coils")
            << n81 << QStringList{u">@0 01 0F 00 13 00 0A 02 CD 01 CRC"_qs, u"<@7000 01 0F 00 13 00 0A CRC"_qs}
            << QStringList{u"0 > ok a=1 f=15 r=19+10 v=1,0,1,1,0,0,1,1,1,0 t=0-0"_qs,
                           u"1 < ok a=1 f=15 r=19+10 req=0 after=7000 t=7000-7000"_qs};
        // Two registers need four data bytes, while the byte count says 2 and two bytes follow.
        // The CRC is right, so the disagreement itself is what must be reported.
        QTest::newRow("write multiple registers with a byte count that disagrees")
            << n81 << QStringList{u">@0 01 10 00 01 00 02 02 00 0A CRC"_qs}
            << QStringList{u"0 > bad_quantity a=1 f=16 r=1+2 t=0-0"_qs};
        // The reply's function byte is the request's with the top bit set: 83 is 03 plus 80. The
        // frame reports the plain function 3, and the exception code 02 as its key.
        QTest::newRow("exception reply")
            << n81 << QStringList{u">@0 0A 03 00 64 00 01 CRC"_qs, u"<@10000 0A 83 02 CRC"_qs}
            << QStringList{u"0 > ok a=10 f=3 r=100+1 t=0-0"_qs,
                           u"1 < exception a=10 f=3 x=illegal_data_address req=0 after=10000 t=10000-10000"_qs};
        QTest::newRow("exception reply: server device busy")
            << n81 << QStringList{u">@0 0A 06 00 64 00 01 CRC"_qs, u"<@10000 0A 86 06 CRC"_qs}
            << QStringList{u"0 > ok a=10 f=6 r=100+1 v=1 t=0-0"_qs,
                           u"1 < exception a=10 f=6 x=server_device_busy req=0 after=10000 t=10000-10000"_qs};
        // The '|' keeps the first, spoilt request out of the second one's CRC. The reply carries
        // one register where ten were asked for, so it is paired with request 1 and still marked
        // as a mismatch, with its value kept.
        QTest::newRow("crc error, then a good request it does not hide")
            << n81
            << QStringList{u">@0 01 03 00 00 00 0A FF FF"_qs, u">@50000 | 01 03 00 00 00 0A CRC"_qs,
                           u"<@60000 01 03 02 00 07 CRC"_qs}
            << QStringList{u"0 > crc_wrong a=1 f=3 t=0-0"_qs, u"1 > ok a=1 f=3 r=0+10 t=50000-50000"_qs,
                           u"2 < reply_mismatch a=1 f=3 r=0+10 v=7 req=1 after=10000 t=60000-60000"_qs};
        QTest::newRow("a reply with a crc error is not paired")
            << n81 << QStringList{u">@0 01 03 00 00 00 01 CRC"_qs, u"<@9000 01 03 02 00 07 00 00"_qs}
            << QStringList{u"0 > ok a=1 f=3 r=0+1 t=0-0"_qs, u"1 < crc_wrong a=1 f=3 t=9000-9000"_qs};
        // Without its request a reply still decodes to values, but the register range is missing,
        // because a read reply does not carry its start address.
        QTest::newRow("a reply from another address is not paired")
            << n81 << QStringList{u">@0 01 03 00 00 00 01 CRC"_qs, u"<@9000 02 03 02 00 05 CRC"_qs}
            << QStringList{u"0 > ok a=1 f=3 r=0+1 t=0-0"_qs, u"1 < ok a=2 f=3 v=5 t=9000-9000"_qs};
        QTest::newRow("two frames in one chunk")
            << n81 << QStringList{u">@0 01 06 00 01 00 03 CRC 02 06 00 02 00 04 CRC"_qs}
            << QStringList{u"0 > ok a=1 f=6 r=1+1 v=3 t=0-0"_qs, u"1 > ok a=2 f=6 r=2+1 v=4 t=0-0"_qs};
        // Each chunk comes longer after the last than the silence, but no longer than its own bytes
        // took on the line: one frame.
        QTest::newRow("one frame over three chunks")
            << n81 << QStringList{u">@3126 01 03 00"_qs, u">@8336 00 00 0A"_qs, u">@11462 CRC"_qs}
            << QStringList{u"0 > ok a=1 f=3 r=0+10 t=3126-11462"_qs};
        QTest::newRow("a frame cut by a silence")
            << n81 << QStringList{u">@5210 01 03 00 00 00"_qs, u">@100000 | 01 03 00 00 00 0A CRC"_qs}
            << QStringList{u"0 > too_short a=1 f=3 t=5210-5210"_qs, u"1 > ok a=1 f=3 r=0+10 t=100000-100000"_qs};
        // A read request has 8 bytes and this one has 9. Its CRC covers the extra byte and is
        // right, so the length is the reported problem.
        QTest::newRow("a frame with a length its function does not give")
            << n81 << QStringList{u">@0 01 03 00 00 00 0A 00 CRC"_qs}
            << QStringList{u"0 > length_mismatch a=1 f=3 t=0-0"_qs};
        QTest::newRow("too short for anything")
            << n81 << QStringList{u"<@0 01"_qs} << QStringList{u"0 < too_short t=0-0"_qs};
        // 0x41 is 65, a function whose length the decoder does not know. The first frame is
        // therefore ended by the gap before the second chunk, and the second by finish().
        QTest::newRow("another function, by number, ends at the silence")
            << n81 << QStringList{u">@0 01 41 01 02 CRC"_qs, u">@40000 | 01 41 03 CRC"_qs}
            << QStringList{u"0 > ok a=1 f=65 t=0-0"_qs, u"1 > ok a=1 f=65 t=40000-40000"_qs};
        // Above 19200 baud the silence is 1750 us whatever the rate.
        QTest::newRow("115200: 1652 us is no silence")
            << u"115200 8N1"_qs << QStringList{u">@0 01 03 00 00"_qs, u">@2000 00 0A CRC"_qs}
            << QStringList{u"0 > ok a=1 f=3 r=0+10 t=0-2000"_qs};
        // The rest is then read as a frame of its own: address 0, function 10, and a CRC that was
        // computed over all six bytes and so does not fit these two.
        QTest::newRow("115200: 1852 us is")
            << u"115200 8N1"_qs << QStringList{u">@0 01 03 00 00"_qs, u">@2200 00 0A CRC"_qs}
            << QStringList{u"0 > too_short a=1 f=3 t=0-0"_qs, u"1 > crc_wrong a=0 f=10 t=2200-2200"_qs};
    }

    void frames()
    {
        QFETCH(QString, label);
        QFETCH(QStringList, input);
        QFETCH(QStringList, expected);
        const auto format = modbus::LineFormat::parse(label.toStdString());
        // Ends the test for this row if the label does not parse, before the format is
        // dereferenced below.
        QVERIFY(format);
        modbus::Decoder decoder(*format);
        QCOMPARE(run(decoder, chunks(input)), expected);
    }

    // Live: a frame without a length of its own comes out once its silence has passed, not before.
    void flushAfterSilence()
    {
        modbus::Decoder decoder(*modbus::LineFormat::parse("9600 8N1"));
        const auto input = chunks({u">@1000 01 41 01 02 CRC"_qs});
        QVERIFY(decoder.feed(input[0]).empty());
        // flush() is given the current time on the chunks' clock, not a duration. The pair of
        // calls fixes the limit: 3645 us after the last byte nothing comes out, at 3646 us the
        // frame does.
        QVERIFY(decoder.flush(1000 + 3645).empty());
        const auto frames = decoder.flush(1000 + 3646);
        QCOMPARE(frames.size(), std::size_t(1));
        QCOMPARE(describe(frames[0]), u"0 > ok a=1 f=65 t=1000-1000"_qs);
        // A frame that was flushed must not be handed out again at the end.
        QVERIFY(decoder.finish().empty());
    }

    // A complete frame comes out with its chunk, without waiting for the silence.
    void completeFrameAtOnce()
    {
        modbus::Decoder decoder(*modbus::LineFormat::parse("9600 8N1"));
        // The function gives a read request a fixed length of 8 bytes, so this chunk completes it
        // and neither flush() nor finish() is needed.
        const auto frames = decoder.feed(chunks({u">@0 01 03 00 00 00 0A CRC"_qs})[0]);
        QCOMPARE(frames.size(), std::size_t(1));
        QVERIFY(frames[0].ok());
    }

    // Bytes that never stop (a wrong baud rate, noise) come out in frames of at most 256 bytes.
    void endlessBytesAreBounded()
    {
        modbus::Decoder decoder(*modbus::LineFormat::parse("9600 8N1"));
        trace::Chunk c;
        c.direction = Direction::FromGateway;
        // The bytes are all 0x41, so the function byte names a function without a known length,
        // and the size limit has to end the frames.
        c.bytes.assign(100, 0x41);
        std::size_t frames = 0;
        for (int i = 0; i < 30; ++i) {
            // 100 characters take about 104 ms at 9600 baud but the chunks come 1 ms apart, so no
            // silence is ever seen between them.
            c.timeUs = int64_t(i) * 1000;
            for (const auto &f : decoder.feed(c)) {
                QVERIFY(f.bytes.size() <= 256);
                QVERIFY(!f.ok());
                ++frames;
            }
        }
        // 3000 bytes fill 11 frames of 256 with 184 left over. finish() is not called, so that
        // rest is not counted, and 10 leaves some slack.
        QVERIFY(frames >= 10);
    }

    // Machine output: valid JSON, one line, with the decoded fields.
    void json()
    {
        modbus::Decoder decoder(*modbus::LineFormat::parse("9600 8N1"));
        const auto input = chunks({u">@5 01 03 00 00 00 02 CRC"_qs, u"<@20005 01 03 04 00 0A 01 02 CRC"_qs,
                                   u">@90000 0A 03 00 64 00 01 CRC"_qs, u"<@99000 0A 83 02 CRC"_qs,
                                   u">@200000 01 03 00 00 00 0A FF FF"_qs});
        // Collected from feed() and finish() alike, so the count does not depend on which call
        // released a frame. In order they are a request, its reply, a second request, its
        // exception reply, and a request with a spoilt CRC; the indexes below rely on that.
        std::vector<modbus::Frame> frames;
        for (const auto &c : input)
            for (auto &f : decoder.feed(c))
                frames.push_back(std::move(f));
        for (auto &f : decoder.finish())
            frames.push_back(std::move(f));
        QCOMPARE(frames.size(), std::size_t(5));
        QList<QJsonObject> objects;
        for (const auto &f : frames) {
            const std::string line = modbus::frameJson(f);
            QVERIFY(line.find('\n') == std::string::npos);
            QJsonParseError error;
            const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
            // Prints the offending line when it does not parse.
            QVERIFY2(error.error == QJsonParseError::NoError, line.c_str());
            objects << doc.object();
        }
        const QJsonObject reply = objects[1];
        QCOMPARE(reply.value(u"dir"_qs).toString(), u"from_gateway"_qs);
        QCOMPARE(reply.value(u"kind"_qs).toString(), u"reply"_qs);
        QCOMPARE(reply.value(u"function_name"_qs).toString(), u"read_holding_registers"_qs);
        QCOMPARE(reply.value(u"values"_qs).toArray(), QJsonArray({10, 258}));
        QCOMPARE(reply.value(u"request_id"_qs).toInt(), 0);
        // The reply's time less the request's: 20005 - 5.
        QCOMPARE(reply.value(u"reply_after_us"_qs).toInt(), 20000);
        QCOMPARE(reply.value(u"crc_right"_qs).toBool(), true);
        // Compares the seven bytes before the CRC: 14 upper-case hex digits without spaces.
        QCOMPARE(reply.value(u"bytes"_qs).toString().left(14), u"010304000A0102"_qs);
        QCOMPARE(objects[3].value(u"exception_name"_qs).toString(), u"illegal_data_address"_qs);
        QCOMPARE(objects[4].value(u"ok"_qs).toBool(), false);
        QCOMPARE(objects[4].value(u"problem"_qs).toString(), u"crc_wrong"_qs);
        QCOMPARE(objects[4].value(u"crc_right"_qs).toBool(), false);
    }

    void keys()
    {
        QCOMPARE(modbus::functionKey(0x03), std::string("read_holding_registers"));
        // Codes without a name fall back to their number in decimal: 0x41 gives 65, and 0x20 below
        // gives 32.
        QCOMPARE(modbus::functionKey(0x41), std::string("function_65"));
        QCOMPARE(modbus::exceptionKey(0x01), std::string("illegal_function"));
        QCOMPARE(modbus::exceptionKey(0x0B), std::string("gateway_target_failed_to_respond"));
        QCOMPARE(modbus::exceptionKey(0x20), std::string("exception_32"));
    }
};

// Runs the tests on a core application without a GUI, so no display is needed.
QTEST_GUILESS_MAIN(TestModbusRtu)
#include "tst_modbus_rtu.moc"
