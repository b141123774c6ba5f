// The lines people read for decoded Modbus RTU frames, in Chinese and through the English table.
#include "app/base/velmora_localizations.h"
#include "app/vcom/modbus_text.h"

#include <QtTest>

namespace {

// Works on its own copy and computes the CRC before appending, so the two new bytes are not part
// of the sum. They go low byte first, as Modbus RTU sends them.
std::vector<uint8_t> withCrc(std::vector<uint8_t> bytes)
{
    const uint16_t crc = modbus::crc16(bytes.data(), bytes.size());
    bytes.push_back(uint8_t(crc & 0xFF));
    bytes.push_back(uint8_t(crc >> 8));
    return bytes;
}

trace::Chunk chunk(trace::Direction direction, int64_t timeUs, std::vector<uint8_t> bytes)
{
    trace::Chunk c;
    c.direction = direction;
    c.timeUs = timeUs;
    c.bytes = std::move(bytes);
    return c;
}

// Stands in for a translator. The texts in the code are Chinese, so handing the source back
// unchanged gives the Chinese output.
QString zh(const char *source)
{
    return QString::fromUtf8(source);
}

} // namespace

class ModbusTextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void summaries_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<QByteArray>("hex"); // without CRC; "!" in front: the CRC is spoilt
        QTest::addColumn<QString>("chinese");
        QTest::addColumn<QString>("english");
        const int to = int(trace::Direction::ToGateway), from = int(trace::Direction::FromGateway);
        // 0x6B is 107 and three registers are read, so the range is shown with its last register
        // included: 107 to 109.
        QTest::newRow("read holding registers")
            << to << QByteArray("0103006B0003") << u"地址 1  读保持寄存器 请求  107–109  CRC 正确"_qs
            << u"Address 1  Read holding registers request  107–109  CRC right"_qs;
        QTest::newRow("write single coil")
            << to << QByteArray("050500ACFF00") << u"地址 5  写单个线圈 请求  172  = 1  CRC 正确"_qs
            << u"Address 5  Write single coil request  172  = 1  CRC right"_qs;
        QTest::newRow("exception")
            << from << QByteArray("018302") << u"地址 1  读保持寄存器  异常：非法数据地址  CRC 正确"_qs
            << u"Address 1  Read holding registers  Exception: Illegal data address  CRC right"_qs;
        // Two zero bytes replace the CRC, and the line shows them with the rest of the frame. The
        // expected CRC is printed in the order of the wire: crc16 gives 0x1774, sent as 74 17.
        QTest::newRow("crc wrong")
            << to << QByteArray("!0103006B0003")
            << u"地址 1  读保持寄存器 请求  01 03 00 6B 00 03 00 00  无法解析：CRC 错误（应为 7417）"_qs
            << u"Address 1  Read holding registers request  01 03 00 6B 00 03 00 00  Does not parse: CRC wrong (expected 7417)"_qs;
        // An unknown function is shown by its decimal number, and the direction alone makes it a
        // request.
        QTest::newRow("unknown function") << to << QByteArray("0141") << u"地址 1  功能码 65 请求  CRC 正确"_qs
                                          << u"Address 1  Function 65 request  CRC right"_qs;
    }
    void summaries()
    {
        QFETCH(int, direction);
        QFETCH(QByteArray, hex);
        QFETCH(QString, chinese);
        QFETCH(QString, english);
        const bool spoilt = hex.startsWith('!');
        const QByteArray raw = QByteArray::fromHex(spoilt ? hex.mid(1) : hex);
        // Bytes above 7F may be negative as char; the conversion to uint8_t brings them back to
        // 128 to 255.
        std::vector<uint8_t> bytes(raw.begin(), raw.end());
        if (spoilt) {
            bytes.push_back(0);
            bytes.push_back(0);
        } else {
            bytes = withCrc(bytes);
        }
        // Decodes a single frame without a Decoder, so there is no earlier request and no line
        // here speaks of an answer.
        const modbus::Frame frame = modbus::decode(trace::Direction(direction), bytes);
        QCOMPARE(modbus_text::summary(frame, zh), chinese);
        const VelmoraLocalizations en{QLocale(QLocale::English)};
        // Looks each Chinese source text up in the English table, so a text missing there shows as
        // a difference in this comparison.
        QCOMPARE(modbus_text::summary(frame, [&](const char *s) { return en.text(QString::fromUtf8(s)); }), english);
    }

    // A reply names the request it answers and the time between them; its values are shown.
    void pairedReply()
    {
        // Pairing needs both chunks to go through the same decoder. The reply comes 12500 us after
        // the request, shown as 12.5 ms, and its registers 002A and 0100 are 42 and 256.
        modbus::Decoder decoder(*modbus::LineFormat::parse("9600 8N1"));
        std::vector<modbus::Frame> frames;
        for (auto &f :
             decoder.feed(chunk(trace::Direction::ToGateway, 0, withCrc({0x01, 0x03, 0x00, 0x00, 0x00, 0x02}))))
            frames.push_back(f);
        for (auto &f : decoder.feed(
                 chunk(trace::Direction::FromGateway, 12500, withCrc({0x01, 0x03, 0x04, 0x00, 0x2A, 0x01, 0x00}))))
            frames.push_back(f);
        for (auto &f : decoder.finish())
            frames.push_back(f);
        QCOMPARE(frames.size(), std::size_t(2));
        QCOMPARE(modbus_text::summary(frames[1], zh),
                 u"地址 1  读保持寄存器 回复  0–1  = 42 256  CRC 正确  应答 #0，用时 12.5 ms"_qs);
        // The second argument limits how many values are written; the ellipsis stands for the one
        // left out.
        QCOMPARE(modbus_text::valuesText(frames[1], 1), u"42 …"_qs);
    }
};

QTEST_GUILESS_MAIN(ModbusTextTest)
#include "tst_modbus_text.moc"
