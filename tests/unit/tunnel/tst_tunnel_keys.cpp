/*
 * Checks that TunnelKeys hands out one X25519 key pair per account and keeps it in the secure
 * store under the entries vl_priv_<account> and vl_pub_<account>. The tests inside the process use
 * MemorySecureStore, whose recorded writes, preset values and failure switches show what was
 * stored, in which order, and how errors come out. The last test needs two real processes over one
 * SecureStoreFile, so this program starts itself again as a child. An environment variable carries
 * the store path and selects the child mode in main() before any Qt test code runs.
 */
#include "app/base/secure_store_file.h"
#include "app/tunnel/tunnel_keys.h"
#include "tests/support/memory_stores.h"
#include "tests/support/task_capture.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sodium.h>

namespace {

// Nothing here waits: the task has to be finished by the time capture() returns, and a task still
// pending counts as a failure. The failure is thrown because QVERIFY cannot return from a function
// with a result, and because runChild() uses this helper outside Qt Test.
TunnelKeyPair pairFor(TunnelKeys &keys, const QString &account)
{
    auto result = capture(keys.forAccount(account));
    if (!result->finished || result->error)
        throw std::runtime_error(errorText(result->error).toStdString());
    return *result->value;
}

// Malformed Base64 gives an empty array instead of a partial key, so the size checks of the
// callers reject it.
QByteArray decoded(const QString &key)
{
    return QByteArray::fromBase64(key.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
}

// Derives the public key from the private one and compares it with the stored public key. The size
// test has to come first: crypto_scalarmult_base reads 32 bytes from the pointer whatever the
// array holds, and && stops before that call for an empty or short key.
bool belongTogether(const TunnelKeyPair &pair)
{
    const QByteArray priv = decoded(pair.priv);
    unsigned char pub[crypto_scalarmult_BYTES];
    return priv.size() == 32 &&
           crypto_scalarmult_base(pub, reinterpret_cast<const unsigned char *>(priv.constData())) == 0 &&
           decoded(pair.pub) == QByteArray(reinterpret_cast<const char *>(pub), sizeof pub);
}

constexpr auto kChildEnv = "VELMORA_TEST_KEYS_STORE";

// Child mode: the pair of account "race" from the store file, its public key on standard output.
int runChild(const QString &path)
{
    SecureStoreFile store(path);
    TunnelKeys keys(store);
    try {
        const TunnelKeyPair pair = pairFor(keys, QStringLiteral("race"));
        // Standard output carries only the key and a newline, as the parent compares the trimmed
        // text with the stored public key. An error goes to standard error instead, which the
        // parent shows as its failure message.
        std::fputs(qPrintable(pair.pub + u'\n'), stdout);
        return 0;
    } catch (const std::exception &e) {
        std::fputs(e.what(), stderr);
        return 1;
    }
}

} // namespace

class TunnelKeysTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // sodium_init() returns 0 the first time, 1 when the library is already initialized and -1 on
    // failure, so both 0 and 1 pass.
    void initTestCase() { QVERIFY(sodium_init() >= 0); }
    void newPairIsAValidX25519Pair();
    void stableAndIndependentPerAccount();
    void halfPairReplacedWhole_data();
    void halfPairReplacedWhole();
    void storeFailuresPropagate_data();
    void storeFailuresPropagate();
    void twoProcessesGetOnePair();
};

