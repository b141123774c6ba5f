#include "app/tunnel/tunnel_keys.h"
#include "tests/support/memory_stores.h"
#include "tests/unit/tunnel/task_capture.h"

#include <QtTest>

#include <sodium.h>

namespace {

TunnelKeyPair pairFor(TunnelKeys &keys, const QString &account)
{
    auto result = capture(keys.forAccount(account));
    if (!result->done || result->error)
        throw std::runtime_error(errorText(result->error).toStdString());
    return *result->value;
}

QByteArray decoded(const QString &key)
{
    return QByteArray::fromBase64(key.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
}

} // namespace

class TunnelKeysTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(sodium_init() >= 0); }
    void newPairIsAValidX25519Pair();
    void stableAndIndependentPerAccount();
    void halfPairReplacedWhole_data();
    void halfPairReplacedWhole();
    void storeFailuresPropagate_data();
    void storeFailuresPropagate();
};

void TunnelKeysTest::newPairIsAValidX25519Pair()
{
    MemorySecureStore store;
    TunnelKeys keys(store);
    const TunnelKeyPair pair = pairFor(keys, QStringLiteral("alice"));

    QCOMPARE(pair.priv.size(), 44);
    QCOMPARE(pair.pub.size(), 44);
    QVERIFY(pair.priv.endsWith(u'='));
    const QByteArray priv = decoded(pair.priv);
    const QByteArray pub = decoded(pair.pub);
    QCOMPARE(priv.size(), 32);
    QCOMPARE(pub.size(), 32);

    // A Curve25519 private key as WireGuard writes it (clamped), and its public key.
    QCOMPARE(quint8(priv[0]) & 7, 0);
    QCOMPARE(quint8(priv[31]) & 0xC0, 0x40);
    unsigned char expected[crypto_scalarmult_BYTES];
    QCOMPARE(crypto_scalarmult_base(expected, reinterpret_cast<const unsigned char *>(priv.constData())), 0);
    QCOMPARE(pub, QByteArray(reinterpret_cast<const char *>(expected), sizeof expected));

    QCOMPARE(store.writes, (QStringList{QStringLiteral("vl_priv_alice"), QStringLiteral("vl_pub_alice")}));
    QCOMPARE(store.values.value(QStringLiteral("vl_priv_alice")), pair.priv);
    QCOMPARE(store.values.value(QStringLiteral("vl_pub_alice")), pair.pub);
}

void TunnelKeysTest::stableAndIndependentPerAccount()
{
    MemorySecureStore store;
    TunnelKeys keys(store);
    const TunnelKeyPair alice = pairFor(keys, QStringLiteral("alice"));
    const TunnelKeyPair bob = pairFor(keys, QStringLiteral("bob"));
    const TunnelKeyPair context = pairFor(keys, QStringLiteral("alice|employee|m1|org1|windows"));
    QVERIFY(alice.priv != bob.priv);
    QVERIFY(alice.pub != bob.pub);
    QVERIFY(context.priv != alice.priv);
    QVERIFY(store.values.contains(QStringLiteral("vl_priv_alice|employee|m1|org1|windows")));

    const qsizetype writes = store.writes.size();
    const TunnelKeyPair again = pairFor(keys, QStringLiteral("alice"));
    QCOMPARE(again.priv, alice.priv);
    QCOMPARE(again.pub, alice.pub);
    QCOMPARE(store.writes.size(), writes);

    // Another TunnelKeys over the same store (a later run) finds the same pair.
    TunnelKeys later(store);
    QCOMPARE(pairFor(later, QStringLiteral("bob")).pub, bob.pub);

    // The account text is used exactly as given.
    const TunnelKeyPair padded = pairFor(keys, QStringLiteral(" alice"));
    QVERIFY(padded.priv != alice.priv);
}

void TunnelKeysTest::halfPairReplacedWhole_data()
{
    QTest::addColumn<QString>("storedPriv");
    QTest::addColumn<QString>("storedPub");
    QTest::newRow("only public") << QString() << QStringLiteral("stale-public-key");
    QTest::newRow("only private") << QStringLiteral("stale-private-key") << QString();
    QTest::newRow("empty public") << QStringLiteral("stale-private-key") << QStringLiteral("");
}

void TunnelKeysTest::halfPairReplacedWhole()
{
    QFETCH(QString, storedPriv);
    QFETCH(QString, storedPub);
    MemorySecureStore store;
    if (!storedPriv.isEmpty())
        store.values.insert(QStringLiteral("vl_priv_carol"), storedPriv);
    if (!storedPub.isNull())
        store.values.insert(QStringLiteral("vl_pub_carol"), storedPub);

    TunnelKeys keys(store);
    const TunnelKeyPair pair = pairFor(keys, QStringLiteral("carol"));
    QCOMPARE(pair.priv.size(), 44);
    if (!storedPriv.isEmpty())
        QVERIFY(pair.priv != storedPriv);
    if (!storedPub.isEmpty())
        QVERIFY(pair.pub != storedPub);
    QCOMPARE(store.values.value(QStringLiteral("vl_priv_carol")), pair.priv);
    QCOMPARE(store.writes, (QStringList{QStringLiteral("vl_priv_carol"), QStringLiteral("vl_pub_carol")}));
    QCOMPARE(store.values.value(QStringLiteral("vl_pub_carol")), pair.pub);
}

void TunnelKeysTest::storeFailuresPropagate_data()
{
    QTest::addColumn<bool>("failReads");
    QTest::addColumn<bool>("failWrites");
    QTest::addColumn<QString>("message");
    QTest::newRow("unreadable") << true << false << QStringLiteral("secure store unreadable");
    QTest::newRow("not writable") << false << true << QStringLiteral("secure store not writable");
}

void TunnelKeysTest::storeFailuresPropagate()
{
    QFETCH(bool, failReads);
    QFETCH(bool, failWrites);
    QFETCH(QString, message);
    MemorySecureStore store;
    store.failReads = failReads;
    store.failWrites = failWrites;
    TunnelKeys keys(store);
    auto result = capture(keys.forAccount(QStringLiteral("dave")));
    QVERIFY(result->done);
    QVERIFY(!result->value);
    QCOMPARE(errorText(result->error), message);
    bool isStoreError = false;
    try {
        std::rethrow_exception(result->error);
    } catch (const StoreError &) {
        isStoreError = true;
    } catch (...) {
    }
    QVERIFY(isStoreError);
    QVERIFY(store.values.isEmpty());
}

QTEST_GUILESS_MAIN(TunnelKeysTest)
#include "tst_tunnel_keys.moc"
