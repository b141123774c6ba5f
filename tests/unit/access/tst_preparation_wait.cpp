/*
 * Drives PrepProgress and waitWhilePreparing on a fake clock, so that waits of up to about two
 * minutes need no real time. A wait test queues failures in an operation, starts the wait through
 * capture, moves the clock forward and then reads the outcome, the call times and the progress
 * reports. The clock, operation and log are locals which the running wait reaches by reference or
 * through captured pointers, so they must stay in place until it has ended. The parsing and
 * fraction tests use no clock and work on plain values.
 */
#include "app/access/preparation_wait.h"
#include "app/api/api_exception.h"
#include "tests/support/fake_clock.h"
#include "tests/support/task_capture.h"

#include <QJsonDocument>
#include <QtTest>

namespace {

// Builds an error that counts as "still preparing": status 503 together with the reason
// tunnel_preparing. fromError_data shows that either one alone does not qualify. expected comes
// last, so a test that changes it must pass all four numbers.
ApiException preparing(int ready = 1, int total = 3, int retryAfter = 2, int expected = 60)
{
    return ApiException(503, QStringLiteral("专属安全通道开通中"), false,
                        QJsonObject{{QStringLiteral("reason"), QStringLiteral("tunnel_preparing")},
                                    {QStringLiteral("ready"), ready},
                                    {QStringLiteral("total"), total},
                                    {QStringLiteral("expected_s"), expected},
                                    {QStringLiteral("retry_after_s"), retryAfter}});
}

// An operation that fails with the given errors in turn, then answers 7.
struct ScriptedOperation {
    // Entry i belongs to call i and is expected to throw. One that returned normally would let the
    // call go on to answer 7.
    QList<std::function<void()>> failures;
    int calls = 0;
    // The fake time at the start of each call, failed calls included, so the gaps between entries
    // are the waits between attempts.
    QList<QDateTime> callTimes;
    Clock *clock = nullptr;

    // The returned function captures this, so the struct must not be moved or destroyed while a
    // wait still uses it, and clock must be set before the first call.
    std::function<QCoro::Task<int>()> fn()
    {
        return [this]() -> QCoro::Task<int> {
            callTimes.append(clock->now());
            // Counted before the failure is thrown, so calls includes failed attempts. With two
            // failures queued, indexes 0 and 1 throw and index 2 answers 7.
            const int index = calls++;
            if (index < failures.size())
                failures.at(index)();
            co_return 7;
        };
    }
};

struct ProgressLog {
    // In order of arrival. An entry without a value is a report too: it is what the wait sends
    // when there is no progress left to show.
    QList<std::optional<PrepProgress>> seen;
    std::function<void(std::optional<PrepProgress>)> fn()
    {
        return [this](std::optional<PrepProgress> p) { seen.append(p); };
    }
    // Counts only the reports that carry progress; seen.size() counts the empty ones as well.
    int shown() const
    {
        int n = 0;
        for (const auto &p : seen)
            n += p ? 1 : 0;
        return n;
    }
};

} // namespace

// Qt Test runs each private slot as a test and fills its rows from the slot of the same name with
// _data added, so the two must be renamed together.
class PreparationWaitTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fromError_data();
    void fromError();
    void fromOtherErrors();
    void fraction_data();
    void fraction();
    void successFirstTime();
    void retriesUntilReady_data();
    void retriesUntilReady();
    void progressReportsEachSecond();
    void otherFailurePassesThrough_data();
    void otherFailurePassesThrough();
    void cancellation_data();
    void cancellation();
    void timeLimit();
};