void TunnelKeysTest::newPairIsAValidX25519Pair()
{
    MemorySecureStore store;
    TunnelKeys keys(store);
    const TunnelKeyPair pair = pairFor(keys, QStringLiteral("alice"));

    // Base64 turns each 3 bytes into 4 characters: 32 bytes are 10 full groups and 2 bytes left
    // over, which makes 11 * 4 = 44 characters ending in a single '='.
    QCOMPARE(pair.priv.size(), 44);
    QCOMPARE(pair.pub.size(), 44);
    QVERIFY(pair.priv.endsWith(u'='));
    const QByteArray priv = decoded(pair.priv);
    const QByteArray pub = decoded(pair.pub);
    QCOMPARE(priv.size(), 32);
    QCOMPARE(pub.size(), 32);

    // A Curve25519 private key as WireGuard writes it (clamped), and its public key.
    QCOMPARE(quint8(priv[0]) & 7, 0);
    // The mask keeps the top two bits of the last byte: bit 7 must be clear and bit 6 set. For
    // example 0x7F & 0xC0 is 0x40 and passes, while 0xFF gives 0xC0 and fails.
    QCOMPARE(quint8(priv[31]) & 0xC0, 0x40);
    unsigned char expected[crypto_scalarmult_BYTES];
    QCOMPARE(crypto_scalarmult_base(expected, reinterpret_cast<const unsigned char *>(priv.constData())), 0);
    QCOMPARE(pub, QByteArray(reinterpret_cast<const char *>(expected), sizeof expected));

    // Exactly two writes, the private half first. halfPairReplacedWhole() expects the same order
    // when it replaces a damaged pair.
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

    // Taken after the three pairs exist; asking for alice again must only read, so the count has
    // to stay the same.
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

// A null QString means the entry is absent, while QStringLiteral("") means it is present but
// empty; the test stores the two cases differently. In the row with halves of two pairs both texts
// have the 44 characters of a real key, so a check of the length alone would let them through.
void TunnelKeysTest::halfPairReplacedWhole_data()
{
    QTest::addColumn<QString>("storedPriv");
    QTest::addColumn<QString>("storedPub");
    QTest::newRow("only public") << QString() << QStringLiteral("stale-public-key");
    QTest::newRow("only private") << QStringLiteral("stale-private-key") << QString();
    QTest::newRow("empty public") << QStringLiteral("stale-private-key") << QStringLiteral("");
    QTest::newRow("halves of two pairs") << QStringLiteral("cHJpdmF0ZS1rZXktb2YtMzItYnl0ZXMtLS0tLS0tLS0=")
                                         << QStringLiteral("cGVlci1wdWJsaWMta2V5LW9mLTMyLWJ5dGVzLS0tLS0=");
    QTest::newRow("not keys") << QStringLiteral("stale-private-key") << QStringLiteral("stale-public-key");
}

void TunnelKeysTest::halfPairReplacedWhole()
{
    QFETCH(QString, storedPriv);
    QFETCH(QString, storedPub);
    MemorySecureStore store;
    if (!storedPriv.isEmpty())
        store.values.insert(QStringLiteral("vl_priv_carol"), storedPriv);
    // isNull() and not isEmpty(): the row "empty public" must reach the store as an existing entry
    // with an empty value.
    if (!storedPub.isNull())
        store.values.insert(QStringLiteral("vl_pub_carol"), storedPub);

    TunnelKeys keys(store);
    const TunnelKeyPair pair = pairFor(keys, QStringLiteral("carol"));
    QCOMPARE(pair.priv.size(), 44);
    // A half that was absent or empty has no old text to differ from, so only the stored halves
    // are compared.
    if (!storedPriv.isEmpty())
        QVERIFY(pair.priv != storedPriv);
    if (!storedPub.isEmpty())
        QVERIFY(pair.pub != storedPub);
    QCOMPARE(store.values.value(QStringLiteral("vl_priv_carol")), pair.priv);
    // Both entries are written even where one half was present, since a kept half would not match
    // the newly made other one.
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
    QVERIFY(result->finished);
    QVERIFY(!result->value);
    QCOMPARE(errorText(result->error), message);
    bool isStoreError = false;
    try {
        // The exception is held as a pointer without a visible type; throwing it again is how the
        // test learns that the caller receives a StoreError and not just the same text.
        std::rethrow_exception(result->error);
    } catch (const StoreError &) {
        isStoreError = true;
    } catch (...) {
    }
    QVERIFY(isStoreError);
    // After a refused write no half of a pair may stay behind.
    QVERIFY(store.values.isEmpty());
}

// Two processes asking for the same account's pair at the same moment: both get the pair that is
// stored, and it is a pair.
void TunnelKeysTest::twoProcessesGetOnePair()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Each round uses a new file, because the two processes compete to create the pair only while
    // the store has none. Sixty rounds give an unlucky timing more chances to show.
    for (int round = 0; round < 60; ++round) {
        const QString path = dir.filePath(QStringLiteral("store-%1.json").arg(round));
        QProcess first;
        QProcess second;
        // Both children are started before either is waited for, so that their runs overlap.
        for (QProcess *p : {&first, &second}) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QString::fromLatin1(kChildEnv), path);
            p->setProcessEnvironment(env);
            p->start(QCoreApplication::applicationFilePath(), {});
        }
        QStringList answers;
        for (QProcess *p : {&first, &second}) {
            QVERIFY2(p->waitForFinished(60000), "a child did not finish");
            QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
            answers << QString::fromLatin1(p->readAllStandardOutput()).trimmed();
        }
        SecureStoreFile store(path);
        // A missing entry becomes an empty text, which decodes to zero bytes and so fails
        // belongTogether().
        const TunnelKeyPair stored{store.read(QStringLiteral("vl_priv_race")).value_or(QString()),
                                   store.read(QStringLiteral("vl_pub_race")).value_or(QString())};
        QVERIFY2(belongTogether(stored), qPrintable(QStringLiteral("round %1: torn pair").arg(round)));
        // Both children must report the pair that ended up in the file; one that answered with a
        // pair later overwritten by the other fails here.
        QCOMPARE(answers, (QStringList{stored.pub, stored.pub}));
    }
}

int main(int argc, char **argv)
{
    // Has to come before QTest::qExec: a child that went on would run the whole suite, start
    // children of its own and mix test output into its answer.
    if (qEnvironmentVariableIsSet(kChildEnv))
        return runChild(qEnvironmentVariable(kChildEnv));
    QCoreApplication app(argc, argv);
    TunnelKeysTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_tunnel_keys.moc"
