/*
 * Checks that preferences written through a store come back unchanged, and that a file or folder
 * that can't be used raises StoreError instead of passing for a missing value. Each test, and each
 * data row, works in a fresh temporary folder, where the platform store keeps its values in
 * preferences.ini. Values are read back through the store that wrote them and through a second one
 * on the same folder. The failure tests block the path with a file, a link, a folder or file
 * modes, and two of them then lift the cause and use the same store again.
 */
#include "app/base/platform_stores.h"
#include "app/base/qsettings_preferences_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

class PreferencesStoreTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before every test function and data row. Assigning the new folder
    // destroys the previous one along with its files.
    void init()
    {
        _dir = std::make_unique<QTemporaryDir>();
        QVERIFY(_dir->isValid());
    }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("theme code") << QStringLiteral("vl_visual_theme") << QVariant(QStringLiteral("glass_dark"));
        // The characters ; = [ ] have a meaning of their own in ini syntax, so they must be
        // escaped or quoted to survive together with the non-Latin text.
        QTest::newRow("chinese text") << QStringLiteral("vl_note") << QVariant(QStringLiteral("沃岚通；=[x]"));
        // The key itself ends in =, the character that separates key from value in the file.
        QTest::newRow("json text in base64url key")
            << QStringLiteral("vcom_mappings_WyJodHRwczovL2Nsb3VkIiwiYWRtaW4iXQ==")
            << QVariant(QStringLiteral("[{\"com\":\"COM5\",\"serial\":\"GW-1\"}]"));
        QTest::newRow("key with spaces and separators") << QStringLiteral("a b;c=d#e") << QVariant(QStringLiteral("v"));
        // This variant is valid although its string is null, so it differs from the invalid
        // variant that stands for a missing key.
        QTest::newRow("empty text") << QStringLiteral("vl_empty") << QVariant(QString());
        // The comma inside "b,2" must not be taken for a list separator: two items go in and two
        // must come out, not three.
        QTest::newRow("string list") << QStringLiteral("vl_seen_alerts")
                                     << QVariant(QStringList{QStringLiteral("a1"), QStringLiteral("b,2")});
    }

    void roundTrip()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        {
            // The inner scope destroys the first store before the folder is opened again below.
            auto store = createPlatformPreferencesStore(_dir->path());
            QVERIFY(!store->value(key).isValid());
            store->setValue(key, value);
            QCOMPARE(store->value(key), value);
        }
        auto reopened = createPlatformPreferencesStore(_dir->path());
        QCOMPARE(reopened->value(key), value);
    }

    // The ini file gives scalars back as text; the conversions callers use still hold.
    void scalarsConvertBack()
    {
        auto store = createPlatformPreferencesStore(_dir->path());
        store->setValue(QStringLiteral("vl_privacy_agreed"), true);
        store->setValue(QStringLiteral("vl_count"), 42);
        auto reopened = createPlatformPreferencesStore(_dir->path());
        // toBool() on text gives false just for an empty string, "0" or "false", so "true" read
        // from the file converts as expected.
        QCOMPARE(reopened->value(QStringLiteral("vl_privacy_agreed")).toBool(), true);
        QCOMPARE(reopened->value(QStringLiteral("vl_count")).toInt(), 42);
    }

    // Both stores stay open throughout, so each has to see the other's changes without being
    // created anew.
    void removeAndSeeOtherWriters()
    {
        auto first = createPlatformPreferencesStore(_dir->path());
        auto second = createPlatformPreferencesStore(_dir->path());
        first->setValue(QStringLiteral("a"), QStringLiteral("1"));
        first->setValue(QStringLiteral("b"), QStringLiteral("2"));
        QCOMPARE(second->value(QStringLiteral("a")), QVariant(QStringLiteral("1")));
        second->remove(QStringLiteral("a"));
        // Removing a key that was never stored must not throw.
        second->remove(QStringLiteral("never-set"));
        QVERIFY(!first->value(QStringLiteral("a")).isValid());
        QCOMPARE(first->value(QStringLiteral("b")), QVariant(QStringLiteral("2")));
    }

    void createsPrivateDirectory()
    {
        // Neither folder level exists yet, so setValue() has to create both.
        const QString dataDir = _dir->filePath(QStringLiteral("nested/velmora"));
        createPlatformPreferencesStore(dataDir)->setValue(QStringLiteral("k"), QStringLiteral("v"));
        QVERIFY(QFileInfo::exists(QDir(dataDir).filePath(QStringLiteral("preferences.ini"))));
        // On Unix, permissions() reports the current user's rights next to the owner's, so the
        // User bits are masked out. What remains must equal mode 0700, with nothing for group or
        // others.
        QCOMPARE(QFileInfo(dataDir).permissions() &
                     ~QFileDevice::Permissions(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    void unwritableLocationThrows()
    {
        // A plain file where a folder is needed stops folder creation even for root, which file
        // modes would not.
        const QString blocker = _dir->filePath(QStringLiteral("blocker"));
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // Creating the store happens outside the throw check, so the error is expected at the
        // first write and not here.
        auto store = createPlatformPreferencesStore(blocker + QStringLiteral("/velmora"));
        QVERIFY_THROWS_EXCEPTION(StoreError, store->setValue(QStringLiteral("k"), QStringLiteral("v")));

        // Once the cause is gone the same store works again.
        QVERIFY(QFile::remove(blocker));
        store->setValue(QStringLiteral("k"), QStringLiteral("v"));
        QCOMPARE(createPlatformPreferencesStore(blocker + QStringLiteral("/velmora"))->value(QStringLiteral("k")),
                 QVariant(QStringLiteral("v")));
    }

    // QSettings would write through a link to its target: a linked preferences file is refused.
    void linkedFileIsRefused()
    {
        const QString target = _dir->filePath(QStringLiteral("someone-elses-file"));
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("precious");
        file.close();
        // The link sits at the name the store uses for its own file, and reading the target back
        // below shows that the refused write left it intact.
        QVERIFY(QFile::link(target, _dir->filePath(QStringLiteral("preferences.ini"))));
        auto store = createPlatformPreferencesStore(_dir->path());
        QVERIFY_THROWS_EXCEPTION(StoreError, store->setValue(QStringLiteral("k"), QStringLiteral("v")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("precious"));
    }

    void unreadableFileThrows()
    {
        const QString path = _dir->filePath(QStringLiteral("preferences.ini"));
        // A folder takes the file's place, so it can't be read or written as an ini file under any
        // user.
        QVERIFY(QDir().mkpath(path));
        // iniFile() is given the path of the file itself, where createPlatformPreferencesStore()
        // takes the folder.
        auto store = QSettingsPreferencesStore::iniFile(path);
        QVERIFY_THROWS_EXCEPTION(StoreError, store->value(QStringLiteral("k")));
        QVERIFY_THROWS_EXCEPTION(StoreError, store->setValue(QStringLiteral("k"), QStringLiteral("v")));
    }

    void deniedFileThrows()
    {
        if (::geteuid() == 0)
            QSKIP("file modes do not bind root");
        // Written by hand: QSettings shares what it already read between instances of one process.
        QFile file(_dir->filePath(QStringLiteral("preferences.ini")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // QSettings treats keys under [General] as having no group, so this one is read back as
        // plain "k".
        file.write("[General]\nk=v\n");
        file.close();
        // With every permission gone, value() must throw; an invalid variant would look the same
        // as a key that was never set.
        QVERIFY(file.setPermissions(QFileDevice::Permissions()));
        auto store = createPlatformPreferencesStore(_dir->path());
        QVERIFY_THROWS_EXCEPTION(StoreError, store->value(QStringLiteral("k")));
        // Access returns while the store is still open, so an earlier failure must not stick to
        // it.
        QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QCOMPARE(store->value(QStringLiteral("k")), QVariant(QStringLiteral("v")));
    }

private:
    std::unique_ptr<QTemporaryDir> _dir;
};

QTEST_GUILESS_MAIN(PreferencesStoreTest)
#include "tst_preferences_store.moc"
