/*
 * Tests the virtual serial port driver wrapper without Windows, a registry or the real tool. Each
 * test builds a RegistryCom0com from env(), whose runner hands each program start to a scripted
 * answer: "reg" gets registry text, and other programs stand for the elevated tool run. The text
 * parsing, command building and name replacement are static functions and are tested directly.
 * Tasks are driven by await(), or by capture() where the test must move the fake clock itself.
 */
#include "app/vcom/com0com.h"
#include "app/vcom/com0com_registry.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_process_runner.h"
#include "tests/support/task_capture.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// What a scripted program run ends with: its exit code and its standard output.
struct FakeToolResult {
    int exitCode;
    QByteArray output;
};
using ToolAnswer = std::function<FakeToolResult(const QString &, const QStringList &)>;

// Every program run gets answer(program, arguments); a runner without one starts nothing.
void script(FakeProcessRunner &runner, ToolAnswer answer)
{
    // The answer is copied into the handler, which runs long after script() has returned. Locals
    // that an answer itself captures by reference must still outlive the runs.
    runner.handler = [answer](const ProcessRequest &request) {
        const FakeToolResult result = answer(request.program, request.arguments);
        return FakeProcessRunner::exited(result.exitCode, result.output);
    };
}

// Keeps the order of the list, so a wrong sort shows in the comparison; no pairs give an empty
// text.
QString pairsText(const QList<Com0comPair> &pairs)
{
    QStringList parts;
    for (const auto &p : pairs)
        parts << QStringLiteral("%1=%2").arg(p.n).arg(p.com);
    return parts.join(QLatin1Char(';'));
}

// reg query output as Windows prints it: CRLF lines, four-blank indents between columns.
QString reg(const QStringList &lines)
{
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// Ends with a backslash, so tests append the side's name, such as CNCA0, directly.
const QString kPortKey = QStringLiteral("HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Enum\\com0com\\port\\");

// Runs a task to its end on the event loop and hands over its value or throws its exception. The
// loop has no time limit and does not move the fake clock, so a task that waits for the clock
// would hang here.
template <class T> T await(QCoro::Task<T> task)
{
    auto captured = capture(std::move(task));
    while (!captured->finished)
        QCoreApplication::processEvents();
    // Thrown again with its own type, so a test can catch Com0comException around await().
    if (captured->error)
        std::rethrow_exception(captured->error);
    // A Task<void>, such as the one from removePair(), has no value to return.
    if constexpr (!std::is_void_v<T>)
        return *captured->value;
}

} // namespace

// The clock and the temporary folder are shared by all tests and data rows of the object; runners
// and drivers are made anew in each test.
class Com0comTest : public QObject {
    Q_OBJECT

private:
    FakeClock clock;
    QTemporaryDir temp;

    // By default only the tool in the vcom folder exists. The environment keeps a pointer to the
    // runner, so the runner has to be declared before the driver that uses it.
    Com0com::Environment env(FakeProcessRunner &runner,
                             QStringList existing = {QStringLiteral("C:\\App\\vcom\\pairctl.exe")})
    {
        Com0com::Environment e;
        e.runner = &runner;
        e.clock = &clock;
        e.exeDir = QStringLiteral("C:\\App");
        e.tempDir = temp.path();
        // The list is captured by value, since the function is called after env() has returned.
        // Paths must match letter for letter, and the real file system is not asked.
        e.fileExists = [existing](const QString &path) { return existing.contains(path); };
        return e;
    }

