// The Linux pair driver for real: pairctl with its setup library making pairs (a keeper process
// holding a pty) in a temporary vcom directory, driven through LinuxCom0com as the client drives it.
#include "app/base/clock.h"
#include "app/vcom/pair_keeper_linux.h"
#include "app/vcom/port_pair_linux.h"
#include "app/vcom/vcom_directory_linux.h"
#include "tests/support/task_capture.h"
#include "tests/unit/vcom_linux/pty_io.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

template <class T> T await(QCoro::Task<T> task)
{
    auto captured = capture(std::move(task));
    QElapsedTimer timer;
    timer.start();
    while (!captured->finished && timer.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!captured->finished)
        throw std::runtime_error("timed out");
    if (captured->error)
        std::rethrow_exception(captured->error);
    if constexpr (!std::is_void_v<T>)
        return *captured->value;
}

// Gone, or ended and waiting to be reaped by init.
bool processGone(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    return text.mid(text.lastIndexOf(')') + 2, 1) == "Z";
}

bool isLink(const QString &path)
{
    return QFileInfo(path).isSymLink();
}

bool isSocket(const QString &path)
{
    struct stat st {};
    return lstat(path.toLocal8Bit().constData(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// The bridge's side of a pair: the master taken from the keeper.
struct BridgeSide {
    pair_keeper::Handover handover;
    RawPort port{QString()};
    explicit BridgeSide(const QString &socketPath) : handover(pair_keeper::fetchPort(socketPath.toStdString()))
    {
        port.fd = handover.master;
    }
    ~BridgeSide()
    {
        if (handover.connection >= 0)
            ::close(handover.connection);
    }
    bool ok() const { return handover.result == pair_keeper::Handover::Result::Ok; }
};

} // namespace

class LinuxPortPairsTest : public QObject {
    Q_OBJECT

    QTemporaryDir temp;
    QString dir;
    SystemClock clock;
    SystemProcessRunner runner;
    std::unique_ptr<LinuxCom0com> driver;
    QList<pid_t> seen; // pair processes to reap at the end

    void remember()
    {
        for (const auto &record : vcom_directory::readRecords(dir.toStdString()))
            if (!seen.contains(record.pid))
                seen.append(record.pid);
    }

    QString pairctl() const { return QStringLiteral(VELMORA_BINARY_DIR "/pairctl/pairctl"); }

    // Runs pairctl directly; its exit code and output file.
    std::pair<int, QString> runTool(const QStringList &arguments)
    {
        const QString out = temp.filePath(QStringLiteral("out.txt"));
        QFile::remove(out);
        QProcess p;
        p.start(pairctl(), QStringList{"--output", out} + arguments);
        p.waitForFinished(30000);
        QFile f(out);
        f.open(QIODevice::ReadOnly);
        return {p.exitCode(), QString::fromUtf8(f.readAll())};
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(temp.isValid());
        // Pair processes outlive pairctl; adopted here, they are reaped by this test when they end
        // (the init of a container may never do it).
        prctl(PR_SET_CHILD_SUBREAPER, 1);
        dir = temp.filePath(QStringLiteral("vcom"));
        qputenv("VELMORA_VCOM_DIR", dir.toLocal8Bit());
        qputenv("VELMORA_PAIRCTL", pairctl().toLocal8Bit());
        Com0com::Environment env;
        env.runner = &runner;
        env.clock = &clock;
        env.exeDir = QCoreApplication::applicationDirPath();
        env.tempDir = temp.path();
        driver = std::make_unique<LinuxCom0com>(env);
    }

    void cleanupTestCase()
    {
        // Whatever a failed check left: end the pairs' processes and drop the directory.
        for (const auto &record : vcom_directory::readRecords(dir.toStdString()))
            ::kill(record.pid, SIGTERM);
        for (pid_t pid : seen)
            waitpid(pid, nullptr, 0);
        // Empty when the set-up failed: QDir("") is the working directory, which is not ours to remove.
        if (!dir.isEmpty())
            QDir(dir).removeRecursively();
    }

    void installCarriesEveryByteAndRemoveCleansUp()
    {
        QVERIFY(await(driver->driverInstalled()));
        QCOMPARE(driver->locatePairctl().value_or(QString()), pairctl());
        const QString com = await(driver->pickFreeCom());
        QCOMPARE(com, QStringLiteral("COM3"));
        const Com0comPair pair = await(driver->installPair(com));
        QCOMPARE(pair, (Com0comPair{0, QStringLiteral("COM3")}));
        QVERIFY(isLink(dir + "/COM3"));
        QVERIFY(isSocket(driver->bridgePortPath(0)));
        struct stat st {};
        QCOMPARE(lstat(driver->bridgePortPath(0).toLocal8Bit().constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0600u);
        QCOMPARE(driver->comPortPath(com), dir + "/COM3");
        QCOMPARE(await(driver->listPairs()), (QList<Com0comPair>{{0, "COM3"}}));
        QCOMPARE(await(driver->busyComNames()), (QSet<QString>{"COM3"}));

        {
            RawPort visible(dir + "/COM3");
            BridgeSide hidden(driver->bridgePortPath(0));
            QVERIFY(visible.isOpen() && hidden.ok());
            QVERIFY(visible.write(everyByteValue()));
            QCOMPARE(hidden.port.read(256), everyByteValue());
            QVERIFY(hidden.port.write(everyByteValue()));
            QCOMPARE(visible.read(256), everyByteValue());
            // One bridge at a time.
            BridgeSide second(driver->bridgePortPath(0));
            QCOMPARE(int(second.handover.result), int(pair_keeper::Handover::Result::Busy));
        }
        // Serial software closing and opening the port again, and the bridge going and coming
        // back, keep the pair; what was written while no bridge held the port is gone.
        {
            RawPort again(dir + "/COM3");
            QVERIFY(again.write("written while no bridge ran"));
            BridgeSide hidden(driver->bridgePortPath(0));
            QVERIFY(hidden.ok());
            QVERIFY(again.write("ping"));
            QCOMPARE(hidden.port.read(4), QByteArray("ping"));
        }

        // The second pair takes the next number and name.
        const Com0comPair second = await(driver->installPair(await(driver->pickFreeCom())));
        QCOMPARE(second, (Com0comPair{1, QStringLiteral("COM4")}));

        const auto records = vcom_directory::readRecords(dir.toStdString());
        QCOMPARE(records.size(), size_t(2));
        remember();
        await(driver->removePair(0));
        await(driver->removePair(1));
        QVERIFY(!isLink(dir + "/COM3") && !isLink(dir + "/COM4"));
        QVERIFY(!isSocket(driver->bridgePortPath(0)) && !isSocket(driver->bridgePortPath(1)));
        QVERIFY(await(driver->listPairs()).isEmpty());
        for (const auto &record : records)
            QVERIFY(processGone(record.pid));
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");
        QTest::newRow("no command") << QStringList{"--silent"} << "ERROR: no command given (install or remove)\n";
        QTest::newRow("unknown command") << QStringList{"list"} << "ERROR: unknown command list\n";
        QTest::newRow("pair out of range") << QStringList{"install", "256", "PortName=COM5", "-"}
                                           << "ERROR: install: a pair number from 0 to 255 is needed\n";
        QTest::newRow("name that is not a COM name")
            << QStringList{"install", "0", "PortName=../x", "-"} << "ERROR: install: bad port name ../x\n";
        QTest::newRow("missing pair") << QStringList{"remove", "9"} << "ERROR: pair 9 does not exist\n";
        QTest::newRow("bad wait") << QStringList{"--wait", "x", "remove", "1"} << "ERROR: bad --wait value x\n";
    }
    void refusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        const auto [code, output] = runTool(arguments);
        QCOMPARE(output, error);
        QCOMPARE(code, 1);
        QVERIFY(vcom_directory::readRecords(dir.toStdString()).empty());
    }

    void failuresReachTheClient()
    {
        const Com0comPair pair = await(driver->installPair(QStringLiteral("COM7")));
        // The same number again: the tool's ERROR line becomes the message, the first pair stays.
        QString message;
        try {
            await(driver->_runElevated(pairctl(), {"install", "0", "PortName=COM8", "-"}));
        } catch (const Com0comException &e) {
            message = e.message();
        }
        QCOMPARE(message, QStringLiteral("虚拟串口驱动操作失败：ERROR: pair 0 already exists"));
        QVERIFY(isLink(dir + "/COM7") && !isLink(dir + "/COM8"));

        // A pair whose keeper died is no pair any more; made again, it works; removing one whose
        // keeper died still clears the links and the record.
        const auto records = vcom_directory::readRecords(dir.toStdString());
        QCOMPARE(records.size(), size_t(1));
        remember();
        ::kill(records.front().pid, SIGKILL);
        QTRY_VERIFY(processGone(records.front().pid));
        QVERIFY(await(driver->listPairs()).isEmpty());
        QCOMPARE(await(driver->restorePair(pair.n, QStringLiteral("COM7"))), true);
        QCOMPARE(await(driver->listPairs()), (QList<Com0comPair>{{pair.n, "COM7"}}));
        QCOMPARE(await(driver->restorePair(pair.n, QStringLiteral("COM7"))), false);
        {
            RawPort visible(dir + "/COM7");
            BridgeSide hidden(driver->bridgePortPath(pair.n));
            QVERIFY(visible.isOpen() && hidden.ok());
            QVERIFY(visible.write("back"));
            QCOMPARE(hidden.port.read(4), QByteArray("back"));
        }
        remember();
        const auto again = vcom_directory::readRecords(dir.toStdString());
        ::kill(again.front().pid, SIGKILL);
        QTRY_VERIFY(processGone(again.front().pid));
        await(driver->removePair(pair.n));
        QVERIFY(!isLink(dir + "/COM7") && !isSocket(driver->bridgePortPath(0)));
        QVERIFY(vcom_directory::readRecords(dir.toStdString()).empty());
    }

    // A folder other users can reach is refused, and nothing is made in it.
    void openFolderIsRefused()
    {
        QVERIFY(QDir().mkpath(dir));
        QVERIFY(QFile::setPermissions(dir, QFileDevice::Permissions(0x7777)));
        const auto [code, output] = runTool({"install", "0", "PortName=COM5", "-"});
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(output, QStringLiteral("ERROR: %1 is open to other users (it must be mode 0700)\n").arg(dir));
        QCOMPARE(code, 1);
        QVERIFY(!isLink(dir + "/COM5"));
    }
};

QTEST_GUILESS_MAIN(LinuxPortPairsTest)
#include "tst_linux_port_pairs.moc"
