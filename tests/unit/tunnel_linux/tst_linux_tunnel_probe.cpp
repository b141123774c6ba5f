#include "app/tunnel/tunnel_probe_linux.h"
#include "tests/support/netns_await.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "shared/tunneld_protocol.h"
#include "tunneld/tunnel_state_linux.h"
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

class LinuxTunnelProbeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The text has the form printed by wg show for latest-handshakes: one line for each peer with
    // the key, a tab and Unix seconds.
    void parsesLatestHandshakes_data()
    {
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<qint64>("epoch"); // 0: none
        const QByteArray a = "xTIBA5rboUvnH4htodjb6e697QjLERt1NAB4mZqp8Dg=";
        const QByteArray b = "8LXm+aHg0p4xihevieUJj76MY0AruPQjfFra8dZWX24=";
        QTest::newRow("one peer") << a + "\t1798597311\n" << qint64(1798597311);
        QTest::newRow("newest of two") << a + "\t1700000000\n" + b + "\t1700000500\n" << qint64(1700000500);
        // wg prints 0 for a peer that has had no handshake, so this is no result rather than the
        // year 1970.
        QTest::newRow("never") << a + "\t0\n" << qint64(0);
        QTest::newRow("all peers never") << a + "\t0\n" + b + "\t0\n" << qint64(0);
        QTest::newRow("no peers") << QByteArray() << qint64(0);
        QTest::newRow("garbage") << QByteArray("Unable to access interface: No such device\n") << qint64(0);
        QTest::newRow("not a number") << a + "\tsoon\n" << qint64(0);
        // A line that is not usable is skipped without ending the parse, so the peer after it
        // still counts.
        QTest::newRow("negative ignored") << a + "\t-5\n" + b + "\t1600000000\n" << qint64(1600000000);
        QTest::newRow("crlf and spaces") << a + "\t 1650000000 \r\n" << qint64(1650000000);
    }

    void parsesLatestHandshakes()
    {
        QFETCH(QByteArray, output);
        QFETCH(qint64, epoch);
        const auto t = LinuxTunnelProbe::parseLatestHandshakes(output);
        if (epoch == 0) {
            QVERIFY(!t);
        } else {
            QVERIFY(t);
            QCOMPARE(t->toSecsSinceEpoch(), epoch);
            QCOMPARE(t->timeSpec(), Qt::UTC);
        }
    }

    void sweepsOnlyMatchingNamesWithoutFollowingLinks()
    {
        // The second directory holds the target of a link and lies outside the one being swept.
        QTemporaryDir dir, outside;
        // A failed QVERIFY in here leaves only the lambda. The test is marked as failed but goes
        // on with the next file.
        const auto touch = [](const QString &path) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
        };
        // The first three names match the pattern. The others miss it by one detail each: five
        // digits, a wrong extension, letters that are not hex, a character in front.
        for (const char *name :
             {"WG_1A.TMP", "wg_ff.tmp.conf", "wg_0.tmp", "wg_12345.tmp", "wg_1.txt", "wg_zz.tmp", "xwg_1.tmp"})
            touch(dir.filePath(QString::fromLatin1(name)));
        const QString target = outside.filePath(QStringLiteral("wg_ab.tmp"));
        touch(target);
        // The link's own name matches, so the link has to go while the file it points to stays.
        QVERIFY(QFile::link(target, dir.filePath(QStringLiteral("wg_ab.tmp"))));
        // A folder with a matching name is not a file and has to survive.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("wg_cd.tmp")));
        const QString foreign = dir.filePath(QStringLiteral("wg_ee.tmp"));
        touch(foreign);
        // Only root can give a file away. For other users the test removes the file again, so that
        // it does not appear in the listing.
        const bool chowned = ::geteuid() == 0 && ::chown(foreign.toLocal8Bit().constData(), 65534, 65534) == 0;
        if (!chowned)
            QFile::remove(foreign);

        LinuxTunnelProbe::sweepDirectory(dir.path(), QString::fromLatin1(LinuxTunnelProbe::kTempConfigPattern));

        // QDir::System adds broken links to the listing. Had the sweep deleted the target and left
        // the link, wg_ab.tmp would show up here.
        QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
        left.sort();
        QStringList expected{QStringLiteral("wg_1.txt"), QStringLiteral("wg_12345.tmp"), QStringLiteral("wg_cd.tmp"),
                             QStringLiteral("wg_zz.tmp"), QStringLiteral("xwg_1.tmp")};
        if (chowned)
            expected << QStringLiteral("wg_ee.tmp"); // another user's file stays
        // The name added for root belongs before xwg_1.tmp, and the lists are compared in order.
        expected.sort();
        QCOMPARE(left, expected);
        QVERIFY2(QFile::exists(target), "the link's target was deleted");
    }

    void stateFileRoundTripIsPrivate()
    {
        QTemporaryDir dir;
        const QString file = LinuxTunnelState::stateFile(dir.path(), QStringLiteral("VelmoraTunnel"));
        LinuxTunnelState s;
        s.pid = ::getpid();
        s.stage = QStringLiteral("connected");
        s.interfaceName = QStringLiteral("VelmoraTunnel");
        s.ownerUid = 61234;
        // Too large for 32 bits, so a narrowing on the way to the file or back would change it.
        s.upSinceMs = 1798597311123;
        s.created.append(QJsonObject{{QStringLiteral("kind"), QStringLiteral("link")},
                                     {QStringLiteral("dev"), QStringLiteral("VelmoraTunnel")}});
        QVERIFY(s.write(file));
        struct stat st {};
        QCOMPARE(::stat(file.toLocal8Bit().constData(), &st), 0);
        // The mask drops the file type. 0600 means that nobody but the owner can read or write the
        // state.
        QCOMPARE(st.st_mode & 0777, 0600u);
        const auto back = LinuxTunnelState::read(file);
        QVERIFY(back);
        QCOMPARE(back->pid, s.pid);
        QCOMPARE(back->stage, s.stage);
        QCOMPARE(back->ownerUid, s.ownerUid);
        QCOMPARE(back->upSinceMs, s.upSinceMs);
        QCOMPARE(back->created, s.created);

        QFile broken(file);
        QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write("{not json");
        // Closing flushes the text to disk, so that read() meets the broken content and not an
        // empty file.
        broken.close();
        QVERIFY(!LinuxTunnelState::read(file));
        // A missing file gives the same empty result as an unreadable one, not an exception.
        QVERIFY(!LinuxTunnelState::read(dir.filePath(QStringLiteral("absent.json"))));
    }

    void processAliveChecksTheProgram()
    {
        // An empty name accepts whichever program has the pid.
        QVERIFY(LinuxTunnelState::processAlive(::getpid(), QString()));
        // The kernel keeps 15 characters of a process name, so the expected name is cut to the
        // same length: tst_linux_tunne.
        QVERIFY(LinuxTunnelState::processAlive(::getpid(), QStringLiteral("tst_linux_tunnel_probe").left(15)));
        QVERIFY(!LinuxTunnelState::processAlive(::getpid(), QStringLiteral("velmora-tunneld")));
        // kill() takes 0 and -1 as groups of processes and not as a single one, so passed on
        // unchecked they could look alive.
        QVERIFY(!LinuxTunnelState::processAlive(0));
        QVERIFY(!LinuxTunnelState::processAlive(-1));
        // 2147483632 is far above the highest pid Linux hands out, 4194304, so no process can have
        // it.
        QVERIFY(!LinuxTunnelState::processAlive(0x7ffffff0));
    }

    void interfaceNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("tunnel") << QStringLiteral("VelmoraTunnel") << true;
        // Linux allows 16 bytes for an interface name including the closing zero, which leaves 15
        // characters.
        QTest::newRow("16 characters") << QStringLiteral("VelmoraTunnel123") << false;
        // The name also goes into stateFile(), so a slash or ".." could lead out of the state
        // folder.
        QTest::newRow("path") << QStringLiteral("../etc") << false;
        QTest::newRow("dot dot") << QStringLiteral("..") << false;
        QTest::newRow("space") << QStringLiteral("a b") << false;
        QTest::newRow("empty") << QString() << false;
    }

    void interfaceNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QCOMPARE(TunneldProtocol::validInterfaceName(name), valid);
    }

    // A pid can be reused, so a recorded process is recognised by pid, name and start time
    // together.
    void recordedProcessMatchesOnlyWithItsStartTime()
    {
        const quint64 start = LinuxTunnelState::processStartTime(::getpid());
        QVERIFY(start > 0);
        const QString me = QStringLiteral("tst_linux_tunnel_probe").left(15);
        QVERIFY(LinuxTunnelState::processMatches(::getpid(), me, start));
        // A pid now used by another program, or by a later process of the same name, is not it.
        QVERIFY(!LinuxTunnelState::processMatches(::getpid(), QStringLiteral("wireguard-go"), start));
        // One tick later stands for another process that got the same pid and name.
        QVERIFY(!LinuxTunnelState::processMatches(::getpid(), me, start + 1));
        // 0 is what processStartTime() returns for an absent process, so it must not match a
        // living one.
        QVERIFY(!LinuxTunnelState::processMatches(::getpid(), me, 0));
        QVERIFY(!LinuxTunnelState::processMatches(0x7ffffff0, me, start));
        QCOMPARE(LinuxTunnelState::processStartTime(0x7ffffff0), quint64(0));
    }

    // make selects how the folder is prepared. The numbers in modeAfter are octal, and for refused
    // folders they equal the mode set before, which proves that ensureDir() did not repair them.
    void stateFolderIsCheckedNotChanged_data()
    {
        QTest::addColumn<QString>("make");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("modeAfter"); // 0: not looked at
        QTest::newRow("missing: made 0700") << QStringLiteral("missing") << true << 0700;
        QTest::newRow("ours, 0700") << QStringLiteral("0700") << true << 0700;
        QTest::newRow("ours, 0755") << QStringLiteral("0755") << false << 0755;
        QTest::newRow("shared sticky folder") << QStringLiteral("1777") << false << 01777;
        QTest::newRow("a symlink to a folder") << QStringLiteral("symlink") << false << 0;
        QTest::newRow("a file") << QStringLiteral("file") << false << 0;
        QTest::newRow("under a folder others can write") << QStringLiteral("open-parent") << false << 0;
    }

    void stateFolderIsCheckedNotChanged()
    {
        QFETCH(QString, make);
        QFETCH(bool, accepted);
        QFETCH(int, modeAfter);
        QTemporaryDir root;
        QString dir = root.filePath(QStringLiteral("state"));
        const QByteArray path = dir.toLocal8Bit();
        // The mode is set separately because mkdir() is subject to the umask. Base 8 turns the
        // text "1777" into 01777. "missing" matches none of these branches, so nothing exists at
        // dir.
        if (make == QLatin1String("0700") || make == QLatin1String("0755") || make == QLatin1String("1777")) {
            QVERIFY(QDir().mkdir(dir));
            QCOMPARE(::chmod(path.constData(), make.toUInt(nullptr, 8)), 0);
        } else if (make == QLatin1String("symlink")) {
            // The target would be accepted on its own with 0700, so a refusal can only be due to
            // the link.
            const QString target = root.filePath(QStringLiteral("target"));
            QVERIFY(QDir().mkdir(target));
            QCOMPARE(::chmod(target.toLocal8Bit().constData(), 0700), 0);
            QVERIFY(QFile::link(target, dir));
        } else if (make == QLatin1String("file")) {
            QFile f(dir);
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else if (make == QLatin1String("open-parent")) {
            // Anyone able to write to the parent could replace the folder later, so its own mode
            // would protect nothing.
            const QString open = root.filePath(QStringLiteral("open"));
            QVERIFY(QDir().mkdir(open));
            QCOMPARE(::chmod(open.toLocal8Bit().constData(), 0777), 0);
            dir = open + QStringLiteral("/state");
        }
        bool ok = true;
        try {
            LinuxTunnelState::ensureDir(dir);
        } catch (const std::runtime_error &) {
            ok = false;
        }
        QCOMPARE(ok, accepted);
        if (modeAfter) {
            struct stat st {};
            // lstat() looks at the entry itself and not at a link's target. The mask 07777 keeps
            // the sticky bit, which 0777 would hide.
            QCOMPARE(::lstat(dir.toLocal8Bit().constData(), &st), 0);
            QCOMPARE(int(st.st_mode & 07777), modeAfter);
        }
        // The refusal has to come before anything is created, so no folder may be left behind.
        if (make == QLatin1String("open-parent"))
            QVERIFY(!QFileInfo::exists(dir));
    }
};

QTEST_GUILESS_MAIN(LinuxTunnelProbeTest)
#include "tst_linux_tunnel_probe.moc"