    // Answers reg queries from the given texts and runs of the tool through tool().
    static ToolAnswer registry(QString serialComm, QString ports,
                               std::function<FakeToolResult(const QStringList &)> tool)
    {
        // Captures by value, because the returned function outlives the parameters.
        return [=](const QString &program, const QStringList &args) -> FakeToolResult {
            if (program == QLatin1String("reg")) {
                // The key is the second argument, after "query". A null text makes the query fail
                // with exit code 1, while an empty but non-null one succeeds with no output;
                // passing {} therefore means a failed query.
                if (args.value(1).endsWith(QLatin1String("SERIALCOMM")))
                    return {serialComm.isNull() ? 1 : 0, serialComm.toUtf8()};
                if (args.value(1).endsWith(QLatin1String("\\port")))
                    return {ports.isNull() ? 1 : 0, ports.toUtf8()};
                return {0, {}};
            }
            // Tests that pass {} as the tool expect no tool run: calling an empty std::function
            // throws.
            return tool(args);
        };
    }

private Q_SLOTS:
    void parseEnumPortReg_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Only the A side names a pair: the PortName values under CNCB0 and CNCB1 are passed over,
        // and so is the Capabilities value.
        QTest::newRow("two pairs, values under Device Parameters")
            << reg({kPortKey + "CNCA0", "    Capabilities    REG_DWORD    0x0", "",
                    kPortKey + "CNCA0\\Device Parameters", "    PortName    REG_SZ    COM5",
                    kPortKey + "CNCB0\\Device Parameters", "    PortName    REG_SZ    CNCB0",
                    kPortKey + "CNCA1\\Device Parameters", "    PortName    REG_SZ    COM7",
                    kPortKey + "CNCB1\\Device Parameters", "    PortName    REG_SZ    -"})
            << "0=COM5;1=COM7";
        // Here the value has no Device Parameters key above it and the lines end without a
        // carriage return; both forms must be read.
        QTest::newRow("value directly under the side's key, LF lines")
            << (kPortKey + "CNCA3\n    PortName    REG_SZ    COM12\n") << "3=COM12";
        QTest::newRow("A side without PortName is not listed")
            << reg({kPortKey + "CNCA2\\Device Parameters", "    EmuBR    REG_SZ    yes",
                    kPortKey + "CNCB2\\Device Parameters", "    PortName    REG_SZ    CNCB2"})
            << "";
        // mid(18) cuts off HKEY_LOCAL_MACHINE, so the rest of the key path can be given in lower
        // case. Pair 10 comes first in the input but last in the result, which shows sorting by
        // number; as text "10" would come before "2".
        QTest::newRow("case ignored, numbers sorted, duplicates once")
            << reg({"HKEY_LOCAL_MACHINE" + kPortKey.mid(18).toLower() + "cnca10\\device parameters",
                    "    portname    reg_sz    COM20", kPortKey + "CNCA2\\Device Parameters",
                    "    PortName    REG_SZ    COM9", kPortKey + "CNCB10\\Device Parameters",
                    "    PortName    REG_SZ    CNCB10"})
            << "2=COM9;10=COM20";
        // A PortName counts only under a side's key or its Device Parameters, so the Control
        // sub-key gives nothing, and "COM 5" is no port name.
        QTest::newRow("value before any key, other sub-keys and blanks in the name are skipped")
            << reg({"    PortName    REG_SZ    COM4", kPortKey + "CNCA4\\Control", "    PortName    REG_SZ    COM4",
                    kPortKey + "CNCA5\\Device Parameters", "    PortName    REG_SZ    COM 5"})
            << "";
        QTest::newRow("not reg output") << "ERROR: The system was unable to find the specified registry key or value."
                                        << "";
    }
    void parseEnumPortReg()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(pairsText(Com0com::parseEnumPortReg(text)), expected);
    }

    void busyComNames_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        // Only the last column is a port name: the com0com10 in the device name must not be taken
        // for one. Names come back in upper case, so com5 is reported as COM5.
        QTest::newRow("device map") << reg({"HKEY_LOCAL_MACHINE\\HARDWARE\\DEVICEMAP\\SERIALCOMM",
                                            "    \\Device\\Serial0    REG_SZ    COM1",
                                            "    \\Device\\com0com10    REG_SZ    com5", ""})
                                    << QStringList{"COM1", "COM5"};
        // A null text, so this row also covers a query that fails with exit code 1.
        QTest::newRow("empty") << QString() << QStringList{};
    }
    void busyComNames()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        FakeProcessRunner runner;
        script(runner, registry(text, {}, {}));
        RegistryCom0com driver(env(runner));
        QSet<QString> busy = await(driver.busyComNames());
        // Compared as sets, since the order of the names does not matter.
        QCOMPARE(busy, QSet<QString>(expected.begin(), expected.end()));
        QCOMPARE(runner.requests.value(0).arguments, (QStringList{"query", "HKLM\\HARDWARE\\DEVICEMAP\\SERIALCOMM"}));
    }

    void failedQueriesMeanNothingThere()
    {
        FakeProcessRunner runner;
        // The answer has output as well as a failing exit code, so the output of a failed query
        // must not be read.
        script(runner, [](const QString &, const QStringList &) -> FakeToolResult { return {1, "x"}; });
        RegistryCom0com driver(env(runner));
        QVERIFY(await(driver.busyComNames()).isEmpty());
        QVERIFY(await(driver.listPairs()).isEmpty());
        QVERIFY(!await(driver.driverInstalled()));
        // A program that cannot be started has to end in the same empty answers, not in an
        // exception out of await().
        FakeProcessRunner broken; // cannot start anything
        RegistryCom0com missing(env(broken));
        QVERIFY(!await(missing.driverInstalled()));
        QVERIFY(await(missing.busyComNames()).isEmpty());
    }

    void buildElevatedPsCommand_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected");
        // Each argument stands in double quotes inside one single-quoted PowerShell string. The
        // script passes on the tool's exit code, and a Start-Process that throws gives 1223, which
        // installPair() reports as missing administrator rights.
        QTest::newRow("plain")
            << "C:\\App\\vcom\\pairctl.exe" << QStringList{"remove", "3"}
            << "try { $proc = Start-Process -FilePath 'C:\\App\\vcom\\pairctl.exe' -WorkingDirectory "
               "'C:\\App\\vcom' -ArgumentList '\"remove\" \"3\"' -Verb RunAs -Wait -PassThru; exit "
               "$proc.ExitCode } catch { exit 1223 }";
        // Two layers of quoting: an apostrophe is doubled for the PowerShell string, and a double
        // quote gets a backslash for the tool's own command line. PowerShell does not expand
        // $env:PATH within single quotes, so it needs no escape.
        QTest::newRow("apostrophes doubled, quotes escaped, dollars kept")
            << "C:\\Bob's Tools\\pairctl.exe" << QStringList{"--output", "C:\\T\\it's \"x\" $env:PATH.txt"}
            << "try { $proc = Start-Process -FilePath 'C:\\Bob''s Tools\\pairctl.exe' -WorkingDirectory "
               "'C:\\Bob''s Tools' -ArgumentList '\"--output\" \"C:\\T\\it''s \\\"x\\\" $env:PATH.txt\"' -Verb RunAs "
               "-Wait -PassThru; exit $proc.ExitCode } catch { exit 1223 }";
    }
    void buildElevatedPsCommand()
    {
        QFETCH(QString, tool);
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        QCOMPARE(Com0com::buildElevatedPsCommand(tool, arguments), expected);
    }

    void neutral_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Matching ignores case and keeps the port number, so CNCB12 becomes 端口B12. The tool's
        // name is replaced with or without .exe, leaving no stray ending behind.
        QTest::newRow("driver, sides, tool") << "COM0COM: CNCA0 and CNCB12 busy, see PairCtl.exe / pairctl"
                                             << "虚拟串口驱动: 端口A0 and 端口B12 busy, see 驱动工具 / 驱动工具";
        // Letters directly before or after the name mean that it is part of another word.
        QTest::newRow("inside words untouched") << "XCNCA1 CNCB2x"
                                                << "XCNCA1 CNCB2x";
        QTest::newRow("nothing to replace") << "setup failed"
                                            << "setup failed";
    }
    void neutral()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(Com0com::_neutral(text), expected);
    }

    void pickFree_data()
    {
        QTest::addColumn<QStringList>("pairs");
        QTest::addColumn<QStringList>("busy");
        QTest::addColumn<QString>("expected");
        // The lowest free number wins: 2 is the gap between pairs 1 and 3. Since com4 is busy in
        // lower case as well, the first free name is COM5.
        QTest::newRow("gap at 2, COM5 after COM3 and com4")
            << QStringList{"0", "1", "3"} << QStringList{"COM3", "com4"} << "2 COM5";
        // Pair numbers start at 0, but port names are tried from COM3 on.
        QTest::newRow("nothing used") << QStringList{} << QStringList{} << "0 COM3";
        QStringList all, coms;
        // Pairs 0 to 255 and names COM3 to COM99 fill both ranges to the last value, so one step
        // too far in either search would return a number or name instead of the message.
        for (int i = 0; i <= 255; ++i)
            all << QString::number(i);
        for (int k = 3; k <= 99; ++k)
            coms << QStringLiteral("COM%1").arg(k);
        QTest::newRow("all used")
            << all << coms << "虚拟串口对已用满（256 对），请先删除不用的 COM3~COM99 都被占用，请先删除不用的虚拟串口";
    }
    void pickFree()
    {
        QFETCH(QStringList, pairs);
        QFETCH(QStringList, busy);
        QFETCH(QString, expected);
        QStringList ports, serial;
        // Each used pair needs a PortName, because a side without one is not listed and its number
        // would look free.
        for (const QString &n : pairs)
            ports << kPortKey + "CNCA" + n << "    PortName    REG_SZ    COM1" + n;
        for (const QString &name : busy)
            serial << "    \\Device\\x    REG_SZ    " + name;
        FakeProcessRunner runner;
        script(runner, registry(reg(serial), reg(ports), {}));
        RegistryCom0com driver(env(runner));
        QString pair, com;
        // The two picks are caught separately, so an exception from the first does not keep the
        // second from being tested.
        try {
            pair = QString::number(await(driver.pickFreePair()));
        } catch (const Com0comException &e) {
            pair = e.message();
        }
        try {
            com = await(driver.pickFreeCom());
        } catch (const Com0comException &e) {
            com = e.message();
        }
        QCOMPARE(pair + " " + com, expected);
    }

    void installPair_data()
    {
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<bool>("appears");
        QTest::addColumn<QString>("expected");
        QTest::newRow("made") << 0 << QByteArray("ok\r\n") << true << "pair 2 COM5";
        // Exit code 0 alone is not success: a line starting with ERROR makes the run fail. Only
        // that line goes into the message, with CNCA2 and com0com replaced, and "Preparing" is
        // left out.
        QTest::newRow("ERROR line with exit 0") << 0 << QByteArray("Preparing\r\nERROR: CNCA2 in use by com0com\r\n")
                                                << true << "虚拟串口驱动操作失败：ERROR: 端口A2 in use by 虚拟串口驱动";
        QTest::newRow("refused elevation")
            << 1223 << QByteArray() << true << "需要管理员权限：请在弹出的确认框里点「是」";
        // The output is trimmed and made neutral before it is shown; only when there is none does
        // the message fall back to the exit code, as in the next row.
        QTest::newRow("failure with output")
            << 5 << QByteArray("  pairctl.exe crashed \r\n") << true << "虚拟串口驱动操作失败：驱动工具 crashed";
        QTest::newRow("failure without output") << 3 << QByteArray() << true << "虚拟串口驱动操作失败：退出码 3";
        // The tool reports success, but COM5 stays out of the device map, so the wait has to end
        // with its own message that includes the tool's output.
        QTest::newRow("name never appears")
            << 0 << QByteArray("done in CNCB2\r\n") << false << "端口对已提交但 COM5 迟迟未出现。输出：done in 端口B2";
    }
    void installPair()
    {
        QFETCH(int, exitCode);
        QFETCH(QByteArray, output);
        QFETCH(bool, appears);
        QFETCH(QString, expected);
        // Turns true when the tool runs, so COM5 can be seen in the device map only afterwards.
        bool installed = false;
        QString outputPath;
        QStringList toolArgs;
        FakeProcessRunner runner;
        script(runner, [&](const QString &program, const QStringList &args) -> FakeToolResult {
            if (program == QLatin1String("reg")) {
                if (args.value(1).endsWith(QLatin1String("SERIALCOMM")))
                    return {0, installed && appears ? "    \\Device\\x    REG_SZ    COM5\r\n" : ""};
                // Pairs 0 and 1 are taken, so the install must use number 2.
                return {0, reg({kPortKey + "CNCA0", "    PortName    REG_SZ    COM3", kPortKey + "CNCA1",
                                "    PortName    REG_SZ    COM4"})
                               .toUtf8()};
            }
            toolArgs = args;
            // powershell -NoProfile -Command {command}: the output file sits in the command.
            const QString command = args.value(2);
            // The searched text, quotes and blank included, is 12 characters long, so from points
            // at the first character of the path, which runs up to the next double quote.
            const qsizetype from = command.indexOf(QLatin1String("\"--output\" \"")) + 12;
            outputPath = command.mid(from, command.indexOf(QLatin1Char('"'), from) - from);
            // Without output no file is made at all, so the driver must also cope with a missing
            // output file.
            if (!output.isEmpty()) {
                QFile file(outputPath);
                file.open(QIODevice::WriteOnly);
                file.write(output);
            }
            installed = true;
            // The process itself prints nothing: the tool's text reaches the driver only through
            // the output file.
            return {exitCode, {}};
        });
        RegistryCom0com driver(env(runner));
        // Uses capture() and not await(), because the install waits on the fake clock between its
        // checks and the loop below has to advance it.
        auto captured = capture(driver.installPair(QStringLiteral("COM5")));
        // 30 rounds are more than the 20 checks the driver makes before it gives up, so the task
        // can finish, and a task that hangs fails the test instead of blocking it.
        for (int i = 0; i < 30 && !captured->finished; ++i) {
            QCoreApplication::processEvents();
            clock.advance(Com0com::kInstallCheckInterval);
        }
        QVERIFY(captured->finished);
        const QString got = captured->error
                                ? errorText(captured->error)
                                : QStringLiteral("pair %1 %2").arg(captured->value->n).arg(captured->value->com);
        QCOMPARE(got, expected);
        QCOMPARE(toolArgs.mid(0, 2), (QStringList{"-NoProfile", "-Command"}));
        QVERIFY(toolArgs.value(2).contains("-ArgumentList '\"--silent\" \"--wait\" \"30\" \"--output\" \""));
        // The A side of pair 2 gets the wanted name, and "-" is passed for the B side.
        QVERIFY(toolArgs.value(2).endsWith(
            "\"install\" \"2\" \"PortName=COM5\" \"-\"' -Verb RunAs -Wait -PassThru; exit $proc.ExitCode } "
            "catch { exit 1223 }"));
        QVERIFY(QFileInfo(outputPath).fileName().startsWith(QLatin1String("velmora-pairctl-")));
        // Holds for each row, so the output file must be removed after a failed install too.
        QVERIFY(!QFile::exists(outputPath));
        const int serialQueries = int(std::count_if(runner.requests.begin(), runner.requests.end(), [](const auto &c) {
            return c.arguments.value(1).endsWith(QLatin1String("SERIALCOMM"));
        }));
        // A failing exit code or an ERROR line ends the install before the device map is asked, so
        // 0 queries. Otherwise a port that is there at once takes 1 query, and one that never
        // appears takes 20.
        QCOMPARE(serialQueries, exitCode == 0 && !output.startsWith("Preparing") ? (appears ? 1 : 20) : 0);
    }

    void toolMissing()
    {
        FakeProcessRunner runner;
        script(runner, registry({}, {}, [](const QStringList &) { return FakeToolResult{0, {}}; }));
        // The empty list means that no file exists, so each place searched for the tool comes up
        // empty.
        RegistryCom0com driver(env(runner, {}));
        QVERIFY(!driver.locatePairctl());
        // The error is read without running the event loop, so the missing tool has to be noticed
        // before the task first waits for anything.
        QCOMPARE(errorText(capture(driver.installPair(QStringLiteral("COM5")))->error),
                 QStringLiteral("未找到虚拟串口驱动工具。请重新安装客户端完整版"));
        QCOMPARE(errorText(capture(driver.removePair(7))->error),
                 QStringLiteral("未找到虚拟串口驱动工具，无法删除 COM7，请手动清理"));
        // The tool is looked up first: without it not even a registry query is made.
        QVERIFY(runner.requests.isEmpty());
    }

    void locatePairctl_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("expected");
        // Both files exist, so this row fixes the order of the search: the vcom folder comes
        // before the program's own.
        QTest::newRow("beside the program first")
            << QStringList{"C:\\App\\pairctl.exe", "C:\\App\\vcom\\pairctl.exe"} << "C:\\App\\vcom\\pairctl.exe";
        QTest::newRow("program directory") << QStringList{"C:\\App\\pairctl.exe"} << "C:\\App\\pairctl.exe";
        QTest::newRow("driver package (x86)") << QStringList{"C:\\Program Files (x86)\\com0com\\pairctl.exe"}
                                              << "C:\\Program Files (x86)\\com0com\\pairctl.exe";
    }
    void locatePairctl()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, expected);
        FakeProcessRunner runner;
        RegistryCom0com driver(env(runner, existing));
        // A tool that is not found gives an empty text here, which matches none of the rows.
        QCOMPARE(driver.locatePairctl().value_or(QString()), expected);
    }

    void removePairRunsTool()
    {
        QStringList command;
        FakeProcessRunner runner;
        script(runner, [&](const QString &program, const QStringList &args) -> FakeToolResult {
            // The program is put in front, so the PowerShell script sits at index 3 here and not
            // at 2 as in the arguments alone.
            command = QStringList{program} + args;
            return {0, {}};
        });
        RegistryCom0com driver(env(runner));
        await(driver.removePair(4));
        QCOMPARE(command.value(0), QStringLiteral("powershell"));
        // The closing apostrophe is part of the check: no argument may follow the pair number.
        QVERIFY(command.value(3).contains("\"remove\" \"4\"'"));
    }
};

// A main without a GUI still creates the QCoreApplication whose event loop await() runs.
QTEST_GUILESS_MAIN(Com0comTest)
#include "tst_com0com.moc"
