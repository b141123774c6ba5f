/*
 * Checks the helpers that let coroutines wait for signals, for work on other threads and for
 * one-shot results, along with detached tasks and the Outcome type. Small coroutines wrap the
 * helpers, and capture() runs each one and stores its end in a shared result that the test
 * inspects. Signal and thread waits finish through the event loop, so those tests poll with
 * QTRY_VERIFY. The one-shot tests instead move a fake clock by hand and need no real time.
 */
#include "app/base/detach.h"
#include "app/base/off_thread.h"
#include "app/base/one_shot.h"
#include "app/base/outcome.h"
#include "app/base/signal_wait.h"
#include "tests/support/fake_clock.h"
#include "tests/support/task_capture.h"

#include <QCoreApplication>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <stdexcept>

using namespace std::chrono_literals;

namespace {

class Emitter : public QObject {
    Q_OBJECT
public:
    void fire() { Q_EMIT fired(); }
Q_SIGNALS:
    void fired();
};

// The three ways a signal wait can end; each row of signalWaitEnds brings one about.
enum class Action { fire, expire, destroy };

QCoro::Task<WaitEnd> awaitFired(Emitter *emitter, std::chrono::milliseconds deadline)
{
    auto waiting = waitForSignal(emitter, &Emitter::fired, deadline);
    const WaitEnd end = co_await std::move(waiting);
    co_return end;
}

// Waits for the signal and records, at the moment the coroutine resumes, whether the sender's
// emission was still on the stack.
QCoro::Task<WaitEnd> awaitOutsideEmission(Emitter *emitter, const bool *emitting, bool *resumedInside)
{
    auto waiting = waitForSignal(emitter, &Emitter::fired, 5s);
    const WaitEnd end = co_await std::move(waiting);
    *resumedInside = *emitting;
    co_return end;
}

// Reports two threads: the one that ran the work, through the pointer, and the one the coroutine
// resumed on, as its result. The pointed-to variable must live until the task has finished.
QCoro::Task<Qt::HANDLE> threadOfContinuation(Qt::HANDLE *workerThread)
{
    auto running = runOffThread([workerThread] { *workerThread = QThread::currentThreadId(); });
    co_await std::move(running);
    co_return QThread::currentThreadId();
}

QCoro::Task<int> failingOffThread()
{
    // The return type has to be spelled out: a lambda that only throws would be deduced as void,
    // and there would be no int to await.
    auto running = runOffThread([]() -> int { throw std::runtime_error("service manager refused"); });
    const int value = co_await std::move(running);
    co_return value;
}

QCoro::Task<QString> squareOffThread(int n)
{
    auto running = runOffThread([n] { return QString::number(n * n); });
    QString text = co_await std::move(running);
    co_return text;
}

// The co_return makes this a coroutine, so the exception is kept in the task and doesn't leave the
// call itself. It never suspends, so the failure is already there when detach() receives the task.
QCoro::Task<> failing(bool fail)
{
    if (fail)
        throw std::runtime_error("lost in the background");
    co_return;
}

// finished carries an exit code and status, but the wait reports only how it ended; the caller
// asks the process for the rest.
QCoro::Task<WaitEnd> awaitFinished(QProcess *process, std::chrono::milliseconds deadline)
{
    auto finished = waitForSignal(process, &QProcess::finished, deadline);
    const WaitEnd end = co_await std::move(finished);
    co_return end;
}

} // namespace

class AsyncWaitsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void signalWaitEnds_data();
    void signalWaitEnds();
    void signalWaitResumesOutsideTheEmission();
    void emissionAfterTimeoutReachesNobody();
    void processFinishingAfterTheWaitTimedOut();
    void offThreadResumesOnTheAwaitingThread();
    void offThreadRethrowsOnTheAwaitingThread();
    void offThreadCallsRunSideBySide();
    void oneShotEnds_data();
    void oneShotEnds();
    void detachLogsAFailure();
    void outcomeCarriesValueOrFailure();
};

