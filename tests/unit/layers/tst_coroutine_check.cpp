// The coroutine-shape check: the tree passes it, and a planted shape of each kind it rejects is
// reported with its file and line while the allowed forms pass.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct CheckRun {
    int exitCode = -1;
    QString output;
};

// The check reads the given files or folders (absolute paths), or the tree when there are none.
CheckRun runCheck(const QStringList &paths)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(VELMORA_SOURCE_DIR "/scripts/check-coroutines"), paths);
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

bool writeFile(const QString &path, const QByteArray &content)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

} // namespace

class CoroutineCheckTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void treePasses();
    void planted_data();
    void planted();
};

void CoroutineCheckTest::treePasses()
{
    const CheckRun run = runCheck({});
    QVERIFY2(run.exitCode == 0, qPrintable(run.output));
}

void CoroutineCheckTest::planted_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("code");
    QTest::addColumn<QString>("complaint"); // empty: the code is allowed

    QTest::newRow("a test waits with QCoro::waitFor")
        << "tests/gui/tst_x.cpp" << QByteArray("void f()\n{\n    const auto x = QCoro::waitFor(api.me());\n}\n")
        << "tests/gui/tst_x.cpp:3: QCoro::waitFor in a test";
    QTest::newRow("test support waits with QCoro::waitFor")
        << "tests/support/helper.h" << QByteArray("inline void f() { QCoro::waitFor(g()); }\n")
        << "tests/support/helper.h:1: QCoro::waitFor in a test";
    QTest::newRow("a test waits with AWAIT_TASK")
        << "tests/gui/tst_y.cpp" << QByteArray("void f()\n{\n    const auto x = AWAIT_TASK(api.me());\n}\n")
        << QString();
    QTest::newRow("a test names QCoro::waitFor in a comment")
        << "tests/gui/tst_z.cpp" << QByteArray("// QCoro::waitFor never returns from a task that throws.\n")
        << QString();
    QTest::newRow("logic waits with QCoro::waitFor")
        << "app/base/b.cpp" << QByteArray("void f() { QCoro::waitFor(g()); }\n")
        << "app/base/b.cpp:1: QCoro::waitFor outside a front end";
}

void CoroutineCheckTest::planted()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, code);
    QFETCH(QString, complaint);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QVERIFY(writeFile(root.filePath(file), code));
    const CheckRun run = runCheck({root.path()});
    if (complaint.isEmpty()) {
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        return;
    }
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.output.contains(complaint), qPrintable(run.output));
}

QTEST_GUILESS_MAIN(CoroutineCheckTest)
#include "tst_coroutine_check.moc"
