#include "app/base/process_runner.h"
#include "app/diagnostics/probes.h"
#include "tests/support/task_capture.h"

#include <QCoro/QCoroTask>
#include <QProcess>
#include <QtTest>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// Probes of an address that never answers. The test thread moves into a network namespace of its
// own (gone with the test) with a veth pair that swallows every packet to 10.77.0.9 and no default
// route, so nothing leaves this machine.
class TstProbesNetns : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (geteuid() != 0)
            QSKIP("needs root for a network namespace");
        m_original = open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
        QVERIFY(m_original >= 0);
        QVERIFY2(unshare(CLONE_NEWNET) == 0, strerror(errno));
        m_inside = true;
        QVERIFY(ip({u"link"_s, u"set"_s, u"lo"_s, u"up"_s}));
        // A veth pair whose far end has no address: what is sent to 10.77.0.9 (its link address
        // fixed, so not even an address request goes unanswered) is dropped there in silence.
        QVERIFY(ip({u"link"_s, u"add"_s, u"vlprobe0"_s, u"type"_s, u"veth"_s, u"peer"_s, u"name"_s, u"vlprobe1"_s}));
        QVERIFY(ip({u"addr"_s, u"add"_s, u"10.77.0.1/24"_s, u"dev"_s, u"vlprobe0"_s}));
        QVERIFY(ip({u"link"_s, u"set"_s, u"vlprobe0"_s, u"up"_s}));
        QVERIFY(ip({u"link"_s, u"set"_s, u"vlprobe1"_s, u"up"_s}));
        QVERIFY(ip({u"neigh"_s, u"add"_s, u"10.77.0.9"_s, u"lladdr"_s, u"02:00:00:00:77:09"_s, u"dev"_s, u"vlprobe0"_s,
                    u"nud"_s, u"permanent"_s}));
        QString routes;
        QVERIFY(ip({u"route"_s, u"show"_s, u"default"_s}, &routes));
        QVERIFY2(routes.trimmed().isEmpty(), qPrintable(routes));
    }

    void cleanupTestCase()
    {
        // The namespace and its interface go away once nothing is left in it.
        if (m_inside)
            QVERIFY(setns(m_original, CLONE_NEWNET) == 0);
        if (m_original >= 0)
            close(m_original);
    }

    void pingWithoutAnswerIsNoReply()
    {
        SystemProcessRunner runner;
        const ProbeResult result = AWAIT_TASK(probePing(runner, u"10.77.0.9"_s));
        if (result.status == ProbeStatus::unsupported)
            QSKIP("no ping program on this machine");
        QCOMPARE(probeStatusName(result.status), u"noReply"_s);
        QCOMPARE(result.sent.value_or(-1), 4);
        QCOMPARE(result.received.value_or(-1), 0);
    }

    void tcpConnectWithoutAnswerTimesOut()
    {
        ProbeTimeouts timeouts;
        timeouts.connect = std::chrono::milliseconds(500);
        const ProbeResult result = AWAIT_TASK(probeTcp(u"10.77.0.9"_s, u"443"_s, timeouts));
        QCOMPARE(probeStatusName(result.status), u"timeout"_s);
        QVERIFY(!result.message.isEmpty());
    }

private:
    static bool ip(const QStringList &args, QString *out = nullptr)
    {
        QProcess p;
        p.start(u"ip"_s, args);
        if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            qWarning() << "ip" << args << p.readAllStandardError();
            return false;
        }
        if (out)
            *out = QString::fromUtf8(p.readAllStandardOutput());
        return true;
    }

    int m_original = -1;
    bool m_inside = false;
};

QTEST_GUILESS_MAIN(TstProbesNetns)
#include "tst_probes_netns.moc"
