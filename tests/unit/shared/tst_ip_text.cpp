/*
 * Puts a table of address texts and a table of subnet texts through the parsers and compares the
 * outcome with the expected spelling. Each data slot fills rows that the slot of the same name
 * fetches one at a time, and an empty second column means the parser must refuse the text. The
 * address test also takes a verdict, raw bytes and a spelling from the C library, so a mistake
 * shared by table and parser still shows. The subnet test has the table as its only yardstick,
 * since inet_pton takes no prefix length.
 */
#include <QTest>

#include "shared/ip_text.h"
#include <arpa/inet.h>

// IpAddress and IpSubnet read what inet_pton(3) reads and write what inet_ntop(3) writes; each row
// is checked against both as well as against the expected text.
class IpTextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void addresses_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("canonical"); // empty: refused
        QTest::newRow("v4") << QStringLiteral("10.1.2.3") << QStringLiteral("10.1.2.3");
        QTest::newRow("v4 zero") << QStringLiteral("0.0.0.0") << QStringLiteral("0.0.0.0");
        QTest::newRow("v4 top") << QStringLiteral("255.255.255.255") << QStringLiteral("255.255.255.255");
        QTest::newRow("v4 part over 255") << QStringLiteral("256.1.1.1") << QString();
        // The older inet_aton would read two parts as one octet and a 24-bit rest, and a lone part
        // as the whole 32-bit value. inet_pton wants all four parts, so this row and the next must
        // fail.
        QTest::newRow("v4 shorthand") << QStringLiteral("10.1") << QString();
        QTest::newRow("v4 one part") << QStringLiteral("1") << QString();
        // Octal reading would make 010 into 8 and decimal reading into 10; refusing the text
        // leaves no room for two meanings.
        QTest::newRow("v4 leading zero (octal elsewhere)") << QStringLiteral("010.1.1.1") << QString();
        QTest::newRow("v4 hex part") << QStringLiteral("0x7f.1.1.1") << QString();
        QTest::newRow("v4 five parts") << QStringLiteral("1.2.3.4.5") << QString();
        QTest::newRow("v4 empty part") << QStringLiteral("1.2..4") << QString();
        QTest::newRow("v4 trailing dot") << QStringLiteral("1.2.3.") << QString();
        QTest::newRow("v4 space") << QStringLiteral(" 10.1.2.3") << QString();
        QTest::newRow("v4 with prefix") << QStringLiteral("1.2.3.4/8") << QString();
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("v6 loopback") << QStringLiteral("::1") << QStringLiteral("::1");
        QTest::newRow("v6 any") << QStringLiteral("::") << QStringLiteral("::");
        QTest::newRow("v6 long form") << QStringLiteral("0:0:0:0:0:0:0:1") << QStringLiteral("::1");
        QTest::newRow("v6 upper case") << QStringLiteral("FE80::A") << QStringLiteral("fe80::a");
        QTest::newRow("v6 full") << QStringLiteral("1:2:3:4:5:6:7:8") << QStringLiteral("1:2:3:4:5:6:7:8");
        QTest::newRow("v6 single zero kept") << QStringLiteral("1:0:2:3:4:5:6:7") << QStringLiteral("1:0:2:3:4:5:6:7");
        // The zero runs here are two and three groups long. Only one gap may be written, so the
        // longer run collapses and the shorter stays as 0:0.
        QTest::newRow("v6 longest run") << QStringLiteral("1:0:0:2:0:0:0:3") << QStringLiteral("1:0:0:2::3");
        // All three runs are two groups long; on a tie the first one becomes the gap.
        QTest::newRow("v6 first of equal runs") << QStringLiteral("0:0:1:0:0:1:0:0") << QStringLiteral("::1:0:0:1:0:0");
        // A gap may stand for one group on input, but a single zero group is written out as 0, so
        // the text does not come back as it went in.
        QTest::newRow("v6 gap for one group") << QStringLiteral("1:2:3:4:5:6:7::") << QStringLiteral("1:2:3:4:5:6:7:0");
        QTest::newRow("v6 leading gap one group")
            << QStringLiteral("::2:3:4:5:6:7:8") << QStringLiteral("0:2:3:4:5:6:7:8");
        QTest::newRow("v6 mapped v4") << QStringLiteral("::ffff:1.2.3.4") << QStringLiteral("::ffff:1.2.3.4");
        // 0102 and 0304 hold the bytes 1, 2, 3 and 4, the same sixteen bytes as the row above. The
        // spelling follows the bytes, not how they were typed.
        QTest::newRow("v6 mapped in hex") << QStringLiteral("::ffff:0102:0304") << QStringLiteral("::ffff:1.2.3.4");
        QTest::newRow("v6 mapped zero") << QStringLiteral("::ffff:0:0") << QStringLiteral("::ffff:0.0.0.0");
        // The zero run is exactly six groups, which brings the dotted tail on output; in the
        // loopback row it is seven, and that one stays in hex.
        QTest::newRow("v6 compatible v4") << QStringLiteral("::1.2.3.4") << QStringLiteral("::1.2.3.4");
        // A dotted tail is read after other prefixes too, but written back as hex groups: 1.2
        // becomes 102 and 3.4 becomes 304.
        QTest::newRow("v6 v4 tail elsewhere")
            << QStringLiteral("64:ff9b::1.2.3.4") << QStringLiteral("64:ff9b::102:304");
        // The dotted tail counts as two groups, so six groups before it make the full eight.
        QTest::newRow("v6 eight with v4 tail")
            << QStringLiteral("1:2:3:4:5:6:1.2.3.4") << QStringLiteral("1:2:3:4:5:6:102:304");
        QTest::newRow("v6 two gaps") << QStringLiteral("1::2::3") << QString();
        QTest::newRow("v6 nine groups") << QStringLiteral("1:2:3:4:5:6:7:8:9") << QString();
        // Eight groups are already present, so the gap would stand for none. The next row is the
        // same case with a dotted tail counted as two groups.
        QTest::newRow("v6 gap in full list") << QStringLiteral("1:2:3:4::5:6:7:8") << QString();
        QTest::newRow("v6 gap in full list with v4") << QStringLiteral("1:2:3:4:5:6::1.2.3.4") << QString();
        QTest::newRow("v6 five hex digits") << QStringLiteral("12345::1") << QString();
        QTest::newRow("v6 lone colon") << QStringLiteral(":") << QString();
        QTest::newRow("v6 triple colon") << QStringLiteral(":::") << QString();
        QTest::newRow("v6 leading single colon") << QStringLiteral(":1::2") << QString();
        QTest::newRow("v6 trailing single colon") << QStringLiteral("1::2:") << QString();
        QTest::newRow("v6 v4 not last") << QStringLiteral("::1.2.3.4:1") << QString();
        QTest::newRow("v6 scope") << QStringLiteral("fe80::1%eth0") << QString();
        QTest::newRow("v6 brackets") << QStringLiteral("[::1]") << QString();
        QTest::newRow("v6 bad v4 tail") << QStringLiteral("::ffff:1.2.3.04") << QString();
    }

    void addresses()
    {
        QFETCH(QString, text);
        QFETCH(QString, canonical);
        const std::optional<IpAddress> a = IpAddress::parse(text);
        QCOMPARE(a.has_value(), !canonical.isEmpty());
        const QByteArray latin = text.toLatin1();
        unsigned char bytes[16];
        // A colon alone picks the family, so a refused text is put to the library as the family it
        // resembles.
        const bool v6 = text.contains(u':');
        const bool libc = inet_pton(v6 ? AF_INET6 : AF_INET, latin.constData(), bytes) == 1;
        // Compared before the early return, so that refused rows are held against the library as
        // well.
        QCOMPARE(libc, a.has_value());
        if (!a)
            return;
        QCOMPARE(a->toString(), canonical);
        QCOMPARE(a->family, v6 ? IpAddress::Family::v6 : IpAddress::Family::v4);
        // For v4 inet_pton fills just the first four bytes of the buffer; comparing all sixteen
        // would read bytes that were never set.
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(a->bytes.data()), v6 ? 16 : 4),
                 QByteArray(reinterpret_cast<const char *>(bytes), v6 ? 16 : 4));
        char written[INET6_ADDRSTRLEN];
        // Written from the library's own bytes rather than the parser's, which keeps the two
        // results independent. The buffer size fits the longest v6 text with its terminator, and
        // so a v4 text too.
        QVERIFY(inet_ntop(v6 ? AF_INET6 : AF_INET, bytes, written, sizeof written));
        QCOMPARE(a->toString(), QString::fromLatin1(written));
    }

    void subnets_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("network"); // empty: refused
        QTest::newRow("host bits cleared") << QStringLiteral("10.1.2.3/16") << QStringLiteral("10.1.0.0/16");
        QTest::newRow("whole v4") << QStringLiteral("10.1.2.3/32") << QStringLiteral("10.1.2.3/32");
        // Prefix 0 clears every bit. Shifting a 32-bit value by 32 to build such a mask is
        // undefined in C++, which makes this an edge of its own.
        QTest::newRow("default v4") << QStringLiteral("10.1.2.3/0") << QStringLiteral("0.0.0.0/0");
        // Nine bits keep the first octet and the top bit of the second: 255 & 128 is 128.
        QTest::newRow("odd prefix") << QStringLiteral("10.255.2.3/9") << QStringLiteral("10.128.0.0/9");
        QTest::newRow("v6") << QStringLiteral("fe80::1/10") << QStringLiteral("fe80::/10");
        QTest::newRow("v6 128") << QStringLiteral("::1/128") << QStringLiteral("::1/128");
        // The prefix counts over 128 bits even for a dotted tail, so /120 leaves eight host bits
        // and clears just the last octet, 4 to 0.
        QTest::newRow("v6 mapped") << QStringLiteral("::ffff:1.2.3.4/120") << QStringLiteral("::ffff:1.2.3.0/120");
        QTest::newRow("v4 over 32") << QStringLiteral("10.1.2.3/33") << QString();
        QTest::newRow("v6 over 128") << QStringLiteral("::1/129") << QString();
        QTest::newRow("no prefix") << QStringLiteral("10.1.2.3") << QString();
        QTest::newRow("empty prefix") << QStringLiteral("10.1.2.3/") << QString();
        // QString::toInt accepts a leading plus and surrounding blanks, so the prefix needs a
        // stricter reading than that; the spaced row below pins the other half.
        QTest::newRow("signed prefix") << QStringLiteral("10.1.2.3/+8") << QString();
        QTest::newRow("negative prefix") << QStringLiteral("10.1.2.3/-1") << QString();
        QTest::newRow("spaced prefix") << QStringLiteral("10.1.2.3/ 8") << QString();
        QTest::newRow("netmask") << QStringLiteral("10.1.2.3/255.255.0.0") << QString();
        QTest::newRow("shorthand address") << QStringLiteral("10.1/8") << QString();
        QTest::newRow("two slashes") << QStringLiteral("10.1.2.3/8/8") << QString();
    }

    void subnets()
    {
        QFETCH(QString, text);
        QFETCH(QString, network);
        const std::optional<IpSubnet> s = IpSubnet::parse(text);
        QCOMPARE(s.has_value(), !network.isEmpty());
        if (s)
            QCOMPARE(s->toString(), network);
    }
};

QTEST_GUILESS_MAIN(IpTextTest)
#include "tst_ip_text.moc"
