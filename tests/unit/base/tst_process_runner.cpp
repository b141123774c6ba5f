/*
 * Runs real child processes through the asynchronous SystemProcessRunner and the synchronous
 * runProcessBlocking, and holds both against one shared table of expected outcomes. Each row
 * becomes a request of program, arguments, input and deadline, and the ProcessResult that comes
 * back is compared field by field. The asynchronous runs go through capture, whose finished flag
 * is polled with a time limit. Two further tests check that a timed-out child is gone from the
 * system and that the fake runner picks its answers by program and arguments.
 */
#include "app/base/process_runner.h"
#include "tests/support/fake_process_runner.h"
#include "tests/support/task_capture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

using namespace std::chrono_literals;

// QTest keeps column values by metatype, so the enum is declared as one for the end column.
Q_DECLARE_METATYPE(ProcessResult::End)

class ProcessRunnerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void runs_data();
    void runs();
    // Shares the table of runs(), so a row added there is checked against both ways of running.
    void blockingRunAgrees_data() { runs_data(); }
    void blockingRunAgrees();
    void timedOutRunKillsTheProcess();
    void fakeAnswersByProgramAndArguments();
};

void ProcessRunnerTest::runs_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("deadlineMs");
    QTest::addColumn<ProcessResult::End>("end");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");

    const QString sh = QStringLiteral("sh");
    const QString c = QStringLiteral("-c");
    QTest::newRow("output on both channels")
        << sh << QStringList{c, QStringLiteral("printf out; printf err >&2")} << QByteArray() << 10000
        << ProcessResult::End::exited << 0 << QByteArray("out") << QByteArray("err");
    // A non-zero status is still a normal end: the result is exited with 3, the error text is
    // kept, and ok() is what turns false.
    QTest::newRow("exit status kept") << sh << QStringList{c, QStringLiteral("echo no >&2; exit 3")} << QByteArray()
                                      << 10000 << ProcessResult::End::exited << 3 << QByteArray() << QByteArray("no\n");
    // cat ends at the end of its input, so a runner that wrote the bytes but left the channel open
    // would run into the deadline instead.
    QTest::newRow("input fed and closed")
        << QStringLiteral("cat") << QStringList{} << QByteArray("key material\n") << 10000 << ProcessResult::End::exited
        << 0 << QByteArray("key material\n") << QByteArray();
    // An argument list, never a shell line: the semicolon reaches the program as text.
    QTest::newRow("arguments not interpreted")
        << QStringLiteral("printf")
        << QStringList{QStringLiteral("%s|"), QStringLiteral("a; rm -rf x"), QStringLiteral("$HOME")} << QByteArray()
        << 10000 << ProcessResult::End::exited << 0 << QByteArray("a; rm -rf x|$HOME|") << QByteArray();
    QTest::newRow("missing program") << QStringLiteral("velmora-no-such-program") << QStringList{} << QByteArray()
                                     << 10000 << ProcessResult::End::failedToStart << -1 << QByteArray()
                                     << QByteArray();
    // $$ is the shell's own pid, so the shell dies by a signal and has no exit status to report,
    // hence the -1.
    QTest::newRow("crash") << sh << QStringList{c, QStringLiteral("kill -9 $$")} << QByteArray() << 10000
                           << ProcessResult::End::crashed << -1 << QByteArray() << QByteArray();
    // exec puts sleep in the shell's place, so killing the one child leaves no grandchild holding
    // the output pipe. What was printed before the 200 ms ran out must still be delivered.
    QTest::newRow("deadline") << sh << QStringList{c, QStringLiteral("printf started; exec sleep 30")} << QByteArray()
                              << 200 << ProcessResult::End::timedOut << -1 << QByteArray("started") << QByteArray();
}

