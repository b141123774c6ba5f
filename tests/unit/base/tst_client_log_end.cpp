// The client log's handler ends while other threads are still logging, as at a program's exit:
// the handler before is back, every line written is whole and redacted, and nothing is written
// once the installation has ended.
#include "app/base/client_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcEndTest, "velmora.test.end")

namespace {

std::atomic<int> g_before{0};

void handlerBefore(QtMsgType, const QMessageLogContext &, const QString &)
{
    g_before.fetch_add(1);
}

} // namespace

class TstClientLogEnd : public QObject {
    Q_OBJECT

private slots:
    void endsWhileOtherThreadsLog()
    {
        QTemporaryDir data;
        QVERIFY(data.isValid());
        QVERIFY(QFile::setPermissions(data.path(),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        const QString file = QDir(data.path()).filePath(u"logs/velmora-test.log"_s);
        const QtMessageHandler original = qInstallMessageHandler(handlerBefore);

        std::optional<client_log::Installation> log;
        log.emplace(client_log::install(data.path(), u"velmora-test"_s, [](QtMsgType, const char *) { return true; }));
        std::atomic<bool> stop{false};
        std::vector<std::thread> threads;
        for (int i = 0; i < 4; ++i) {
            threads.emplace_back([&stop] {
                while (!stop.load())
                    qCWarning(lcEndTest) << "worker line for 13800000001";
            });
        }
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(file).size() > 4096, 30000);

        log.reset();
        const qint64 written = QFileInfo(file).size();
        // The threads log on, now to the handler before only.
        const int echoed = g_before.load();
        QTRY_VERIFY_WITH_TIMEOUT(g_before.load() > echoed + 1000, 30000);
        stop.store(true);
        for (std::thread &t : threads)
            t.join();
        QCOMPARE(QFileInfo(file).size(), written);

        QFile read(file);
        QVERIFY(read.open(QIODevice::ReadOnly));
        const QByteArray text = read.readAll();
        QVERIFY(text.endsWith('\n'));
        QVERIFY(!text.contains("13800000001"));
        for (const QByteArray &line : text.split('\n')) {
            if (!line.isEmpty())
                QVERIFY2(line.endsWith("velmora.test.end: worker line for [phone removed]"), line.constData());
        }
        // The handler in place is the one from before the installation.
        QVERIFY(qInstallMessageHandler(original) == &handlerBefore);
    }
};

QTEST_GUILESS_MAIN(TstClientLogEnd)
#include "tst_client_log_end.moc"