void PreparationWaitTest::fromError_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("qualifies");
    QTest::addColumn<int>("ready");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("expectedS");
    QTest::addColumn<int>("retryAfterS");
    QTest::newRow("all fields")
        << 503 << QByteArray(R"({"reason":"tunnel_preparing","ready":2,"total":4,"expected_s":90,"retry_after_s":5})")
        << true << 2 << 4 << 90 << 5;
    // Missing fields become ready 0, total 1, expected 60 s and retry 3 s. The rows below that
    // leave fields out rely on the same values.
    QTest::newRow("defaults") << 503 << QByteArray(R"({"reason":"tunnel_preparing"})") << true << 0 << 1 << 60 << 3;
    // Numbers sent as text count as missing, so the result equals the defaults row and not 2, 4, 9
    // and 5.
    QTest::newRow("texts are not numbers")
        << 503
        << QByteArray(R"({"reason":"tunnel_preparing","ready":"2","total":"4","expected_s":"9","retry_after_s":"5"})")
        << true << 0 << 1 << 60 << 3;
    QTest::newRow("fractions truncated")
        << 503
        << QByteArray(R"({"reason":"tunnel_preparing","ready":1.9,"total":3.2,"expected_s":45.7,"retry_after_s":2.5})")
        << true << 1 << 3 << 45 << 2;
    // The retry time is held within 1 to 10 seconds. A 0 that was sent is raised to 1 and is not
    // taken as missing, which would give 3.
    QTest::newRow("retry 0 becomes 1") << 503 << QByteArray(R"({"reason":"tunnel_preparing","retry_after_s":0})")
                                       << true << 0 << 1 << 60 << 1;
    QTest::newRow("retry 30 becomes 10") << 503 << QByteArray(R"({"reason":"tunnel_preparing","retry_after_s":30})")
                                         << true << 0 << 1 << 60 << 10;
    QTest::newRow("retry negative") << 503 << QByteArray(R"({"reason":"tunnel_preparing","retry_after_s":-4})") << true
                                    << 0 << 1 << 60 << 1;
    // From here on the error does not qualify. The four zeros only fill the columns, as the test
    // returns before it fetches them.
    QTest::newRow("other reason") << 503 << QByteArray(R"({"reason":"maintenance"})") << false << 0 << 0 << 0 << 0;
    QTest::newRow("no reason") << 503 << QByteArray(R"({"ready":1})") << false << 0 << 0 << 0 << 0;
    QTest::newRow("other status") << 500 << QByteArray(R"({"reason":"tunnel_preparing"})") << false << 0 << 0 << 0 << 0;
    QTest::newRow("no body") << 503 << QByteArray() << false << 0 << 0 << 0 << 0;
}

void PreparationWaitTest::fromError()
{
    QFETCH(int, code);
    QFETCH(QByteArray, body);
    QFETCH(bool, qualifies);
    // Stays without a value for an empty body, so that row tests an error with no data at all
    // rather than one with an empty object.
    std::optional<QJsonObject> data;
    if (!body.isEmpty())
        data = QJsonDocument::fromJson(body).object();
    const ApiException error(code, QStringLiteral("服务暂不可用"), false, data);

    const std::optional<PrepProgress> direct = PrepProgress::fromError(error);
    const std::optional<PrepProgress> viaPtr = PrepProgress::fromError(std::make_exception_ptr(error));
    // The cast hides the ApiException type from overload resolution, so this form passes only if
    // the real type is found at run time.
    const std::optional<PrepProgress> viaBase = PrepProgress::fromError(static_cast<const std::exception &>(error));
    QCOMPARE(direct.has_value(), qualifies);
    QCOMPARE(viaPtr, direct);
    QCOMPARE(viaBase, direct);
    // Without a value in direct, the field checks below would dereference an empty optional.
    if (!qualifies)
        return;
    QFETCH(int, ready);
    QFETCH(int, total);
    QFETCH(int, expectedS);
    QFETCH(int, retryAfterS);
    QCOMPARE(direct->ready, ready);
    QCOMPARE(direct->total, total);
    QCOMPARE(direct->expectedS, expectedS);
    QCOMPARE(direct->retryAfterS, retryAfterS);
    // The error says nothing about time already waited, so elapsed starts at zero; the wait fills
    // it in for its reports.
    QCOMPARE(direct->elapsed.count(), 0);
}

