/*
 * Checks a key-value store kept in one JSON file: what it reads back, how it treats damaged,
 * linked or shared paths, and whether its writes stay whole when processes race or are killed. The
 * executable also serves as its own child process: main looks at two environment variables first
 * and, if one is set, writes in an endless loop instead of running tests. The tests start such
 * children, wait for the line "started", kill them and read what they left. A fresh temporary
 * directory for each run of a test keeps the files of one from reaching the next.
 */
#include "app/base/platform_stores.h"
#include "app/base/secure_store_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Carries the store path to a child. Set without kSessionEnv, it selects the plain writer.
constexpr auto kWriterEnv = "VELMORA_TEST_STORE_WRITER";
// Value i goes to key i % 5, so five writes in a row touch every key once.
// killedWriterLeavesConsistentState relies on this to work out from the highest index what the
// other keys must hold.
constexpr int kWriterKeys = 5;

QString writerKey(qint64 i)
{
    return QStringLiteral("key_%1").arg(i % kWriterKeys);
}

// Self-describing values that grow with i, so a torn or mixed write cannot pass for a real one.
QString writerValue(qint64 i)
{
    // The product is reduced in 64 bits before the cast to int. i = 1 gives 997, i = 60 gives
    // 59820 and i = 61 gives 60817 % 60000 = 817, so neighbouring writes differ in size and a
    // leftover tail of a longer one would show.
    const int length = int((i * 997) % 60000);
    const QChar fill(u'a' + int(i % 26));
    return QStringLiteral("%1|%2|%3|end").arg(i).arg(length).arg(QString(length, fill));
}

// The i of a value made by writerValue, or -1 when the value is not one.
qint64 writerIndex(const QString &value)
{
    // Text without a leading number converts to 0, which the test for i > 0 rejects, as the
    // writers count from 1. The rest is checked by building the value again and comparing, which
    // catches a wrong length, a wrong fill letter or a missing end.
    const qint64 i = value.section(u'|', 0, 0).toLongLong();
    return i > 0 && writerValue(i) == value ? i : -1;
}

// Child mode: continue the sequence found in the store and write as fast as possible until killed.
int runWriter(const QString &path)
{
    SecureStoreFile store(path);
    qint64 last = 0;
    // The latest write may sit under any of the keys, so the highest index counts. A value that is
    // not whole gives -1 and cannot raise it; with an empty store the sequence starts at 1.
    for (int k = 0; k < kWriterKeys; ++k) {
        if (auto v = store.read(QStringLiteral("key_%1").arg(k)))
            last = std::max(last, writerIndex(*v));
    }
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly))
        return 2;
    // The loop has no exit of its own; the parent ends it by killing the process.
    for (qint64 i = last + 1;; ++i) {
        store.write(writerKey(i), writerValue(i));
        // Reported after the first write has returned, so a parent that has read this line knows
        // that one write is complete. The flush matters because the line would otherwise stay in
        // the buffer while the loop goes on.
        if (i == last + 1) {
            out.write("started\n");
            out.flush();
        }
    }
}

// Holds "persist" or "clear" for a session child. The path still comes through kWriterEnv, so a
// parent must set both variables.
constexpr auto kSessionEnv = "VELMORA_TEST_STORE_SESSION";
const QStringList kSessionKeys{"velmora_session_v2", "velmora_token", "velmora_type", "velmora_acct",
                               "velmora_name",       "velmora_role",  "velmora_org"};

// Child mode: as a sign-in ("persist") or a sign-out ("clear") does it, the seven session keys in one
// transaction each time, as fast as possible until killed. Every persisted set carries one stamp.
int runSessionChild(const QString &mode, const QString &path)
{
    SecureStoreFile store(path);
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly))
        return 2;
    for (qint64 i = 1;; ++i) {
        // Seven separate writes would let a kill or the other process in between two keys; one
        // transaction leaves no such gap.
        store.transact([&](SecureStore::Transaction &t) {
            for (const QString &key : kSessionKeys) {
                // The stamp joins pid and round, so values from two processes or from two rounds
                // of one process differ. applicationPid is static and works although the child
                // modes create no QCoreApplication.
                if (mode == QLatin1String("persist"))
                    t.write(key, QStringLiteral("%1:%2").arg(QCoreApplication::applicationPid()).arg(i));
                else
                    t.remove(key);
            }
        });
        if (i == 1) {
            out.write("started\n");
            out.flush();
        }
    }
}

