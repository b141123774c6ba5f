// Start at login on Linux: the XDG autostart entry written and removed under a configuration
// folder of the test's own, and the Exec line that runs the program with its argument whatever
// its path holds.
#include "app/base/login_start.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

// The tests share one configuration folder, and cleanup() clears its autostart part after each of
// them, so none depends on what an earlier one left there.
class TstLoginStart : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_config;
    QString entry() const { return m_config.filePath(u"autostart/velmora.desktop"_s); }

    // Gives an empty string when the entry can't be opened, so a missing file shows up as a failed
    // text check in the caller.
    QString entryText() const
    {
        QFile f(entry());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_config.isValid());
        // Must be set before a test creates a login start. The comparison below proves that Qt
        // resolves the configuration folder to the temporary one; if it fails, Qt Test runs none
        // of the tests, so the user's real autostart folder stays untouched.
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation), m_config.path());
    }

    // Runs after failed tests too. removeRecursively() deletes a link itself without following it,
    // and a folder that doesn't exist counts as success.
    void cleanup() { QDir(m_config.filePath(u"autostart"_s)).removeRecursively(); }

    void offUntilTurnedOn()
    {
        const auto start = createPlatformLoginStart(u"/usr/bin/velmora"_s);
        QVERIFY(!start->isEnabled());
        QVERIFY(!QFile::exists(entry()));
        // Turning off what is off changes nothing.
        QVERIFY(start->setEnabled(false));
        QVERIFY(!QFile::exists(entry()));
    }

    void writtenAndRemoved()
    {
        const auto start = createPlatformLoginStart(u"/usr/bin/velmora"_s);
        QVERIFY(start->setEnabled(true));
        QVERIFY(start->isEnabled());
        const QString text = entryText();
        QVERIFY2(text.startsWith(u"[Desktop Entry]\n"_s), qPrintable(text));
        // The newlines on both sides make this match a whole line, so extra text before the key or
        // after the value would fail.
        QVERIFY2(text.contains(u"\nType=Application\n"_s), qPrintable(text));
        QVERIFY2(text.contains(u"\nExec=/usr/bin/velmora --autostart\n"_s), qPrintable(text));
        QCOMPARE(QFile(entry()).permissions() & QFileDevice::WriteOther, QFileDevice::Permissions());
        // A second turn on rewrites the same entry.
        QVERIFY(start->setEnabled(true));
        QCOMPARE(entryText(), text);
        QVERIFY(start->setEnabled(false));
        QVERIFY(!start->isEnabled());
        QVERIFY(!QFile::exists(entry()));
    }

    // An entry the desktop's settings turned off counts as off.
    void turnedOffByTheDesktop()
    {
        const auto start = createPlatformLoginStart(u"/usr/bin/velmora"_s);
        QVERIFY(start->setEnabled(true));
        QFile f(entry());
        QVERIFY(f.open(QIODevice::Append));
        // The appended line joins whichever group ends the file, so this relies on the entry
        // ending with a newline inside [Desktop Entry].
        f.write("Hidden=true\n");
        f.close();
        QVERIFY(!start->isEnabled());
        // Turning on again has to drop the Hidden line, or isEnabled() would stay false.
        QVERIFY(start->setEnabled(true));
        QVERIFY(start->isEnabled());
    }

    // A link planted at the entry's name is replaced, its target left as it was.
    void linkReplacedNotFollowed()
    {
        // No store call has made the folder yet, and the link below can't be created without it.
        QVERIFY(QDir().mkpath(m_config.filePath(u"autostart"_s)));
        const QString target = m_config.filePath(u"elsewhere.txt"_s);
        QFile t(target);
        QVERIFY(t.open(QIODevice::WriteOnly));
        t.write("keep");
        t.close();
        QVERIFY(QFile::link(target, entry()));
        const auto start = createPlatformLoginStart(u"/usr/bin/velmora"_s);
        QVERIFY(start->setEnabled(true));
        QVERIFY(!QFileInfo(entry()).isSymLink());
        QVERIFY(QFile(target).open(QIODevice::ReadOnly));
        QFile kept(target);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("keep"));
    }

    // Quoting and escaping are two layers. Inside quotes a dollar sign gets a backslash, and the
    // file's string rules then double that backslash, so $ ends up as \\$ in the entry, spelled
    // with four backslashes in the C++ literal.
    void execLine_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << u"/usr/bin/velmora"_s << u"/usr/bin/velmora --autostart"_s;
        QTest::newRow("a space") << u"/opt/My Apps/velmora"_s << u"\"/opt/My Apps/velmora\" --autostart"_s;
        // A single % would start a field code in an Exec line, so it is doubled; that alone
        // doesn't call for quotes.
        QTest::newRow("a percent sign") << u"/opt/100%/velmora"_s << u"/opt/100%%/velmora --autostart"_s;
        QTest::newRow("a dollar sign and a quote")
            << u"/opt/$HOME\"x/velmora"_s << u"\"/opt/\\\\$HOME\\\\\"x/velmora\" --autostart"_s;
        // One backslash becomes two by quoting and four by the string rules, which the literal
        // writes as eight.
        QTest::newRow("a backslash") << u"/opt/a\\b/velmora"_s << u"\"/opt/a\\\\\\\\b/velmora\" --autostart"_s;
        // The semicolon stays bare inside the quotes, while each backtick is escaped like the
        // dollar sign.
        QTest::newRow("a backtick and a semicolon")
            << u"/opt/`id`;x/velmora"_s << u"\"/opt/\\\\`id\\\\`;x/velmora\" --autostart"_s;
    }

    void execLine()
    {
        QFETCH(QString, program);
        QFETCH(QString, exec);
        QCOMPARE(desktopEntryExec(program, {QString::fromLatin1(LoginStart::kArgument)}), exec);
    }
};

QTEST_GUILESS_MAIN(TstLoginStart)
#include "tst_login_start.moc"