void PreparationWaitTest::fromOtherErrors()
{
    // The reason as the text of some other exception is not enough: it has to come from the data
    // of an ApiException.
    QVERIFY(!PrepProgress::fromError(std::make_exception_ptr(std::runtime_error("tunnel_preparing"))));
    QVERIFY(!PrepProgress::fromError(std::make_exception_ptr(42)));
    // Rethrowing a null exception_ptr is undefined behaviour, so this case has to be answered
    // before any rethrow.
    QVERIFY(!PrepProgress::fromError(std::exception_ptr()));
}

// The expected value is the larger of ready / total and elapsed / expectedS, held within 0.05 to
// 0.95, so the bar is neither empty nor full while the wait lasts.
void PreparationWaitTest::fraction_data()
{
    QTest::addColumn<int>("ready");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("expectedS");
    QTest::addColumn<int>("elapsedMs");
    QTest::addColumn<double>("expected");
    QTest::newRow("nothing yet") << 0 << 4 << 60 << 0 << 0.05;
    QTest::newRow("half the nodes") << 2 << 4 << 60 << 0 << 0.5;
    // 45 s of 60 s gives 0.75, which beats 1 of 4 nodes at 0.25. In the next row 3 of 4 nodes beat
    // 6 s of 60 s, 0.1.
    QTest::newRow("time ahead of nodes") << 1 << 4 << 60 << 45000 << 0.75;
    QTest::newRow("nodes ahead of time") << 3 << 4 << 60 << 6000 << 0.75;
    QTest::newRow("total 0 counts as 1") << 1 << 0 << 60 << 0 << 0.95;
    QTest::newRow("ready above total") << 9 << 3 << 60 << 0 << 0.95;
    QTest::newRow("negative ready") << -2 << 3 << 60 << 0 << 0.05;
    // With no expected time there is nothing to divide by, so only the nodes count: 1 / 4 = 0.25,
    // however long the wait has lasted.
    QTest::newRow("expected 0 ignores time") << 1 << 4 << 0 << 500000 << 0.25;
    QTest::newRow("time capped") << 0 << 4 << 10 << 500000 << 0.95;
}

void PreparationWaitTest::fraction()
{
    QFETCH(int, ready);
    QFETCH(int, total);
    QFETCH(int, expectedS);
    QFETCH(int, elapsedMs);
    QFETCH(double, expected);
    PrepProgress p;
    p.ready = ready;
    p.total = total;
    p.expectedS = expectedS;
    p.elapsed = std::chrono::milliseconds(elapsedMs);
    // QCOMPARE compares doubles with a small tolerance, so rounding in the division does not
    // matter.
    QCOMPARE(p.fraction(), expected);
}

void PreparationWaitTest::successFirstTime()
{
    FakeClock clock;
    ScriptedOperation op;
    op.clock = &clock;
    ProgressLog log;
    auto result = capture(waitWhilePreparing<int>(
        clock, op.fn(), [] { return false; }, log.fn()));
    // The clock was never moved, so a first success has to end the wait without any delay.
    QVERIFY(result->finished);
    QCOMPARE(*result->value, 7);
    QCOMPARE(op.calls, 1);
    // Even a wait that never showed progress sends one empty report at its end.
    QCOMPARE(log.seen.size(), 1);
    QVERIFY(!log.seen.first());
}

void PreparationWaitTest::retriesUntilReady_data()
{
    QTest::addColumn<int>("retryAfter");
    QTest::addColumn<int>("secondsBetween");
    QTest::newRow("as asked") << 2 << 2;
    QTest::newRow("0 waits 1 second") << 0 << 1;
    QTest::newRow("30 waits 10 seconds") << 30 << 10;
}

