// The ZIP archives of the support bundle read back by the standard tool: every entry intact
// (deflated and stored ones, an empty one, a UTF-8 name), and names that could leave the folder
// refused.
#include "app/base/zip_writer.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

// Archives are built in memory with add() and finish(), written to a temporary file and judged by
// the external unzip program, so writer and reader share no code. The checksum and the refusal of
// bad names are tested directly on ZipWriter, without that program.
class TstZipWriter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void crc()
    {
        // The published check value of CRC-32 for these nine digits; a wrong polynomial, bit order
        // or final inversion would change it.
        QCOMPARE(ZipWriter::crc32("123456789"), 0xCBF43926u);
        QCOMPARE(ZipWriter::crc32({}), 0u);
    }

    void unzipReadsEveryEntry()
    {
        const QString unzip = QStandardPaths::findExecutable(u"unzip"_s);
        if (unzip.isEmpty())
            QSKIP("unzip is not installed");
        QByteArray noise(40000, Qt::Uninitialized);
        // The fixed seed gives the same 40000 bytes on every run, so a failure can be repeated.
        QRandomGenerator rng(7);
        for (char &c : noise)
            c = char(rng.bounded(256));
        const QList<std::pair<QString, QByteArray>> entries{
            {u"bundle/summary.json"_s, QByteArray(5000, 'x') + "{\"a\":1}"}, // deflated
            {u"bundle/noise.bin"_s, noise},                                  // stored: deflate gains nothing
            {u"bundle/empty.log"_s, {}},
            {u"bundle/诊断.txt"_s, "中文内容\n"},
        };
        ZipWriter zip;
        for (const auto &[name, bytes] : entries)
            zip.add(name, bytes, QDateTime(QDate(2026, 12, 30), QTime(10, 40, 14)));
        QTemporaryDir dir;
        const QString path = dir.filePath(u"b.zip"_s);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(zip.finish());
        // Closing flushes the buffered bytes; unzip opens the file by path and could otherwise
        // find it incomplete.
        f.close();

        QProcess test;
        // With -t unzip unpacks each entry without writing it and checks its CRC; exit code 0
        // means no error or warning.
        test.start(unzip, {u"-t"_s, path});
        QVERIFY(test.waitForFinished(30000));
        QVERIFY2(test.exitCode() == 0, test.readAllStandardOutput().constData());
        for (const auto &[name, bytes] : entries) {
            QProcess p;
            // With -p only the entry's bytes go to standard output, with no headings, so they can
            // be compared exactly, including the empty entry.
            p.start(unzip, {u"-p"_s, path, name});
            QVERIFY(p.waitForFinished(30000));
            QCOMPARE(p.exitCode(), 0);
            QCOMPARE(p.readAllStandardOutput(), bytes);
        }
        QProcess list;
        // The long zipinfo listing names each entry's method and permissions. The checks below
        // look for both methods and the owner-only mode anywhere in the listing, not for a
        // particular entry.
        list.start(unzip, {u"-Z"_s, u"-l"_s, path});
        QVERIFY(list.waitForFinished(30000));
        const QByteArray listing = list.readAllStandardOutput();
        QVERIFY2(listing.contains("defX") || listing.contains("defN") || listing.contains("def"), listing.constData());
        QVERIFY2(listing.contains("stor"), listing.constData());
        QVERIFY2(listing.contains("-rw-------"), listing.constData());
    }

    void refusesNamesLeavingTheFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << QString();
        QTest::newRow("absolute") << u"/etc/passwd"_s;
        // Climbs out although it starts inside: a goes down one level, the two .. go up two.
        QTest::newRow("parent") << u"a/../../b"_s;
        QTest::newRow("backslash") << u"a\\b"_s;
    }

    void refusesNamesLeavingTheFolder()
    {
        QFETCH(QString, name);
        ZipWriter zip;
        // The refusal has to come from add() itself, and an exception of another type fails the
        // test too.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, zip.add(name, "x", QDateTime::currentDateTime()));
    }
};

QTEST_GUILESS_MAIN(TstZipWriter)
#include "tst_zip_writer.moc"
