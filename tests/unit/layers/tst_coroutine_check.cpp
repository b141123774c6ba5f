// The coroutine-shape check: the tree passes it, and a planted shape of each kind it rejects is
// reported with its file and line while the allowed forms pass. docs/architecture.md ("Coroutines
// on g++ 12") says what fails with each shape.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// An exit code of -1 stands for a run that didn't end normally. The tests expect exactly 0 or 1,
// so such a run fails both the allowed and the rejected cases.
struct CheckRun {
    int exitCode = -1;
    QString output;
};

// The check reads the given files or folders (absolute paths), or the tree when there are none.
CheckRun runCheck(const QStringList &paths)
{
    QProcess process;
    // Merged, so a complaint is found whether the script prints it to standard output or standard
    // error.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(VELMORA_SOURCE_DIR "/scripts/check-coroutines"), paths);
    // False both when the script can't be started and when it takes longer than a minute; the
    // default result then carries -1 and no output.
    if (!process.waitForFinished(60000))
        return {};
    // After a crash QProcess's exit code means nothing, so it is replaced by -1.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

bool writeFile(const QString &path, const QByteArray &content)
{
    // mkpath also succeeds when the folder is already there. Comparing the written count below
    // catches a short write, which would otherwise plant half a snippet.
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
    // An empty list makes the script check the source tree itself, so any new offending statement
    // there fails this test with the script's own report.
    const CheckRun run = runCheck({});
    QVERIFY2(run.exitCode == 0, qPrintable(run.output));
}

void CoroutineCheckTest::planted_data()
{
    // The path matters as much as the code: the same QCoro::waitFor call is reported as "in a
    // test" under tests/ and as "outside a front end" under app/base/.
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
    // Text in a comment must not count as a call.
    QTest::newRow("a test names QCoro::waitFor in a comment")
        << "tests/gui/tst_z.cpp" << QByteArray("// QCoro::waitFor never returns from a task that throws.\n")
        << QString();
    QTest::newRow("logic waits with QCoro::waitFor")
        << "app/base/b.cpp" << QByteArray("void f() { QCoro::waitFor(g()); }\n")
        << "app/base/b.cpp:1: QCoro::waitFor outside a front end";
    // g++ 12 destroys twice the members of an aggregate initialized in a statement holding co_await.
    const QByteArray head("QCoro::Task<int> A::f()\n{\n    ");
    const QString braced = QStringLiteral("app/base/c.cpp:3: braced initializer in a statement holding co_await");
    QTest::newRow("record built in the awaited call")
        << "app/base/c.cpp" << QByteArray(head + "co_await send(Record{1, u\"x\"_s});\n}\n") << braced;
    QTest::newRow("designated record in the awaited call")
        << "app/base/c.cpp" << QByteArray(head + "const auto r = co_await send(url,\n        {.id = 1});\n}\n")
        << braced;
    QTest::newRow("empty braces for an argument")
        << "app/base/c.cpp" << QByteArray(head + "co_return co_await _send(\"GET\", uri, {}, timeout);\n}\n") << braced;
    QTest::newRow("braced class temporary")
        << "app/base/c.cpp" << QByteArray(head + "co_await wait(std::chrono::milliseconds{500});\n}\n") << braced;
    QTest::newRow("braced awaiter") << "app/base/c.cpp"
                                    << QByteArray(head + "co_await SignalAwaiter{p, &P::done};\n}\n") << braced;
    QTest::newRow("record around the co_await")
        << "app/base/c.cpp" << QByteArray(head + "const Pair p{co_await first(), 2};\n    co_return p.a;\n}\n")
        << braced;
    QTest::newRow("record returned around the co_await")
        << "app/base/c.cpp" << QByteArray(head + "co_return Pair{co_await first(), 2};\n}\n") << braced;
    // The braces needn't enclose the co_await or be inside the awaited call; sharing the statement
    // is enough.
    QTest::newRow("record before the co_await")
        << "app/base/c.cpp" << QByteArray(head + "co_await both(Record{1}, co_await first());\n}\n") << braced;
    QTest::newRow("lambda capturing by copy")
        << "app/base/c.cpp" << QByteArray(head + "co_await runOffThread([path] { return read(path); });\n}\n")
        << "app/base/c.cpp:3: lambda capturing by copy in a statement holding co_await";
    // The same kinds of temporaries made with parentheses, QByteArray() for {} and
    // milliseconds(500) for milliseconds{500}, are allowed.
    QTest::newRow("class temporaries and converted arguments")
        << "app/base/c.cpp"
        << QByteArray(head +
                      "co_await _send(\"GET\", _c(u\"/dashboard\"_s), QByteArray(), std::chrono::milliseconds(500));\n"
                      "    co_return co_await api.member(QString::number(id), makeRecord(1));\n}\n")
        << QString();
    // Braces inside a lambda's body belong to the lambda's own statements, so Record{path} doesn't
    // count against the co_await outside.
    QTest::newRow("lambda capturing by reference or this")
        << "app/base/c.cpp"
        << QByteArray(head + "co_await runOffThread([&] { return read(path); });\n"
                             "    co_await runOffThread([this, &path] { return Record{path}; });\n}\n")
        << QString();
    // Guards against false alarms: the braces of an if block or a lambda body aren't initializers,
    // and y(Record{1}) is a statement of its own without a co_await.
    QTest::newRow("blocks and lambda bodies around the statement")
        << "app/base/c.cpp"
        << QByteArray(head + "if (x) {\n        y(Record{1});\n    }\n    co_await f(g());\n"
                             "    auto t = [this]() -> QCoro::Task<> { co_await f(g()); };\n"
                             "    auto u = [this](int a) mutable { co_await f(a); };\n"
                             "    if (co_await f()) {\n        z();\n    }\n    co_return 0;\n}\n")
        << QString();
    // The allowed way to pass such a record: build it in its own statement, then await with the
    // name.
    QTest::newRow("record named first") << "app/base/c.cpp"
                                        << QByteArray(head + "const Record r{1, u\"x\"_s};\n    co_await send(r);\n}\n")
                                        << QString();
    // QCoro 0.8's return_value(U &&) moves from whatever lvalue it is given: a member comes back empty.
    const QString member = QStringLiteral("app/base/c.cpp:3: co_return of a member");
    // Parentheses are stripped from the report, and the complaint ends with the bare expression.
    QTest::newRow("co_return of a member in parentheses")
        << "app/base/c.cpp" << QByteArray(head + "co_return (m_x);\n}\n") << member + " m_x";
    QTest::newRow("co_return of a moved member")
        << "app/base/c.cpp" << QByteArray(head + "co_return std::move(m_x);\n}\n") << member + " m_x";
    // Members are recognized by form, here the d-> prefix as well as m_.
    QTest::newRow("co_return of a private member")
        << "app/base/c.cpp" << QByteArray(head + "co_return d->x;\n}\n") << member + " d->x";
    QTest::newRow("co_return of a member's field")
        << "app/base/c.cpp" << QByteArray(head + "co_return m_facts.tcp;\n}\n") << member + " m_facts.tcp";
    QTest::newRow("co_return of the object")
        << "app/base/c.cpp" << QByteArray(head + "co_return *this;\n}\n") << member + " *this";
    // What passes is a local copy of the member, the result of a call on it and a dereferenced
    // local; of the dereferences tried, just *this is rejected.
    QTest::newRow("co_return of a copy, a call or a local's value")
        << "app/base/c.cpp"
        << QByteArray(
               head +
               "const auto v = m_x;\n    if (a)\n        co_return v;\n    if (b)\n        co_return m_x.size();\n"
               "    co_return *end;\n}\n")
        << QString();
}

// Each row gets a fresh folder with a single file, so a complaint can come from nothing else. An
// allowed row needs exit code 0; a rejected one needs 1 and the expected text somewhere in the
// output, which lets rows give only its telling part.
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