void PreparationWaitTest::retriesUntilReady()
{
    QFETCH(int, retryAfter);
    QFETCH(int, secondsBetween);
    FakeClock clock;
    ScriptedOperation op;
    op.clock = &clock;
    // Two failures and then success. retryAfter is captured by value, and ready rises from 0 to 1
    // between the rounds.
    op.failures = {[=] { throw preparing(0, 2, retryAfter); }, [=] { throw preparing(1, 2, retryAfter); }};
    ProgressLog log;
    auto result = capture(waitWhilePreparing<int>(
        clock, op.fn(), [] { return false; }, log.fn()));
    // The first attempt has already failed by now, and the wait is held up by the clock alone.
    QVERIFY(!result->finished);
    // Two waits are needed and the third interval is slack. With 2 s between calls the attempts
    // fall at 0, 2 and 4 s while the clock goes on to 6 s.
    clock.advance(std::chrono::seconds(3 * secondsBetween));
    QVERIFY(result->finished);
    QVERIFY(!result->error);
    QCOMPARE(*result->value, 7);
    QCOMPARE(op.calls, 3);
    QCOMPARE(op.callTimes.at(0).secsTo(op.callTimes.at(1)), secondsBetween);
    QCOMPARE(op.callTimes.at(1).secsTo(op.callTimes.at(2)), secondsBetween);
    // One report for each second waited: two waits of 10 s give 20.
    QCOMPARE(log.shown(), 2 * secondsBetween);
    QVERIFY(!log.seen.last());
}

void PreparationWaitTest::progressReportsEachSecond()
{
    FakeClock clock;
    ScriptedOperation op;
    op.clock = &clock;
    op.failures = {[] { throw preparing(1, 3, 3, 90); }};
    ProgressLog log;
    auto result = capture(waitWhilePreparing<int>(
        clock, op.fn(), [] { return false; }, log.fn()));
    clock.advance(std::chrono::seconds(3));
    QVERIFY(result->finished);
    // Three reports for the 3 s wait, at 0, 1 and 2 s, and then the empty one when the second call
    // succeeds.
    QCOMPARE(log.seen.size(), 4);
    for (int i = 0; i < 3; ++i) {
        const std::optional<PrepProgress> &p = log.seen.at(i);
        QVERIFY(p);
        QCOMPARE(p->ready, 1);
        QCOMPARE(p->total, 3);
        QCOMPARE(p->expectedS, 90);
        QCOMPARE(p->retryAfterS, 3);
        // elapsed counts from the start of the wait: 0, 1000 and 2000 ms.
        QCOMPARE(p->elapsed, std::chrono::milliseconds(1000 * i));
    }
    QVERIFY(!log.seen.at(3));
}

// kind 0 is a 503 with another reason, 1 an exception that is no ApiException, and 2 a 403 that
// follows one preparing round.
void PreparationWaitTest::otherFailurePassesThrough_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("503 other reason") << 0 << QStringLiteral("维护中");
    QTest::newRow("plain error") << 1 << QStringLiteral("网络异常，请稍后重试");
    QTest::newRow("after a preparing round") << 2 << QStringLiteral("无权限");
}

void PreparationWaitTest::otherFailurePassesThrough()
{
    QFETCH(int, kind);
    QFETCH(QString, message);
    FakeClock clock;
    ScriptedOperation op;
    op.clock = &clock;
    const auto other = [=] {
        if (kind == 1)
            throw std::runtime_error(message.toStdString());
        throw ApiException(kind == 0 ? 503 : 403, message, false,
                           QJsonObject{{QStringLiteral("reason"), QStringLiteral("maintenance")}});
    };
    if (kind == 2)
        op.failures.append([] { throw preparing(0, 1, 1); });
    op.failures.append(other);
    ProgressLog log;
    auto result = capture(waitWhilePreparing<int>(
        clock, op.fn(), [] { return false; }, log.fn()));
    // Only kind 2 needs this time, for its 1 s retry; the others fail on the first call.
    clock.advance(std::chrono::seconds(5));
    QVERIFY(result->finished);
    QCOMPARE(errorText(result->error), message);
    QCOMPARE(op.calls, kind == 2 ? 2 : 1);
    QVERIFY(!log.seen.last());
    // The text alone could also come from a new exception, so the error is rethrown to check that
    // its type and status code survived.
    if (kind != 1) {
        bool api = false;
        try {
            std::rethrow_exception(result->error);
        } catch (const ApiException &e) {
            api = e.code == (kind == 0 ? 503 : 403);
        } catch (...) {
        }
        QVERIFY(api);
    }
}

