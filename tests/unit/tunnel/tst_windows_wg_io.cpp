/*
 * Feeds hand-built command lines, file names, numbers and byte buffers to the parsing helpers of
 * the Windows tunnel, so no adapter or service is needed. configuration() lays out an interface
 * header followed by peers of varying length, using the offsets of the header under test, and
 * parseLastHandshake() has to walk that buffer to the newest handshake. The timestamps in both
 * directions rest on one pair of constants, the same instant in Unix microseconds and as a file
 * time. The tests share no mutable state and can run in any order.
 */
#include "app/tunnel/windows_wg_io.h"

#include <QDateTime>
#include <QTest>

#include <vector>

using namespace windows_wg_io;

namespace {

// What configuration() needs to know of one peer. allowedIps is a number of entries, not their
// content, and handshake is a file time in which 0 stands for no handshake yet.
struct Peer {
    int64_t handshake;
    uint32_t allowedIps;
    bool withAllowedIps = true; // false: only the count, as in data cut off after the header
};

// Writes the lowest byte first whatever the host's byte order, so 0x0102 becomes 02 01 00 00. The
// buffer must already reach to at + 4.
void putU32(QByteArray &bytes, qsizetype at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(v >> (8 * i));
}

void putI64(QByteArray &bytes, qsizetype at, int64_t v)
{
    // The cast to unsigned keeps the sign out of the shift: -5 is written as fb followed by seven
    // ff.
    for (int i = 0; i < 8; ++i)
        bytes[at + i] = char(uint64_t(v) >> (8 * i));
}

// An adapter configuration as wireguard.dll lays it out. Key, endpoint and address bytes are
// filled with noise so that reading at a wrong offset shows.
QByteArray configuration(const std::vector<Peer> &peers, int declaredPeers = -1)
{
    QByteArray bytes(qsizetype(kInterfaceSize), '\x5c');
    putU32(bytes, kPeerCountOffset, declaredPeers < 0 ? uint32_t(peers.size()) : uint32_t(declaredPeers));
    for (const Peer &peer : peers) {
        // Taken before the append, because the field offsets count from the start of this peer.
        // The position differs from peer to peer, as each is followed by its own array of allowed
        // IPs.
        const qsizetype at = bytes.size();
        bytes.append(QByteArray(qsizetype(kPeerSize), '\x7f'));
        putI64(bytes, at + kPeerLastHandshakeOffset, peer.handshake);
        putU32(bytes, at + kPeerAllowedIpCountOffset, peer.allowedIps);
        // Without the array the count still stands in the header, so it promises entries that do
        // not follow.
        if (peer.withAllowedIps)
            bytes.append(QByteArray(qsizetype(kAllowedIpSize * peer.allowedIps), '\x33'));
    }
    return bytes;
}

// 2026-01-02 03:04:05.678901 UTC as a file time.
constexpr int64_t kUnix2026 = 1767323045678901LL;
// File times count 100 ns steps from 1601, hence ten per microsecond plus the steps between 1601
// and 1970: 17673230456789010 + 116444736000000000 = 134117966456789010.
constexpr int64_t kFile2026 = kUnix2026 * 10 + 116444736000000000LL;

} // namespace

// Lets the optional travel through QVariant, which is how QTest stores a column. It has to stand
// at global scope and ahead of the first use.
Q_DECLARE_METATYPE(std::optional<qint64>)

class WindowsWgIoTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A null string in expected means that no name may be found, which is different from finding
    // an empty one.
    void adapterName_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QString>("expected"); // null: no adapter
        QTest::newRow("service command line")
            << QStringLiteral(
                   R"("C:\Program Files\Velmora\velmora.exe" -config-file="C:\ProgramData\Velmora\VelmoraTunnel.conf")")
            << QStringLiteral("VelmoraTunnel");
        QTest::newRow("forward slashes") << QStringLiteral(R"(x.exe -config-file="C:/a/b/Office.conf")")
                                         << QStringLiteral("Office");
        // Both kinds of slash separate folders, so the cut falls after the last '/', leaving
        // Net.CONF. The extension is then removed without regard to case.
        QTest::newRow("mixed separators, last wins")
            << QStringLiteral(R"(x -config-file="C:\a/b\c/Net.CONF")") << QStringLiteral("Net");
        QTest::newRow("no directory") << QStringLiteral(R"(x -config-file="wg0.Conf")") << QStringLiteral("wg0");
        // .conf is removed only at the very end of the name, and in the next row only once:
        // a.conf.conf becomes a.conf.
        QTest::newRow("other extension kept")
            << QStringLiteral(R"(x -config-file="C:\t\wg0.conf.bak")") << QStringLiteral("wg0.conf.bak");
        QTest::newRow("only the last .conf removed")
            << QStringLiteral(R"(x -config-file="a.conf.conf")") << QStringLiteral("a.conf");
        QTest::newRow("chinese name") << QStringLiteral(R"(x -config-file="D:\隧道\沃岚通.conf")")
                                      << QStringLiteral("沃岚通");
        // An empty value does not end the search; the next occurrence of the option is tried.
        QTest::newRow("empty value skipped for a later one")
            << QStringLiteral(R"(x -config-file="" -config-file="C:\b\Second.conf")") << QStringLiteral("Second");
        // A path after another option is not taken as a substitute.
        QTest::newRow("no option") << QStringLiteral(R"("C:\velmora.exe" /tunnelservice "C:\x\VelmoraTunnel.conf")")
                                   << QString();
        QTest::newRow("unquoted value") << QStringLiteral(R"(x -config-file=C:\a\VelmoraTunnel.conf)") << QString();
        QTest::newRow("unclosed quote") << QStringLiteral(R"(x -config-file="C:\a\VelmoraTunnel.conf)") << QString();
        // Nothing follows the last separator here, and in the next row nothing is left once .conf
        // is removed. Neither may yield an empty adapter name.
        QTest::newRow("directory only") << QStringLiteral(R"(x -config-file="C:\a\")") << QString();
        QTest::newRow("just .conf") << QStringLiteral(R"(x -config-file="C:\a\.conf")") << QString();
        QTest::newRow("empty") << QString() << QString();
    }

    void adapterName()
    {
        QFETCH(QString, commandLine);
        QFETCH(QString, expected);
        // The view borrows the characters of commandLine, which outlives the call, and takes its
        // length from size().
        const auto name = adapterNameFromCommandLine(
            std::u16string_view(reinterpret_cast<const char16_t *>(commandLine.utf16()), size_t(commandLine.size())));
        if (expected.isNull()) {
            // The message is built only if a name is present, so an empty optional is not
            // dereferenced.
            QVERIFY2(!name, name ? qPrintable(QString::fromStdU16String(*name)) : "");
        } else {
            QVERIFY(name);
            QCOMPARE(QString::fromStdU16String(*name), expected);
        }
    }

    void lastHandshake_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<std::optional<qint64>>("expected");
        const QByteArray onePeer = configuration({{kFile2026, 2}});
        QTest::newRow("79 bytes") << configuration({}).left(79) << std::optional<qint64>();
        QTest::newRow("no data") << QByteArray() << std::optional<qint64>();
        QTest::newRow("no peers") << configuration({}) << std::optional<qint64>();
        // Zero means never, so it must not come out as a date in 1601.
        QTest::newRow("all handshakes zero") << configuration({{0, 1}, {0, 0}, {0, 3}}) << std::optional<qint64>();
        QTest::newRow("negative file time") << configuration({{-5, 1}}) << std::optional<qint64>();
        QTest::newRow("one peer") << onePeer << std::optional<qint64>(kUnix2026);
        // The newest peer stands second, ahead of one that is 10 steps, or 1 microsecond, older.
        // The differing entry counts would expose a walk with a fixed step between peers.
        QTest::newRow("largest of peers with different allowed-IP counts")
            << configuration({{kFile2026 - 50000000, 0}, {kFile2026, 3}, {kFile2026 - 10, 1}, {0, 7}})
            << std::optional<qint64>(kUnix2026);
        QTest::newRow("latest peer comes after a long allowed-IP array")
            << configuration({{1000, 100}, {kFile2026, 0}}) << std::optional<qint64>(kUnix2026);
        // Losing one byte makes the second header incomplete, so the whole peer is ignored. The
        // first one, 10 steps older, gives kUnix2026 - 1.
        QTest::newRow("truncated peer header is not read")
            << configuration({{kFile2026 - 10, 1}, {kFile2026, 0}}).chopped(1) << std::optional<qint64>(kUnix2026 - 1);
        // Here the header is complete and only its array is short, so the handshake is valid.
        QTest::newRow("peer whose allowed IPs are cut off still counts")
            << configuration({{kFile2026, 4}}).chopped(10) << std::optional<qint64>(kUnix2026);
        // Only the first peer is declared, so the newer one behind it must not be read. 1000 steps
        // after 1601 give -11644473599999900 microseconds: a time before 1970 is still a result.
        QTest::newRow("count smaller than the peers present")
            << configuration({{1000, 0}, {kFile2026, 0}}, 1) << std::optional<qint64>(fileTimeToUnixMicros(1000));
        QTest::newRow("count far larger than the data")
            << configuration({{kFile2026, 1}}, -2) << std::optional<qint64>(kUnix2026);
        // A product with this count would wrap in 32 bits and could point back into the data. The
        // second peer is 1 microsecond newer, so reaching it would show.
        QTest::newRow("huge allowed-IP count ends the walk")
            << configuration({{kFile2026, 0xffffffffu, false}, {kFile2026 + 10, 0}}, 2)
            << std::optional<qint64>(kUnix2026);
    }

    void lastHandshake()
    {
        QFETCH(QByteArray, data);
        QFETCH(std::optional<qint64>, expected);
        // A copy of exactly the right size, so reading past the end shows under sanitizers.
        std::vector<uint8_t> exact(data.cbegin(), data.cend());
        const auto result = parseLastHandshake(exact.data(), exact.size());
        // Comes first so that *result is read only when both sides hold a value.
        QCOMPARE(result.has_value(), expected.has_value());
        if (expected)
            QCOMPARE(*result, *expected);
    }

    // The accepted form is wg_, one to four hex digits, .tmp and an optional .conf, in any case.
    // It has to cover the entire name, so extra text before or after it is refused.
    void tempConfigName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("leftover");
        QTest::newRow("upper case") << QStringLiteral("WG_1A.TMP") << true;
        QTest::newRow("with .conf") << QStringLiteral("wg_ff.tmp.conf") << true;
        QTest::newRow("four digits") << QStringLiteral("wg_beef.tmp") << true;
        QTest::newRow("mixed case") << QStringLiteral("Wg_0.Tmp.CONF") << true;
        QTest::newRow("five digits") << QStringLiteral("wg_12345.tmp") << false;
        QTest::newRow("no digits") << QStringLiteral("wg_.tmp") << false;
        QTest::newRow("not hex") << QStringLiteral("wg_1g.tmp") << false;
        QTest::newRow("other extension") << QStringLiteral("wg_1.txt") << false;
        QTest::newRow("suffix after .conf") << QStringLiteral("wg_1.tmp.conf.bak") << false;
        QTest::newRow("prefix") << QStringLiteral("xwg_1.tmp") << false;
        QTest::newRow("the tunnel's own file") << QStringLiteral("VelmoraTunnel.conf") << false;
        QTest::newRow("empty") << QString() << false;
    }

    void tempConfigName()
    {
        QFETCH(QString, name);
        QFETCH(bool, leftover);
        QCOMPARE(isTempConfigName(
                     std::u16string_view(reinterpret_cast<const char16_t *>(name.utf16()), size_t(name.size()))),
                 leftover);
    }

    void fileTimeConversion_data()
    {
        QTest::addColumn<qint64>("fileTime");
        QTest::addColumn<QDateTime>("utc");
        QTest::newRow("unix epoch") << qint64(116444736000000000LL) << QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
        // QDateTime holds milliseconds, so 678901 microseconds are compared as 678.
        QTest::newRow("2026 with microseconds")
            << qint64(kFile2026) << QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 678), Qt::UTC);
        QTest::newRow("windows epoch") << qint64(0) << QDateTime(QDate(1601, 1, 1), QTime(0, 0), Qt::UTC);
    }

    void fileTimeConversion()
    {
        QFETCH(qint64, fileTime);
        QFETCH(QDateTime, utc);
        const int64_t micros = fileTimeToUnixMicros(fileTime);
        // Integer division rounds toward zero, which is a millisecond too late before 1970. With a
        // negative remainder one more is taken off: -1500 gives -1 - 1 = -2.
        QCOMPARE(QDateTime::fromMSecsSinceEpoch(micros / 1000 - (micros % 1000 < 0 ? 1 : 0), Qt::UTC), utc);
    }
};

QTEST_GUILESS_MAIN(WindowsWgIoTest)
#include "tst_windows_wg_io.moc"