// A file that cannot be opened gives the same empty bytes as an empty file.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failing check in here returns from this helper only: the test is marked as failed, but the
// caller goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Its own inverse: reversing twice and applying the same XOR twice both restore the input, and the
// XOR does not depend on the position. One function can therefore serve as both halves of a codec.
QByteArray reversed(QByteArray bytes)
{
    std::reverse(bytes.begin(), bytes.end());
    for (char &c : bytes)
        c = char(c ^ 0x5a);
    return bytes;
}

const QRegularExpression kUnreadableWarning(QStringLiteral("not in the expected format"));

} // namespace

class SecureStoreTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this before every test function and again for each data row. Assigning the new
    // directory destroys the old QTemporaryDir, which deletes its files.
    void init()
    {
        _dir = std::make_unique<QTemporaryDir>();
        QVERIFY(_dir->isValid());
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << QStringLiteral("velmora_token") << QStringLiteral("tok-123");
        // An empty value must come back as a value, since nullopt means that the key is absent.
        QTest::newRow("empty value") << QStringLiteral("velmora_org") << QString();
        QTest::newRow("empty key") << QString() << QStringLiteral("x");
        QTest::newRow("chinese") << QStringLiteral("velmora_name") << QStringLiteral("沃岚通 管理员");
        QTest::newRow("separators in key") << QStringLiteral("a/b\\c=d;e[f]\"g\"\n\t h") << QStringLiteral("v");
        QTest::newRow("base64url context key")
            << QStringLiteral("velmora_confid_WyJodHRwczovL2Nsb3VkIiwiYWRtaW4iXQ==") << QStringLiteral("client-7");
        QTest::newRow("json-looking value") << QStringLiteral("velmora_session_v2")
                                            << QStringLiteral("{\"personal\":{\"token\":\"a\\\"b\"},\"x\":[1,2]}");
        // QStringLiteral keeps the characters after the zero, so a store that passes text through
        // C strings would cut both key and value short.
        QTest::newRow("nul and controls") << QStringLiteral("k\u0000\u0001") << QStringLiteral("a\u0000b\r\n");
        QTest::newRow("large") << QStringLiteral("vl_priv_someone") << QString(300000, u'Z');
        QTest::newRow("emoji") << QStringLiteral("🔑") << QStringLiteral("🙂🙃");
    }

    void roundTrip()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        const QString path = _dir->filePath(QStringLiteral("secure-store.json"));
        {
            SecureStoreFile store(path);
            // No file exists yet; that reads as an absent key and not as an error.
            QCOMPARE(store.read(key), std::nullopt);
            store.write(QStringLiteral("other"), QStringLiteral("kept"));
            // The key is written twice so that the second write has to replace a value already
            // there.
            store.write(key, QStringLiteral("first"));
            store.write(key, value);
            QCOMPARE(store.read(key), std::optional<QString>(value));
        }
        // A new object knows nothing of the earlier writes, so what it returns must come from the
        // file.
        SecureStoreFile reopened(path);
        QCOMPARE(reopened.read(key), std::optional<QString>(value));
        QCOMPARE(reopened.read(QStringLiteral("other")), std::optional<QString>(QStringLiteral("kept")));
    }

    void removeKeepsOthers()
    {
        const QString path = _dir->filePath(QStringLiteral("secure-store.json"));
        SecureStoreFile store(path);
        // Removing an absent key must not throw, here with no file yet and below for a key already
        // removed.
        store.remove(QStringLiteral("never-written"));
        store.write(QStringLiteral("a"), QStringLiteral("1"));
        store.write(QStringLiteral("b"), QStringLiteral("2"));
        store.remove(QStringLiteral("a"));
        store.remove(QStringLiteral("a"));
        SecureStoreFile reopened(path);
        QCOMPARE(reopened.read(QStringLiteral("a")), std::nullopt);
        QCOMPARE(reopened.read(QStringLiteral("b")), std::optional<QString>(QStringLiteral("2")));
    }

    // Two stores on one file (the window and the CLI): neither loses what the other wrote.
    void twoWritersOnOneFile()
    {
        const QString path = _dir->filePath(QStringLiteral("secure-store.json"));
        SecureStoreFile first(path);
        SecureStoreFile second(path);
        first.write(QStringLiteral("a"), QStringLiteral("1"));
        second.write(QStringLiteral("b"), QStringLiteral("2"));
        // Even a removal that finds nothing must not put back an older picture of the file without
        // "b".
        first.remove(QStringLiteral("c"));
        QCOMPARE(first.read(QStringLiteral("b")), std::optional<QString>(QStringLiteral("2")));
        QCOMPARE(second.read(QStringLiteral("a")), std::optional<QString>(QStringLiteral("1")));
    }

    void ownerOnlyModes()
    {
        // Neither level of this path exists yet, so the store has to create both.
        const QString dataDir = _dir->filePath(QStringLiteral("nested/velmora"));
        auto store = createPlatformSecureStore(dataDir);
        store->write(QStringLiteral("velmora_token"), QStringLiteral("secret"));
        const QString file = QDir(dataDir).filePath(QStringLiteral("secure-store.json"));
        // Qt reports the rights of the current user beside those of the owner, so the user bits
        // are masked out. Any bit left for the group or for others makes the comparison fail.
        QCOMPARE(QFileInfo(file).permissions() &
                     ~QFileDevice::Permissions(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(QFileInfo(dataDir).permissions() &
                     ~QFileDevice::Permissions(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

        // A file someone loosened is tightened again by the next write.
        QVERIFY(QFile::setPermissions(file, QFileDevice::Permissions(0x6644)));
        store->write(QStringLiteral("velmora_token"), QStringLiteral("secret2"));
        QCOMPARE(QFileInfo(file).permissions() &
                     ~QFileDevice::Permissions(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    void unrecognisedFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QByteArray valid = QJsonDocument(QJsonObject{{QStringLiteral("format"), QStringLiteral("velmora-secure-store")},
                                                     {QStringLiteral("version"), 1},
                                                     {QStringLiteral("values"),
                                                      QJsonObject{{QStringLiteral("old"), QStringLiteral("b2xk")}}}})
                               .toJson(QJsonDocument::Compact);
        QTest::newRow("empty") << QByteArray();
        // The length is given because the data begins with a zero byte, where a plain C string
        // would end. The 20 covers the 19 bytes written out and the literal's closing zero.
        QTest::newRow("garbage") << QByteArray("\x00\xff\x13 not json at all", 20);
        // Losing five bytes takes the closing brace along, so the text no longer parses as JSON.
        QTest::newRow("truncated") << valid.left(valid.size() - 5);
        QTest::newRow("json array") << QByteArray("[1,2,3]");
        QTest::newRow("foreign object") << QByteArray(R"({"token":"abc","user":"x"})");
        QTest::newRow("other format") << QByteArray(R"({"format":"other","version":1,"values":{}})");
        // A higher version counts as unreadable, so such a file is set aside by the next write and
        // not overwritten.
        QTest::newRow("newer version") << QByteArray(R"({"format":"velmora-secure-store","version":2,"values":{}})");
        QTest::newRow("values not object")
            << QByteArray(R"({"format":"velmora-secure-store","version":1,"values":["b2xk"]})");
        // The frame is right in this row and the next; one wrong entry inside values is enough to
        // reject the file.
        QTest::newRow("value not text") << QByteArray(
            R"({"format":"velmora-secure-store","version":1,"values":{"old":5}})");
        QTest::newRow("value not base64")
            << QByteArray(R"({"format":"velmora-secure-store","version":1,"values":{"old":"***"}})");
    }

    // Reads as empty with exactly one warning, stays writable, and the old bytes are kept aside.
    void unrecognisedFile()
    {
        QFETCH(QByteArray, content);
        const QString path = _dir->filePath(QStringLiteral("secure-store.json"));
        writeFile(path, content);

        SecureStoreFile store(path);
        // ignoreMessage uses up one matching warning and fails the test if none comes.
        // failOnWarning then turns any further one into a failure, so the second read, the write
        // and the reopened store must all stay silent about the format.
        QTest::ignoreMessage(QtWarningMsg, kUnreadableWarning);
        QTest::failOnWarning(kUnreadableWarning);
        QCOMPARE(store.read(QStringLiteral("old")), std::nullopt);
        QCOMPARE(store.read(QStringLiteral("old")), std::nullopt);

        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("kept as .*secure-store\\.json\\.corrupt$")));
        store.write(QStringLiteral("new"), QStringLiteral("value"));
        // The copy must match byte for byte, so the old file has to be moved aside before the new
        // one takes its name.
        QCOMPARE(readAll(path + QStringLiteral(".corrupt")), content);
        SecureStoreFile reopened(path);
        QCOMPARE(reopened.read(QStringLiteral("new")), std::optional<QString>(QStringLiteral("value")));
        QCOMPARE(reopened.read(QStringLiteral("old")), std::nullopt);
    }

    void earlierCopiesAsideAreKept()
    {
        const QString path = _dir->filePath(QStringLiteral("secure-store.json"));
        writeFile(path, "first damage");
        writeFile(path + QStringLiteral(".corrupt"), "older copy");
        QTest::ignoreMessage(QtWarningMsg, kUnreadableWarning);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("kept as .*\\.corrupt\\.2$")));
        // No read comes first here, so the write has to notice the damage itself. As .corrupt is
        // taken, the file goes to .corrupt.2 and the older copy stays as it was.
        SecureStoreFile(path).write(QStringLiteral("k"), QStringLiteral("v"));
        QCOMPARE(readAll(path + QStringLiteral(".corrupt")), QByteArray("older copy"));
        QCOMPARE(readAll(path + QStringLiteral(".corrupt.2")), QByteArray("first damage"));
    }

    // A store file that is a link is never followed: it reads as not ours, and the next write renames
    // the link itself aside, leaving its target's content and mode as they were.
    void linkedStoreIsNotFollowed()
    {
        const QString path = _dir->filePath(QStringLiteral("secure-store.json"));
        const QString target = _dir->filePath(QStringLiteral("someone-elses-file"));
        writeFile(target, "precious");
        // The mode is set outright so that the umask does not decide it. It is wider than the
        // store's own owner-only mode, so a tightening that went through the link would show in
        // the check below.
        QVERIFY(::chmod(QFile::encodeName(target).constData(), 0644) == 0);
        QVERIFY(QFile::link(target, path));

        SecureStoreFile store(path);
        QTest::ignoreMessage(QtWarningMsg, kUnreadableWarning);
        QCOMPARE(store.read(QStringLiteral("k")), std::nullopt);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("kept as .*\\.corrupt$")));
        store.write(QStringLiteral("k"), QStringLiteral("v"));

        QCOMPARE(readAll(target), QByteArray("precious"));
        struct stat st {};
        QVERIFY(::stat(QFile::encodeName(target).constData(), &st) == 0);
        // The mask keeps the permission bits with setuid, setgid and sticky, and drops the file
        // type that st_mode also carries.
        QCOMPARE(st.st_mode & 07777, mode_t(0644));
        // The name put aside still points to the target, which shows that the link was renamed and
        // its target not copied.
        QCOMPARE(QFileInfo(path + QStringLiteral(".corrupt")).symLinkTarget(), target);
        QVERIFY(!QFileInfo(path).isSymLink());
        QCOMPARE(SecureStoreFile(path).read(QStringLiteral("k")), std::optional<QString>(QStringLiteral("v")));
    }

    // Neither store uses a data directory that another user owns or may write to.
    void sharedDataDirectoryIsRefused_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("foreignOwner");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("private") << 0700 << false << true;
        // Others may read the directory; what leads to a refusal in the rows below is the right to
        // write, or a foreign owner.
        QTest::newRow("readable by others") << 0755 << false << true;
        QTest::newRow("writable by the group") << 0770 << false << false;
        QTest::newRow("writable by everyone") << 0777 << false << false;
        // The sticky bit does not make up for the right to write: others could still create files
        // here.
        QTest::newRow("shared like /tmp") << 01777 << false << false;
        QTest::newRow("another user's") << 0700 << true << false;
    }
    void sharedDataDirectoryIsRefused()
    {
        QFETCH(int, mode);
        QFETCH(bool, foreignOwner);
        QFETCH(bool, accepted);
        const QString dir = _dir->filePath(QStringLiteral("data"));
        QVERIFY(QDir().mkpath(dir));
        const QByteArray native = QFile::encodeName(dir);
        // mkpath leaves the mode to the umask, so the wanted one is set afterwards.
        QVERIFY(::chmod(native.constData(), mode_t(mode)) == 0);
        if (foreignOwner) {
            if (::geteuid() != 0)
                QSKIP("only root can give a directory to another user");
            // The caller is root at this point, so this id makes the directory belong to somebody
            // else.
            QVERIFY(::chown(native.constData(), 65534, 65534) == 0);
        }
        // Only StoreError counts as a refusal; an exception of another type passes through and
        // fails the test.
        const auto refused = [](const std::function<void()> &call) {
            try {
                call();
                return false;
            } catch (const StoreError &) {
                return true;
            }
        };
        // Both factories are called outside refused, so creating a store on a bad directory must
        // not throw yet. The refusal comes with the first access.
        auto secure = createPlatformSecureStore(dir);
        auto preferences = createPlatformPreferencesStore(dir);
        QCOMPARE(refused([&] { secure->write(QStringLiteral("k"), QStringLiteral("v")); }), !accepted);
        QCOMPARE(refused([&] { secure->read(QStringLiteral("k")); }), !accepted);
        QCOMPARE(refused([&] { preferences->setValue(QStringLiteral("k"), QStringLiteral("v")); }), !accepted);
        // An accepted directory now holds files. A refused one must be empty, hidden files
        // included, so not even a lock or a temporary may be left behind.
        QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden).isEmpty(), !accepted);
    }

    void openFailureThrows()
    {
        const QString path = _dir->filePath(QStringLiteral("secure-store.json"));
        QVERIFY(QDir().mkpath(path)); // something that exists but cannot be opened as a file
        SecureStoreFile store(path);
        // A path that cannot be opened is an error, unlike unreadable content, which reads as
        // empty. Taken for an empty store, it would hide stored values from the caller.
        QVERIFY_THROWS_EXCEPTION(StoreError, store.read(QStringLiteral("k")));
        QVERIFY_THROWS_EXCEPTION(StoreError, store.write(QStringLiteral("k"), QStringLiteral("v")));
    }

    void unreadablePermissionsThrow()
    {
        if (::geteuid() == 0)
            QSKIP("file modes do not bind root");
        const QString path = _dir->filePath(QStringLiteral("secure-store.json"));
        SecureStoreFile store(path);
        store.write(QStringLiteral("k"), QStringLiteral("v"));
        // Takes away every right, the owner's included, so the next open fails although the file
        // and its content are in order.
        QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
        QVERIFY_THROWS_EXCEPTION(StoreError, store.read(QStringLiteral("k")));
    }

    void uncreatableDirectoryThrows()
    {
        const QString blocker = _dir->filePath(QStringLiteral("blocker"));
        writeFile(blocker, "a file where a directory should be");
        // A directory cannot be created below a regular file. Creating the store still succeeds,
        // and the failure appears at the write.
        auto store = createPlatformSecureStore(blocker + QStringLiteral("/velmora"));
        QVERIFY_THROWS_EXCEPTION(StoreError, store->write(QStringLiteral("k"), QStringLiteral("v")));
        QCOMPARE(readAll(blocker), QByteArray("a file where a directory should be"));
    }

    // The codec sees every value on its way in and out; the file never holds the value itself.
    void codecWrapsEveryValue()
    {
        const QString path = _dir->filePath(QStringLiteral("secure-store.json"));
        // The first function is applied on writing and the second on reading, as the refusing
        // codec below shows.
        SecureStoreFile::ValueCodec codec{reversed, reversed};
        const QString secret = QStringLiteral("wg-private-key-AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=");
        SecureStoreFile(path, codec).write(QStringLiteral("vl_priv_x"), secret);

        const QByteArray bytes = readAll(path);
        QVERIFY(!bytes.contains(secret.toUtf8()));
        // Values are stored as Base64, so a store that skipped the codec would pass the check for
        // plain text and be caught here.
        QVERIFY(!bytes.contains(secret.toUtf8().toBase64()));
        QCOMPARE(SecureStoreFile(path, codec).read(QStringLiteral("vl_priv_x")), std::optional<QString>(secret));
        QVERIFY(SecureStoreFile(path).read(QStringLiteral("vl_priv_x")) != std::optional<QString>(secret));

        SecureStoreFile::ValueCodec refusing{
            reversed, [](const QByteArray &) -> QByteArray { throw StoreError("cannot unprotect"); }};
        QVERIFY_THROWS_EXCEPTION(StoreError, SecureStoreFile(path, refusing).read(QStringLiteral("vl_priv_x")));
        // The file still holds a value this codec cannot decode, yet asking for another key must
        // not fail, so decoding is left to the key that is read.
        QCOMPARE(SecureStoreFile(path, refusing).read(QStringLiteral("absent")), std::nullopt);
    }

    void leftoverTemporariesAreRemoved()
    {
        const QString path = _dir->filePath(QStringLiteral("secure-store.json"));
        // The three names differ narrowly: six characters after the dot are taken for a leftover
        // temporary, while five characters or a further suffix are not.
        writeFile(path + QStringLiteral(".Ab12Cd"), "torn temporary");
        writeFile(path + QStringLiteral(".notes"), "not ours");
        writeFile(path + QStringLiteral(".Ab12Cd.bak"), "not ours either");
        SecureStoreFile(path).write(QStringLiteral("k"), QStringLiteral("v"));
        QVERIFY(!QFileInfo::exists(path + QStringLiteral(".Ab12Cd")));
        QVERIFY(QFileInfo::exists(path + QStringLiteral(".notes")));
        QVERIFY(QFileInfo::exists(path + QStringLiteral(".Ab12Cd.bak")));
    }

    // A sign-in and a sign-out racing in two processes leave the whole session or none of it.
    void racingSessionWritesAreAllOrNothing()
    {
        const QString path = _dir->filePath(QStringLiteral("secure-store.json"));
        // The file stays in place between rounds, so each pair of children starts from whatever
        // the last kill left.
        for (int round = 0; round < 30; ++round) {
            QProcess persist;
            QProcess clear;
            for (auto [p, mode] : {std::pair{&persist, "persist"}, std::pair{&clear, "clear"}}) {
                QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
                env.insert(QString::fromLatin1(kSessionEnv), QString::fromLatin1(mode));
                // The session child takes its path from this variable; main decides by kSessionEnv
                // first, so setting both does not start the plain writer.
                env.insert(QString::fromLatin1(kWriterEnv), path);
                p->setProcessEnvironment(env);
                p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
                p->start(QCoreApplication::applicationFilePath(), {});
            }
            for (QProcess *p : {&persist, &clear}) {
                // Both children must have finished one transaction before the kill, or a round
                // could end without any race.
                QVERIFY2(p->waitForReadyRead(60000), "a child never completed a transaction");
                QCOMPARE(p->readLine(), QByteArray("started\n"));
            }
            // A random pause below 40 ms, so that over the rounds the kills land at different
            // points of a transaction.
            QThread::usleep(QRandomGenerator::global()->bounded(40000));
            persist.kill();
            clear.kill();
            // Both processes must be gone before the keys are read one by one; a living writer
            // could change the file between two reads.
            QVERIFY(persist.waitForFinished());
            QVERIFY(clear.waitForFinished());

            SecureStoreFile store(path);
            QStringList stamps;
            for (const QString &key : kSessionKeys) {
                if (const auto v = store.read(key))
                    stamps.append(*v);
            }
            // Either no key is present, or all seven carry the same stamp. The test for empty
            // comes first because first() needs an element.
            QVERIFY2(stamps.isEmpty() ||
                         (stamps.size() == kSessionKeys.size() && stamps.count(stamps.first()) == kSessionKeys.size()),
                     qPrintable(QStringLiteral("round %1: %2").arg(round).arg(stamps.join(u' '))));
        }
    }

    // A writer that takes the lock back the moment it let it go does not keep another process out:
    // the other gets its turn within the store's limit, every time.
    void waitingWriterGetsItsTurn()
    {
        const QString path = _dir->filePath(QStringLiteral("secure-store.json"));
        // Sign-ins back to back: all the work is done under the lock.
        QProcess writer;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kSessionEnv), QStringLiteral("persist"));
        env.insert(QString::fromLatin1(kWriterEnv), path);
        writer.setProcessEnvironment(env);
        writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        writer.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY2(writer.waitForReadyRead(60000), "the writer never completed a write");
        QCOMPARE(writer.readLine(), QByteArray("started\n"));
        SecureStoreFile store(path);
        QString failure;
        // Twenty turns against a writer that does not pause; the loop stops at the first turn that
        // fails.
        for (int i = 0; i < 20 && failure.isEmpty(); ++i) {
            try {
                store.write(QStringLiteral("turn"), QString::number(i));
            } catch (const StoreError &e) {
                // Kept for later and not checked on the spot, so that the child is stopped before
                // a failing check leaves the test.
                failure = QString::fromUtf8(e.what());
            }
        }
        writer.kill();
        QVERIFY(writer.waitForFinished());
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // The session child does not touch this key, so the last of the values 0 to 19 must have
        // survived all its rewrites.
        QCOMPARE(store.read(QStringLiteral("turn")), QStringLiteral("19"));
    }

    // A transaction reads its own changes, stores nothing when it changes nothing or throws.
    void transactionReadsItsChangesAndStoresAtOnce()
    {
        const QString path = _dir->filePath(QStringLiteral("secure-store.json"));
        SecureStoreFile store(path);
        store.write(QStringLiteral("a"), QStringLiteral("1"));
        // Every rewrite puts a new file in place.
        const auto inode = [&] {
            struct stat st {};
            // A failing stat gives 0, which cannot pass for the inode of the file written before.
            return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : ino_t(0);
        };
        const ino_t written = inode();
        store.transact([](SecureStore::Transaction &t) { QCOMPARE(t.read(QStringLiteral("a")), QStringLiteral("1")); });
        // The same inode means that a transaction that only read did not rewrite the file.
        QCOMPARE(inode(), written);
        // The exception must reach the caller with its own type, and the removal made before it
        // must be dropped, as the read below shows.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, store.transact([](SecureStore::Transaction &t) {
            t.remove(QStringLiteral("a"));
            throw std::runtime_error("stop");
        }));
        QCOMPARE(store.read(QStringLiteral("a")), QStringLiteral("1"));
        store.transact([](SecureStore::Transaction &t) {
            t.write(QStringLiteral("b"), QStringLiteral("2"));
            // A failing check in here leaves only the lambda, so the transaction would then end as
            // if it had finished normally.
            QCOMPARE(t.read(QStringLiteral("b")), QStringLiteral("2"));
            t.remove(QStringLiteral("a"));
            QCOMPARE(t.read(QStringLiteral("a")), std::nullopt);
        });
        QCOMPARE(store.read(QStringLiteral("a")), std::nullopt);
        QCOMPARE(store.read(QStringLiteral("b")), QStringLiteral("2"));
    }

    // A writer killed at random moments always leaves the state after some complete write.
    void killedWriterLeavesConsistentState()
    {
        const QString path = _dir->filePath(QStringLiteral("secure-store.json"));
        // Highest index found in the round before. The file is kept over the rounds and each
        // writer continues its sequence, so this number has to grow.
        qint64 previous = 0;
        for (int round = 0; round < 40; ++round) {
            QProcess writer;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QString::fromLatin1(kWriterEnv), path);
            writer.setProcessEnvironment(env);
            writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            writer.start(QCoreApplication::applicationFilePath(), {});
            QVERIFY2(writer.waitForStarted(), qPrintable(writer.errorString()));
            QVERIFY2(writer.waitForReadyRead(60000), "the writer never completed a write");
            QCOMPARE(writer.readLine(), QByteArray("started\n"));
            // Below 30 ms, at random, so that the kill hits the writer at varying points between
            // and during its writes.
            QThread::usleep(QRandomGenerator::global()->bounded(30000));
            writer.kill();
            QVERIFY(writer.waitForFinished());

            SecureStoreFile store(path);
            QHash<int, qint64> found;
            qint64 last = 0;
            for (int k = 0; k < kWriterKeys; ++k) {
                if (auto v = store.read(QStringLiteral("key_%1").arg(k))) {
                    const qint64 i = writerIndex(*v);
                    // A whole value under the wrong key fails as well: index i belongs to key i %
                    // 5.
                    QVERIFY2(i > 0 && i % kWriterKeys == k,
                             qPrintable(QStringLiteral("round %1: torn value").arg(round)));
                    found.insert(k, i);
                    last = std::max(last, i);
                }
            }
            QVERIFY2(last > previous, "each writer completes at least one write");
            for (int k = 0; k < kWriterKeys; ++k) {
                // The newest index not above last that belongs to key k. With last = 13, key 4
                // must hold 13 - 4 = 9 and key 0 must hold 13 - 3 = 10. Adding kWriterKeys keeps
                // the remainder from being negative when k is larger than last: last = 2 and k = 4
                // give 2 - 3 = -1, so that key was not written yet and counts as 0.
                qint64 expected = last - ((last - k) % kWriterKeys + kWriterKeys) % kWriterKeys;
                QCOMPARE(found.value(k, 0), expected > 0 ? expected : 0);
            }
            previous = last;
        }

        // One ordinary write after the last kill has to clear away what the killed writers left,
        // before the directory is listed.
        SecureStoreFile(path).write(QStringLiteral("after"), QStringLiteral("kill"));
        const QStringList names = QDir(_dir->path()).entryList(QDir::Files | QDir::Hidden);
        // The store and its two lock files may remain. A leftover temporary fails here, and so
        // does a .corrupt copy, which would mean that a kill had damaged the store.
        for (const QString &name : names)
            QVERIFY2(QRegularExpression(QStringLiteral("^secure-store\\.json(\\.writer-lock|\\.writer-queue)?$"))
                         .match(name)
                         .hasMatch(),
                     qPrintable(name));
        QCOMPARE(QFileInfo(path).permissions() &
                     ~QFileDevice::Permissions(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

private:
    // Owns the directory of the current test; destroying it removes the directory and its files.
    std::unique_ptr<QTemporaryDir> _dir;
};

int main(int argc, char **argv)
{
    // Must come before the check of kWriterEnv, because session children have both variables set
    // and would otherwise run as plain writers. Both checks come before QtTest starts, so a child
    // runs no tests and starts no children of its own.
    if (qEnvironmentVariableIsSet(kSessionEnv))
        return runSessionChild(qEnvironmentVariable(kSessionEnv), qEnvironmentVariable(kWriterEnv));
    if (qEnvironmentVariableIsSet(kWriterEnv))
        return runWriter(qEnvironmentVariable(kWriterEnv));
    QCoreApplication app(argc, argv);
    SecureStoreTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_secure_store.moc"