void PreparationWaitTest::cancellation_data()
{
    QTest::addColumn<int>("cancelAfterMs");
    QTest::addColumn<int>("expectedCalls");
    // The flag is already set when the wait starts, yet the operation is still called once: the
    // cancel takes effect after that call has failed.
    QTest::newRow("before the first answer") << 0 << 1;
    // Retries are 5 s apart, so at 1.5 s there has been one call. The second comes after the
    // cancel, and its failure ends the wait.
    QTest::newRow("during the wait") << 1500 << 2;
}

void PreparationWaitTest::cancellation()
{
    QFETCH(int, cancelAfterMs);
    QFETCH(int, expectedCalls);
    FakeClock clock;
    ScriptedOperation op;
    op.clock = &clock;
    // More failures than can be used up, so the wait can end only through the cancel and not by a
    // success.
    for (int i = 0; i < 10; ++i)
        op.failures.append([] { throw preparing(0, 2, 5); });
    bool cancelled = cancelAfterMs == 0;
    ProgressLog log;
    // cancelled is captured by reference, so setting it below reaches the wait that is already
    // running.
    auto result = capture(waitWhilePreparing<int>(
        clock, op.fn(), [&] { return cancelled; }, log.fn()));
    clock.advance(std::chrono::milliseconds(cancelAfterMs));
    cancelled = true;
    clock.advance(std::chrono::seconds(10));
    QVERIFY(result->finished);
    QCOMPARE(errorText(result->error), QStringLiteral("已取消等待。专属安全通道仍在后台开通，稍后再点一次即可。"));
    QCOMPARE(op.calls, expectedCalls);
    QVERIFY(!log.seen.last());
    // The wait stopped early: no progress after the cancel.
    QCOMPARE(log.shown(), cancelAfterMs == 0 ? 0 : 2);
}

void PreparationWaitTest::timeLimit()
{
    FakeClock clock;
    ScriptedOperation op;
    op.clock = &clock;
    int ready = 0;
    // ready is captured by reference, so a later change shows up in the failures thrown from then
    // on.
    for (int i = 0; i < 100; ++i)
        op.failures.append([&] { throw preparing(ready, 4, 7); });
    ProgressLog log;
    auto result = capture(waitWhilePreparing<int>(
        clock, op.fn(), [] { return false; }, log.fn()));
    clock.advance(std::chrono::seconds(100));
    // The last attempt so far was at 98 s. The new count is first reported by the one at 105 s.
    ready = 3;
    QVERIFY(!result->finished);
    clock.advance(std::chrono::seconds(30));
    QVERIFY(result->finished);
    // Attempts at 0, 7, ..., 119 s; the one at 126 s is past the limit and ends the wait.
    QCOMPARE(op.calls, 19);
    // Index 17 is the 18th call: 17 * 7 = 119 s.
    QCOMPARE(op.callTimes.first().secsTo(op.callTimes.at(17)), 119);
    // Both figures belong to the last failed attempt: 126 s elapsed, and 3 of 4 nodes ready
    // instead of the 0 reported at first.
    QCOMPARE(errorText(result->error),
             QStringLiteral("专属安全通道已等待 126 秒仍未完成（接入节点已就绪 3 / 4）。"
                            "可能是接入节点暂时连不上，请过 5 分钟再试；仍不行请联系技术支持。"));
    QVERIFY(!log.seen.last());
}

// The class with Q_OBJECT is defined in a .cpp, so its generated moc code has to be included after
// it.
QTEST_GUILESS_MAIN(PreparationWaitTest)
#include "tst_preparation_wait.moc"
