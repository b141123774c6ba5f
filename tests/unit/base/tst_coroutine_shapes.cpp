// The coroutine shapes docs/architecture.md ("Coroutines on g++ 12") allows, compiled by the
// project's compiler: every object made for an awaited call is destroyed exactly once, after the
// callee has read it across a suspension, and a co_return of a local copy leaves the member alone.
// Records (aggregates whose members have destructors) are named or handed to a task first; built
// inside a statement holding co_await, g++ 12 destroys their members twice, which is why
// scripts/check-coroutines rejects braces there. Under the asan preset a wrong shape also shows as a
// use after free.
#include "tests/support/task_capture.h"

#include <QCoro/QCoroTask>
#include <QTest>
#include <QTimer>

#include <coroutine>
#include <functional>
#include <set>

namespace {

// Objects alive now, and the faults seen: a destruction of something not alive, a read of or a copy
// from something already destroyed.
struct Registry {
    std::set<const void *> live;
    QStringList faults;
};
Registry registry;

struct Tracked {
    int value = 0;
    explicit Tracked(int v) : value(v) { registry.live.insert(this); }
    Tracked(const char *) : value(7) { registry.live.insert(this); }
    Tracked(const Tracked &o) : value(o.read()) { registry.live.insert(this); }
    Tracked(Tracked &&o) noexcept : value(o.read()) { registry.live.insert(this); }
    Tracked &operator=(const Tracked &o)
    {
        value = o.read();
        return *this;
    }
    ~Tracked()
    {
        if (!registry.live.erase(this))
            registry.faults << QStringLiteral("destroyed twice");
    }
    int read() const
    {
        if (!registry.live.count(this))
            registry.faults << QStringLiteral("read after its end");
        return value;
    }
};

// A record: an aggregate whose member has a destructor.
struct Record {
    Tracked item;
    int extra = 0;
};

// Resumes the coroutine from the event loop, so that what the caller made must outlive a suspension.
struct Later {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const
    {
        QTimer::singleShot(0, [h] { h.resume(); });
    }
    void await_resume() const noexcept {}
};

QCoro::Task<int> byValue(Tracked t)
{
    co_await Later();
    co_return t.read();
}

QCoro::Task<int> byReference(const Tracked &t)
{
    co_await Later();
    co_return t.read();
}

QCoro::Task<int> byRecord(Record r)
{
    co_await Later();
    co_return r.item.read() + r.extra;
}

QCoro::Task<int> byFunction(std::function<int()> f)
{
    co_await Later();
    co_return f();
}

QCoro::Task<QString> byString(QString s)
{
    co_await Later();
    co_return s;
}

Tracked make(int v)
{
    return Tracked(v);
}

struct Holder {
    QString m_text = QStringLiteral("kept");
    Tracked m_item = Tracked(9);

    QCoro::Task<QString> text()
    {
        co_await Later();
        const QString copy = m_text;
        co_return copy;
    }
};

} // namespace

class CoroutineShapesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { registry = {}; }

    void cleanup()
    {
        QVERIFY2(registry.faults.isEmpty(), qPrintable(registry.faults.join(u", ")));
        QCOMPARE(registry.live.size(), std::size_t(0));
    }

    void classTemporariesInTheAwaitedCall()
    {
        auto shapes = []() -> QCoro::Task<int> {
            int sum = co_await byValue(Tracked(1));
            sum += co_await byReference(Tracked(2));
            sum += co_await byValue(make(3));
            sum += co_await byReference(make(4));
            sum += co_await byValue("converted");
            sum += co_await byValue(Tracked(5)) + make(6).read();
            const QString s = co_await byString(QStringLiteral("a text longer than any small buffer"));
            co_return sum + int(s.size());
        };
        QCOMPARE(AWAIT_TASK(shapes()), 1 + 2 + 3 + 4 + 7 + 5 + 6 + 35);
    }

    void lambdasCapturingByReference()
    {
        auto shapes = []() -> QCoro::Task<int> {
            const Tracked local(8);
            const int byRef = co_await byFunction([&local] { return local.read(); });
            const int byAll = co_await byFunction([&] { return local.read() + 1; });
            co_return byRef + byAll;
        };
        QCOMPARE(AWAIT_TASK(shapes()), 8 + 9);
    }

    void recordsNamedOrHandedToATaskFirst()
    {
        auto shapes = []() -> QCoro::Task<int> {
            const Record named{Tracked(10), 1};
            int sum = co_await byRecord(named);
            auto task = byRecord(Record{Tracked(20), 2});
            sum += co_await std::move(task);
            const Tracked captured(30);
            auto copying = byFunction([captured] { return captured.read(); });
            sum += co_await std::move(copying);
            co_return sum;
        };
        QCOMPARE(AWAIT_TASK(shapes()), 11 + 22 + 30);
    }

    void localCopyLeavesTheMember()
    {
        Holder holder;
        QCOMPARE(AWAIT_TASK(holder.text()), QStringLiteral("kept"));
        QCOMPARE(AWAIT_TASK(holder.text()), QStringLiteral("kept"));
        QCOMPARE(holder.m_text, QStringLiteral("kept"));
    }
};

QTEST_GUILESS_MAIN(CoroutineShapesTest)
#include "tst_coroutine_shapes.moc"
