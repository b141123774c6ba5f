/*
 * Runs the parser for wg-quick style configurations on one valid text and on single edits of it.
 * The two parser tables replace one fragment of base() and parse the result, so a changed outcome
 * can only come from that fragment. Accepted texts are judged by the parsed fields and by the text
 * written back for wg; refused ones by the message of the std::runtime_error, which has to contain
 * a given word and may not contain key material. A last table calls the key check directly,
 * without a configuration around it.
 */
#include <QTest>

#include "tunneld/wg_quick_config.h"
#include <stdexcept>

namespace {

// Both keys are 44 Base64 characters with one '=' at the end, which is the form of 32 bytes. kPriv
// also has to contain a '+', or the "url alphabet" row in keyCheck_data() would change nothing.
const QString kPriv = QStringLiteral("yAnz5TF+lXXJte14tji3zlMNq+hd2rYUIgJBgB3fBmk=");
const QString kPeer = QStringLiteral("xTIBA5rboUvnH4htodjb6e697QjLERt1NAB4mZqp8Dg=");

// The rows below search this text literally, so a different space, number or spelling here can
// leave an edit without a match. refuses() notices that by comparing the edited text with base().
QString base()
{
    return QStringLiteral(
               "[Interface]\nPrivateKey = %1\nAddress = 10.77.1.2/32\nDNS = 223.5.5.5\nMTU = 1420\n\n"
               "[Peer]\nPublicKey = %2\nEndpoint = 127.77.0.2:51820\nAllowedIPs = 10.77.0.0/16, 192.168.5.0/24\n"
               "PersistentKeepalive = 25\n")
        .arg(kPriv, kPeer);
}

// An empty result means that parse() accepted the text. Exceptions of other types are not caught
// here.
QString parseError(const QString &text)
{
    try {
        WgQuickConfig::parse(text);
    } catch (const std::runtime_error &e) {
        // Reads the message as UTF-8, which the "no peer" row needs because it looks for a Chinese
        // character.
        return QString::fromUtf8(e.what());
    }
    return {};
}

} // namespace

class WgQuickConfigTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsTheClientConfiguration()
    {
        const WgQuickConfig c = WgQuickConfig::parse(base());
        QCOMPARE(c.privateKey, kPriv);
        QCOMPARE(c.addresses, QStringList{QStringLiteral("10.77.1.2/32")});
        QCOMPARE(c.dnsServers, QStringList{QStringLiteral("223.5.5.5")});
        QCOMPARE(c.mtu, 1420);
        // Compared before peers[0] is used: a failed QCOMPARE returns from the test, so an empty
        // list is not indexed.
        QCOMPARE(c.peers.size(), 1);
        QCOMPARE(c.peers[0].publicKey, kPeer);
        QCOMPARE(c.peers[0].endpoint, QStringLiteral("127.77.0.2:51820"));
        QCOMPARE(c.peers[0].allowedIps,
                 (QStringList{QStringLiteral("10.77.0.0/16"), QStringLiteral("192.168.5.0/24")}));
        QCOMPARE(c.peers[0].persistentKeepalive, 25);
    }

    void setconfTextCarriesOnlyWhatWgKnows()
    {
        const QString text = WgQuickConfig::parse(base()).wgSetconfText();
        // These three keys belong to wg-quick and wg setconf would reject them. The word searched
        // for doubles as the failure message.
        for (const char *gone : {"Address", "DNS", "MTU"})
            QVERIFY2(!text.contains(QLatin1String(gone)), gone);
        QVERIFY(text.contains(QStringLiteral("PrivateKey = ") + kPriv));
        QVERIFY(text.contains(QStringLiteral("Endpoint = 127.77.0.2:51820")));
        QVERIFY(text.contains(QStringLiteral("AllowedIPs = 10.77.0.0/16, 192.168.5.0/24")));
        QVERIFY(text.contains(QStringLiteral("PersistentKeepalive = 25")));
    }

    // from and to describe the edit, address and allowed the result. Rows give both lists even
    // when the edit touches one, so a side effect on the other shows.
    void normalises_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QStringList>("allowed");
        QTest::newRow("host address gets /32, route host bits cleared")
            << QStringLiteral("Address = 10.77.1.2/32") << QStringLiteral("Address = 10.77.1.2")
            << QStringLiteral("10.77.1.2/32")
            << QStringList{QStringLiteral("10.77.0.0/16"), QStringLiteral("192.168.5.0/24")};
        QTest::newRow("address keeps its host bits")
            << QStringLiteral("Address = 10.77.1.2/32") << QStringLiteral("Address = 10.77.1.2/16")
            << QStringLiteral("10.77.1.2/16")
            << QStringList{QStringLiteral("10.77.0.0/16"), QStringLiteral("192.168.5.0/24")};
        QTest::newRow("allowed with host bits and duplicates")
            << QStringLiteral("AllowedIPs = 10.77.0.0/16, 192.168.5.0/24")
            << QStringLiteral("AllowedIPs = 10.77.3.4/16,10.77.0.0/16 , ,0.0.0.0/0") << QStringLiteral("10.77.1.2/32")
            << QStringList{QStringLiteral("10.77.0.0/16"), QStringLiteral("0.0.0.0/0")};
        QTest::newRow("comments and case")
            << QStringLiteral("[Peer]") << QStringLiteral("[peer] # the access node") << QStringLiteral("10.77.1.2/32")
            << QStringList{QStringLiteral("10.77.0.0/16"), QStringLiteral("192.168.5.0/24")};
    }

    void normalises()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, address);
        QFETCH(QStringList, allowed);
        // base() builds a new string on each call, so the replacement in place does not reach
        // other rows.
        const WgQuickConfig c = WgQuickConfig::parse(base().replace(from, to));
        QCOMPARE(c.addresses, QStringList{address});
        QCOMPARE(c.peers[0].allowedIps, allowed);
    }

    // names is searched with case, so it has to be spelled as the message spells it.
    void refuses_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("names");
        // The edit includes the line break, so the key is absent, not present with an empty value.
        QTest::newRow("no endpoint") << QStringLiteral("Endpoint = 127.77.0.2:51820\n") << QString()
                                     << QStringLiteral("Endpoint");
        QTest::newRow("endpoint without port")
            << QStringLiteral("127.77.0.2:51820") << QStringLiteral("127.77.0.2") << QStringLiteral("Endpoint");
        // 0 is a number too, so a check for digits alone would let it through.
        QTest::newRow("endpoint port 0") << QStringLiteral("127.77.0.2:51820") << QStringLiteral("127.77.0.2:0")
                                         << QStringLiteral("Endpoint");
        QTest::newRow("endpoint with a shell word")
            << QStringLiteral("127.77.0.2:51820") << QStringLiteral("$(reboot):51820") << QStringLiteral("Endpoint");
        QTest::newRow("no private key") << QStringLiteral("PrivateKey = ") + kPriv + QLatin1Char('\n') << QString()
                                        << QStringLiteral("PrivateKey");
        QTest::newRow("private key of 43 characters") << kPriv << kPriv.left(43) << QStringLiteral("PrivateKey");
        // Still 44 characters long, so the length cannot give it away, only the alphabet.
        QTest::newRow("private key not Base64")
            << kPriv << QString(kPriv).replace(0, 2, QStringLiteral("!!")) << QStringLiteral("PrivateKey");
        // Also 44 characters, but the ending "==" makes it 10 * 3 + 1 = 31 bytes: the decoded size
        // has to be checked as well.
        QTest::newRow("peer key of 31 bytes")
            << kPeer << QStringLiteral("xTIBA5rboUvnH4htodjb6e697QjLERt1NAB4mZqp8A==") << QStringLiteral("PublicKey");
        QTest::newRow("no address") << QStringLiteral("Address = 10.77.1.2/32\n") << QString()
                                    << QStringLiteral("Address");
        QTest::newRow("bad address") << QStringLiteral("10.77.1.2/32") << QStringLiteral("10.77.1.300/32")
                                     << QStringLiteral("Address");
        QTest::newRow("bad route") << QStringLiteral("192.168.5.0/24") << QStringLiteral("192.168.5.0/33")
                                   << QStringLiteral("AllowedIPs");
        // The added line lands in [Interface], where wg-quick would run the value of such a key as
        // a shell command.
        QTest::newRow("PostUp hook") << QStringLiteral("MTU = 1420") << QStringLiteral("MTU = 1420\nPostUp = rm -rf /")
                                     << QStringLiteral("PostUp");
        // The lower-case key has to be recognised all the same, and the message repeats it as it
        // was typed.
        QTest::newRow("PreDown hook") << QStringLiteral("MTU = 1420") << QStringLiteral("MTU = 1420\npredown = id")
                                      << QStringLiteral("predown");
        // Keys no configuration of ours holds: a port of the machine's, wg-quick's own rewrite.
        QTest::newRow("ListenPort") << QStringLiteral("MTU = 1420") << QStringLiteral("MTU = 1420\nListenPort = 22")
                                    << QStringLiteral("ListenPort");
        QTest::newRow("SaveConfig") << QStringLiteral("MTU = 1420") << QStringLiteral("MTU = 1420\nSaveConfig = true")
                                    << QStringLiteral("SaveConfig");
        QTest::newRow("Table") << QStringLiteral("MTU = 1420") << QStringLiteral("MTU = 1420\nTable = off")
                               << QStringLiteral("Table");
        QTest::newRow("FwMark") << QStringLiteral("MTU = 1420") << QStringLiteral("MTU = 1420\nFwMark = 0x1")
                                << QStringLiteral("FwMark");
        QTest::newRow("MTU out of range")
            << QStringLiteral("MTU = 1420") << QStringLiteral("MTU = 100") << QStringLiteral("MTU");
        // The peer's keys stay in the text but now stand under an unknown section.
        QTest::newRow("no peer") << QStringLiteral("[Peer]") << QStringLiteral("[Nothing]") << QStringLiteral("段");
        QTest::newRow("text before the interface")
            << QStringLiteral("[Interface]") << QStringLiteral("Foo = 1\n[Interface]") << QStringLiteral("[Interface]");
    }

    void refuses()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, names);
        const QString text = base().replace(from, to);
        // Without this, an edit that matches nothing would be reported as a missing error instead
        // of a stale row.
        QVERIFY(text != base());
        const QString error = parseError(text);
        // Also fails when the text was accepted, because the message is then empty and no row has
        // empty names.
        QVERIFY2(error.contains(names), qPrintable(error));
        // The message names the key, never a key's value.
        QVERIFY(!error.contains(kPriv.left(20)));
        // Twenty characters are enough to catch a damaged key too: the 31-byte peer key above
        // begins with the same 20 as kPeer, and the cut private key with those of kPriv.
        QVERIFY(!error.contains(kPeer.left(20)));
    }

    void keyCheck_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("valid");
        QTest::newRow("32 bytes") << kPriv << true;
        QTest::newRow("43 characters") << kPriv.left(43) << false;
        QTest::newRow("45 characters") << kPriv + QLatin1Char('=') << false;
        // Putting 'A' in place of '=' gives 44 valid characters that decode to 33 bytes.
        QTest::newRow("no padding") << kPriv.left(43) + QLatin1Char('A') << false;
        QTest::newRow("url alphabet") << QString(kPriv).replace(QLatin1Char('+'), QLatin1Char('-')) << false;
        QTest::newRow("empty") << QString() << false;
    }

    void keyCheck()
    {
        QFETCH(QString, key);
        QFETCH(bool, valid);
        QCOMPARE(WgQuickConfig::isWireGuardKey(key), valid);
    }
};

QTEST_GUILESS_MAIN(WgQuickConfigTest)
#include "tst_wg_quick_config.moc"