void ProcessRunnerTest::runs()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(int, deadlineMs);
    QFETCH(ProcessResult::End, end);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);

    SystemProcessRunner runner;
    auto result = capture(runner.run({program, arguments, input, std::chrono::milliseconds(deadlineMs)}));
    QTRY_VERIFY_WITH_TIMEOUT(result->finished, 20000);
    // A process that cannot start or runs out of time is an ordinary value here, not an error of
    // the awaited call.
    QVERIFY(!result->error);
    const ProcessResult &ran = *result->value;
    QCOMPARE(ran.end, end);
    QCOMPARE(ran.exitCode, exitCode);
    QCOMPARE(ran.out, out);
    QCOMPARE(ran.err, err);
    QCOMPARE(ran.ok(), end == ProcessResult::End::exited && exitCode == 0);
    if (end == ProcessResult::End::failedToStart)
        QVERIFY(!ran.error.isEmpty());
}

void ProcessRunnerTest::blockingRunAgrees()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(int, deadlineMs);
    QFETCH(ProcessResult::End, end);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);

    const ProcessResult ran = runProcessBlocking({program, arguments, input, std::chrono::milliseconds(deadlineMs)});
    QCOMPARE(ran.end, end);
    QCOMPARE(ran.exitCode, exitCode);
    QCOMPARE(ran.out, out);
    QCOMPARE(ran.err, err);
}

void ProcessRunnerTest::timedOutRunKillsTheProcess()
{
    // The child writes its pid and then sleeps; after the deadline it must be gone, and its late
    // end reaches no awaiter that has already given up.
    const QString pidFile =
        QDir::temp().filePath(QStringLiteral("velmora-runner-%1.pid").arg(QCoreApplication::applicationPid()));
    SystemProcessRunner runner;
    // The argument after the script becomes $0, so the path reaches the shell without being pasted
    // into the script. exec keeps the pid, so the number written is also that of the sleep.
    auto result =
        capture(runner.run({QStringLiteral("sh"),
                            {QStringLiteral("-c"), QStringLiteral("echo $$ > \"$0\"; exec sleep 30"), pidFile},
                            {},
                            300ms}));
    QTRY_VERIFY_WITH_TIMEOUT(result->finished, 10000);
    QCOMPARE(result->value->end, ProcessResult::End::timedOut);
    QFile file(pidFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray pid = file.readAll().trimmed();
    file.close();
    // Removed before the remaining checks, because a failing check returns at once and would leave
    // the file behind.
    QFile::remove(pidFile);
    QVERIFY(!pid.isEmpty());
    // A killed child keeps its /proc entry until its parent has reaped it, so this demands both
    // the kill and the reaping.
    QVERIFY2(!QFile::exists(QStringLiteral("/proc/") + QString::fromLatin1(pid)),
             "the timed-out process is still running");
}

void ProcessRunnerTest::fakeAnswersByProgramAndArguments()
{
    FakeProcessRunner fake;
    fake.answer(QStringLiteral("wg"), {QStringLiteral("show")}, FakeProcessRunner::exited(0, "wg0\n"));
    // The empty argument list does not stand for a call without arguments: the request with "link"
    // below still gets this answer.
    fake.answer(QStringLiteral("ip"), {}, FakeProcessRunner::exited(2, {}, "RTNETLINK answers: File exists\n"));

    auto show = capture(fake.run({QStringLiteral("wg"), {QStringLiteral("show")}}));
    auto other = capture(fake.run({QStringLiteral("wg"), {QStringLiteral("showconf")}}));
    auto ip = capture(fake.run({QStringLiteral("ip"), {QStringLiteral("link")}}));
    QVERIFY(show->finished && other->finished && ip->finished);
    QCOMPARE(show->value->out, QByteArray("wg0\n"));
    QCOMPARE(other->value->end, ProcessResult::End::failedToStart);
    QCOMPARE(ip->value->exitCode, 2);
    // The request without a prepared answer is recorded too, in the order of the calls.
    QCOMPARE(fake.requests.size(), 3);
    QCOMPARE(fake.requests.at(1).arguments, QStringList{QStringLiteral("showconf")});
}

QTEST_GUILESS_MAIN(ProcessRunnerTest)
#include "tst_process_runner.moc"