void AsyncWaitsTest::signalWaitEnds_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<WaitEnd>("expected");
    QTest::newRow("emitted") << Action::fire << WaitEnd::signalled;
    QTest::newRow("deadline") << Action::expire << WaitEnd::timedOut;
    QTest::newRow("sender destroyed") << Action::destroy << WaitEnd::senderGone;
}

void AsyncWaitsTest::signalWaitEnds()
{
    QFETCH(Action, action);
    QFETCH(WaitEnd, expected);
    // On the heap because one row deletes it in mid-wait. The QPointer turns null at that moment,
    // so the delete at the end does nothing for that row and frees the emitter for the others.
    auto *emitter = new Emitter;
    QPointer<Emitter> guard(emitter);
    // Only the deadline row gets a short limit. With 5 s the other rows can't time out before
    // their own event comes.
    auto result = capture(awaitFired(emitter, action == Action::expire ? 20ms : 5s));
    // Nothing has happened yet, so the coroutine must still be suspended here.
    QVERIFY(!result->finished);
    if (action == Action::fire)
        emitter->fire();
    else if (action == Action::destroy)
        delete emitter;
    QTRY_VERIFY(result->finished);
    QCOMPARE(*result->value, expected);
    delete guard.data();
}

void AsyncWaitsTest::signalWaitResumesOutsideTheEmission()
{
    Emitter emitter;
    bool emitting = false;
    // Starts as true, so the last check passes only if the coroutine really ran and wrote false.
    bool resumedInside = true;
    auto result = capture(awaitOutsideEmission(&emitter, &emitting, &resumedInside));
    emitting = true;
    emitter.fire();
    emitting = false;
    // The emission is over but the coroutine hasn't resumed: it continues from the event loop,
    // which QTRY_VERIFY runs next. Resuming inside the emission would let the coroutine destroy
    // the sender while it is still emitting.
    QVERIFY(!result->finished);
    QTRY_VERIFY(result->finished);
    QCOMPARE(*result->value, WaitEnd::signalled);
    QVERIFY(!resumedInside);
}

void AsyncWaitsTest::emissionAfterTimeoutReachesNobody()
{
    // The wait times out and ends; an emission queued afterwards must not reach its freed state.
    Emitter emitter;
    auto result = capture(awaitFired(&emitter, 1ms));
    QTRY_VERIFY(result->finished);
    QCOMPARE(*result->value, WaitEnd::timedOut);
    emitter.fire();
    // Delivers whatever the late emission may have queued, so that a stale connection would show
    // itself here.
    QCoreApplication::processEvents();
    // A new wait on the same sender must work as usual; the earlier timeout leaves nothing behind
    // on it.
    auto again = capture(awaitFired(&emitter, 5s));
    emitter.fire();
    QTRY_VERIFY(again->finished);
    QCOMPARE(*again->value, WaitEnd::signalled);
}

void AsyncWaitsTest::processFinishingAfterTheWaitTimedOut()
{
    QProcess process;
    // The process runs for about 300 ms against a wait of 10 ms, so the wait ends long before the
    // process does.
    process.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("sleep 0.3")});
    QVERIFY(process.waitForStarted());
    auto result = capture(awaitFinished(&process, 10ms));
    QTRY_VERIFY(result->finished);
    QCOMPARE(*result->value, WaitEnd::timedOut);
    // The spy is a second listener, independent of the ended wait. It tells when the process
    // really finishes, and the events then processed include any late call to the old wait.
    QSignalSpy finished(&process, &QProcess::finished);
    QVERIFY(finished.wait(5000));
    QCoreApplication::processEvents();
    QCOMPARE(process.exitCode(), 0);
}

void AsyncWaitsTest::offThreadResumesOnTheAwaitingThread()
{
    Qt::HANDLE worker = nullptr;
    auto result = capture(threadOfContinuation(&worker));
    QTRY_VERIFY(result->finished);
    QVERIFY(!result->error);
    QVERIFY(worker != nullptr);
    QVERIFY(worker != QThread::currentThreadId());
    // Work and continuation are on different threads: the worker's id differs from this one, while
    // the coroutine went on here.
    QCOMPARE(*result->value, QThread::currentThreadId());
}

void AsyncWaitsTest::offThreadRethrowsOnTheAwaitingThread()
{
    auto result = capture(failingOffThread());
    QTRY_VERIFY(result->finished);
    QCOMPARE(errorText(result->error), QStringLiteral("service manager refused"));
}

void AsyncWaitsTest::offThreadCallsRunSideBySide()
{
    // Values made on the workers are read on this thread: the thread sanitizer run checks the hand-over.
    QList<std::shared_ptr<TaskOutcome<QString>>> results;
    // All sixteen calls are started before the first result is awaited. They may finish in any
    // order, since each result keeps its own index.
    for (int n = 0; n < 16; ++n)
        results.append(capture(squareOffThread(n)));
    for (int n = 0; n < 16; ++n) {
        QTRY_VERIFY(results.at(n)->finished);
        QCOMPARE(*results.at(n)->value, QString::number(n * n));
    }
}

// A deadline and a cancellation both give an empty value; only timedOut tells them apart.
void AsyncWaitsTest::oneShotEnds_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<std::optional<int>>("expected");
    QTest::addColumn<bool>("timedOut");
    QTest::newRow("completed before the deadline") << QStringLiteral("complete") << std::optional<int>(7) << false;
    QTest::newRow("deadline") << QStringLiteral("expire") << std::optional<int>() << true;
    QTest::newRow("cancelled") << QStringLiteral("cancel") << std::optional<int>() << false;
    QTest::newRow("completed before the wait") << QStringLiteral("early") << std::optional<int>(7) << false;
}

void AsyncWaitsTest::oneShotEnds()
{
    QFETCH(QString, how);
    QFETCH(std::optional<int>, expected);
    QFETCH(bool, timedOut);
    FakeClock clock;
    OneShot<int> shot;
    // The value is set before anyone waits. It must be kept, so that the later wait() finds 7 and
    // doesn't run into the deadline.
    if (how == QLatin1String("early"))
        shot.complete(7);
    auto result = capture(shot.wait(clock, 20s));
    if (how == QLatin1String("complete"))
        shot.complete(7);
    else if (how == QLatin1String("cancel"))
        shot.cancel();
    // 19999 ms is one short of the 20 s limit, so the deadline row alone is still waiting. The
    // next millisecond ends it exactly at the limit.
    clock.advance(19999ms);
    QCOMPARE(result->finished, how != QLatin1String("expire"));
    clock.advance(1ms);
    QVERIFY(result->finished);
    QCOMPARE(*result->value, expected);
    QCOMPARE(shot.timedOut(), timedOut);
    // A second completion comes too late in every row: the result stays 7, or empty after a
    // deadline or cancellation.
    shot.complete(9);
    QCOMPARE(*result->value, expected);
    // No timer may be left on the clock, also where the wait ended before its deadline.
    QCOMPARE(clock.pending(), 0);
}

void AsyncWaitsTest::detachLogsAFailure()
{
    // Must come before the call. It also makes the test fail if the warning never appears or
    // differs: the label given to detach(), "failed:", then the exception's text.
    QTest::ignoreMessage(QtWarningMsg, "refresh of the list failed: lost in the background");
    detach(failing(true), "refresh of the list");
}

void AsyncWaitsTest::outcomeCarriesValueOrFailure()
{
    const Outcome<QString> good(QStringLiteral("abc"));
    QVERIFY(good.ok());
    QCOMPARE(good.value(), QStringLiteral("abc"));
    QCOMPARE(good.errorText(), QString());
    const Outcome<QString> bad(Failure{FailureKind::timeout, QStringLiteral("no reply"), 0});
    QVERIFY(!bad.ok());
    QCOMPARE(bad.kind(), FailureKind::timeout);
    QCOMPARE(bad.errorText(), QStringLiteral("no reply"));
    // With no value to carry, a default-made Outcome<void> stands for success.
    const Outcome<void> done;
    QVERIFY(done.ok());
}

QTEST_GUILESS_MAIN(AsyncWaitsTest)
#include "tst_async_waits.moc"
