// The Linux tunnel service for real: velmora-tunneld serve inside a client namespace, asked over
// its socket by the controller, a WireGuard handshake with the access node, bytes through the
// tunnel, ownership of a tunnel, adoption after the service was killed, and nothing left behind.
#include "app/tunnel/tunnel_controller_linux.h"
#include "app/tunnel/tunnel_probe_linux.h"
#include "tests/support/netns_await.h"
#include "tests/support/netns_sandbox.h"
#include "tests/support/tunneld_process.h"

#include <QDir>
#include <QJsonDocument>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include "shared/tunneld_protocol.h"
#include "tunneld/tunnel_state_linux.h"
#include <grp.h>
#include <sodium.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// One name serves as the tunnel name in requests, the network interface that the tests delete with
// `ip link del`, and the stem of the record file (VelmoraTunnel.state.json). With 13 characters it
// fits Linux's limit of 15 for an interface name.
const QString kTunnel = QStringLiteral("VelmoraTunnel");
// The service's group and a member of it that is not root; no user database entry is needed.
constexpr gid_t kGroup = 61300;
// Also used as this user's primary group, so kGroup reaches it only as a supplementary group.
constexpr uid_t kOtherMember = 61301;

using KeyPair = NetnsSandbox::KeyPair;

// The exact spelling and spacing matter: badConfigurationIsRefused_data cuts whole lines out of
// this text by literal match, and a replace that finds nothing would leave a good configuration.
QString confText(const QString &priv, const QString &address, const QString &peer, const QString &endpoint,
                 const QString &allowed)
{
    return QStringLiteral("[Interface]\nPrivateKey = %1\nAddress = %2\nDNS = 223.5.5.5\nMTU = 1420\n\n"
                          "[Peer]\nPublicKey = %3\nEndpoint = %4\nAllowedIPs = %5\nPersistentKeepalive = 25\n")
        .arg(priv, address, peer, endpoint, allowed);
}

// One line to the gateway's echo service through the tunnel; what came back.
QByteArray echo(const QString &host, quint16 port, const QByteArray &line)
{
    QTcpSocket s;
    s.connectToHost(host, port);
    // The failure comes back as text, so a QCOMPARE on the result prints the reason instead of an
    // empty array.
    if (!s.waitForConnected(5000))
        return "connect failed: " + s.errorString().toUtf8();
    s.write(line);
    QByteArray got;
    // Stops once as many bytes came back as were sent. The 5 s limit counts anew for each wait,
    // and on a time-out or a closed connection the part received so far is returned.
    while (got.size() < line.size() && s.waitForReadyRead(5000))
        got += s.readAll();
    return got;
}

// The reply code another member of the group gets for request: run in a child process with
// that user's credentials.
QString codeAsOtherMember(const QString &socketPath, const QJsonObject &request, QString *stage = nullptr)
{
    int pipeFd[2];
    if (::pipe(pipeFd) != 0)
        return QStringLiteral("<no pipe>");
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFd[0]);
        // The order is fixed: groups first, then the group id, the user id last, because a process
        // that has given up root may no longer change its groups. If a step fails, the child exits
        // without writing, and the caller sees an empty code that matches no expected one.
        const gid_t groups[] = {kGroup};
        if (::setgroups(1, groups) != 0 || ::setresgid(kOtherMember, kOtherMember, kOtherMember) != 0 ||
            ::setresuid(kOtherMember, kOtherMember, kOtherMember) != 0)
            ::_exit(3);
        const QJsonObject r = TunneldPeer::ask(socketPath, request);
        // The answer travels as one line of text, code and stage with a space between: "ok
        // connected", or "not-owner " when the reply has no stage.
        const QByteArray out =
            (r.value(QLatin1String("ok")).toBool() ? QByteArray("ok")
                                                   : r.value(QLatin1String("code")).toString().toUtf8()) +
            ' ' + r.value(QLatin1String("stage")).toString().toUtf8();
        // The text is far smaller than a pipe's buffer, so one write takes it whole. _exit then
        // ends the child without running the exit handlers and destructors it copied from the test
        // process.
        [[maybe_unused]] const ssize_t n = ::write(pipeFd[1], out.constData(), static_cast<size_t>(out.size()));
        ::_exit(0);
    }
    ::close(pipeFd[1]);
    QByteArray got;
    char buf[256];
    ssize_t n;
    // Reads to end of file, which comes only because the parent has closed its own copy of the
    // write end; with that still open this loop would wait forever.
    while ((n = ::read(pipeFd[0], buf, sizeof buf)) > 0)
        got.append(buf, n);
    ::close(pipeFd[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Splits at the first space: "ok connected" gives the code "ok" and the stage "connected".
    const QString text = QString::fromUtf8(got);
    if (stage)
        *stage = text.section(QLatin1Char(' '), 1);
    return text.section(QLatin1Char(' '), 0, 0);
}

} // namespace

// All tests share one sandbox, one client key and one service process, so each must leave no
// tunnel for the next. A test may kill the service or block the node; cleanup() starts the service
// again, stops a tunnel still up and lifts the block. Expected values are checked from several
// sides: the controller, raw requests on the socket, the kernel's own state and the files in the
// state directory.
class TunneldNetnsTest : public QObject {
    Q_OBJECT

private:
    NetnsSandbox m_sandbox{QStringLiteral("td")};
    std::unique_ptr<TunneldProcess> m_service;
    KeyPair m_client;

    // Each call stands for a freshly started program: a new controller with nothing remembered
    // from an earlier one. A failed initialize is only logged here, and the checks of the calling
    // test then have to catch it.
    std::unique_ptr<LinuxTunnelController> controller()
    {
        auto c = std::make_unique<LinuxTunnelController>(LinuxTunnelController::Options{m_service->socketPath()});
        const QString err = NetnsAwait::run(c->initialize(kTunnel));
        if (!err.isEmpty())
            qWarning("%s", qPrintable(err));
        return c;
    }

    // A stage that cannot be read becomes a text of its own, so it can never pass for
    // "disconnected".
    QString stageOf(LinuxTunnelController &c)
    {
        return NetnsAwait::value(c.stage()).value_or(QStringLiteral("<unreadable>"));
    }

    // Hidden and special files are listed too, so a forgotten temporary file or socket also counts
    // as left behind. Only the service's lock file is expected to stay.
    QStringList filesLeft() const
    {
        QStringList left = QDir(m_service->stateDir()).entryList(QDir::Files | QDir::System | QDir::Hidden);
        left.removeAll(QStringLiteral("tunneld.lock"));
        return left;
    }

    QString conf(const QString &allowed = QStringLiteral("10.77.0.0/16")) const
    {
        return confText(m_client.priv, QStringLiteral("10.77.1.2/32"), m_sandbox.nodePublicKey(), m_sandbox.endpoint(),
                        allowed);
    }

    // Asks the service directly, past the controller, to see raw fields such as owner_uid,
    // up_since_ms and error.
    QJsonObject status() { return TunneldPeer::ask(m_service->socketPath(), TunneldProtocol::statusRequest(kTunnel)); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY_SANDBOX_UP(m_sandbox, kTunnel);
        QVERIFY(sodium_init() >= 0);
        m_client = NetnsSandbox::newKeyPair();
        // The node answers only peers it knows, so the key has to be registered before any test
        // waits for a handshake.
        QVERIFY(m_sandbox.addPeer(m_client.pub, QStringLiteral("10.77.1.2")));
        m_service = std::make_unique<TunneldProcess>(kGroup);
        QString error;
        QVERIFY2(m_service->start(&error), qPrintable(error));
    }

    void cleanup()
    {
        // Runs after every test and every data row, failed ones included. stopVpn needs a live
        // service, so one that a test killed is started first.
        if (!m_service->running()) {
            QString error;
            QVERIFY2(m_service->start(&error), qPrintable(error));
        }
        auto c = controller();
        NetnsAwait::run(c->stopVpn());
        m_sandbox.block(false);
    }

    void cleanupTestCase()
    {
        // Null when initTestCase ended before it made the service.
        if (m_service) {
            QVERIFY2(m_service->stop(), qPrintable(m_service->log()));
            QCOMPARE(NetnsSandbox::leftovers(kTunnel), QStringList());
            m_service.reset();
        }
        m_sandbox.down();
    }

    void bringUpCarriesTrafficAndLeavesNothing_data()
    {
        QTest::addColumn<QString>("allowed");
        QTest::addColumn<bool>("policyRouting");
        QTest::newRow("organization network") << QStringLiteral("10.77.0.0/16") << false;
        // With every address routed into the tunnel, WireGuard's own packets to the endpoint would
        // go into it as well and never leave. Policy rules prevent that, hence the true in this
        // row; the narrower ranges get by with plain routes.
        QTest::newRow("everything, endpoint kept outside") << QStringLiteral("0.0.0.0/0") << true;
        QTest::newRow("two ranges") << QStringLiteral("10.77.0.10/32, 10.77.0.11/32") << false;
    }

    void bringUpCarriesTrafficAndLeavesNothing()
    {
        QFETCH(QString, allowed);
        QFETCH(bool, policyRouting);
        auto c = controller();
        // Made before startVpn, since a spy records only the signals sent after it exists.
        QSignalSpy stages(c.get(), &TunnelController::stageChanged);
        QCOMPARE(NetnsAwait::run(
                     c->startVpn(m_sandbox.endpoint(), conf(allowed), QStringLiteral("com.kestrow.velmora.vpn"))),
                 QString());
        QCOMPARE(stageOf(*c), QStringLiteral("connected"));
        QVERIFY(stages.contains(QVariantList{QStringLiteral("connected")}));

        QCOMPARE(echo(QStringLiteral("10.77.0.10"), 4001, "ping through the tunnel\n"),
                 QByteArray("ping through the tunnel\n"));
        LinuxTunnelProbe probe(m_service->socketPath(), kTunnel);
        const auto handshake = NetnsAwait::value(probe.lastHandshake());
        // Two layers: the outer optional says the probe could read the tunnel, the inner one that
        // a handshake has taken place. droppedTrafficGivesNoHandshake relies on the same
        // difference.
        QVERIFY(handshake && *handshake);
        QVERIFY(qAbs(handshake.value()->secsTo(QDateTime::currentDateTimeUtc())) < 120);
        const QJsonObject s = status();
        // The test process itself is root, so the tunnel it asked for belongs to uid 0.
        QCOMPARE(s.value(QStringLiteral("owner_uid")).toInteger(), qint64(0));
        QCOMPARE(s.value(QStringLiteral("handshake_ages_s")).toArray().size(), 1);

        QProcess p;
        p.start(QStringLiteral("ip"), {QStringLiteral("-4"), QStringLiteral("rule")});
        p.waitForFinished();
        QCOMPARE(QString::fromUtf8(p.readAll()).contains(QLatin1String("suppress_prefixlength 0")), policyRouting);

        QCOMPARE(NetnsAwait::run(c->stopVpn()), QString());
        QCOMPARE(stageOf(*c), QStringLiteral("disconnected"));
        QCOMPARE(NetnsSandbox::leftovers(kTunnel), QStringList());
        QCOMPARE(filesLeft(), QStringList());
    }

    void theTunnelBelongsToWhoBroughtItUp()
    {
        auto c = controller();
        QCOMPARE(NetnsAwait::run(c->startVpn(m_sandbox.endpoint(), conf(), {})), QString());
        QString stage;
        // Any member may read it, none but its owner (or root) may end or replace it.
        QCOMPARE(codeAsOtherMember(m_service->socketPath(), TunneldProtocol::statusRequest(kTunnel), &stage),
                 QStringLiteral("ok"));
        QCOMPARE(stage, QStringLiteral("connected"));
        QCOMPARE(codeAsOtherMember(m_service->socketPath(), TunneldProtocol::downRequest(kTunnel)),
                 QStringLiteral("not-owner"));
        QCOMPARE(codeAsOtherMember(m_service->socketPath(), TunneldProtocol::upRequest(kTunnel, conf())),
                 QStringLiteral("not-owner"));
        // The refused requests must not have taken the tunnel down halfway either: the stage and
        // the traffic are checked again after them.
        QCOMPARE(stageOf(*c), QStringLiteral("connected"));
        QCOMPARE(echo(QStringLiteral("10.77.0.10"), 4001, "still mine\n"), QByteArray("still mine\n"));
        QCOMPARE(NetnsAwait::run(c->stopVpn()), QString());
        QCOMPARE(NetnsSandbox::leftovers(kTunnel), QStringList());
    }

    void killedServiceAdoptsTheTunnelWhenStartedAgain()
    {
        auto c = controller();
        QCOMPARE(NetnsAwait::run(c->startVpn(m_sandbox.endpoint(), conf(), {})), QString());
        const qint64 upSince = status().value(QStringLiteral("up_since_ms")).toInteger();
        QVERIFY(upSince > 0);
        m_service->kill();
        // The tunnel carries on without the service.
        QCOMPARE(echo(QStringLiteral("10.77.0.10"), 4001, "service away\n"), QByteArray("service away\n"));
        QString error;
        QVERIFY2(m_service->start(&error), qPrintable(error));
        const QJsonObject s = status();
        QCOMPARE(s.value(QStringLiteral("stage")).toString(), QStringLiteral("connected"));
        // Exactly the earlier value: a time taken anew when the service started again would be
        // later.
        QCOMPARE(s.value(QStringLiteral("up_since_ms")).toInteger(), upSince);
        QCOMPARE(s.value(QStringLiteral("owner_uid")).toInteger(), qint64(0));
        // The controller made before the kill is used on purpose: it has to work with the new
        // service process too. value_or folds "could not be read" and "no start time" into one
        // empty value, and both fail here.
        QCOMPARE(NetnsAwait::value(c->upSince()).value_or(std::nullopt),
                 std::optional(QDateTime::fromMSecsSinceEpoch(upSince, Qt::UTC)));
        QCOMPARE(echo(QStringLiteral("10.77.0.11"), 502, "adopted\n"), QByteArray("adopted\n"));
        QCOMPARE(NetnsAwait::run(c->stopVpn()), QString());
        QCOMPARE(NetnsSandbox::leftovers(kTunnel), QStringList());
        QCOMPARE(filesLeft(), QStringList());
    }

    // The service killed the moment wireguard-go begins to run: that process is already in the
    // records, and the next start ends it. No wireguard-go runs that no record names.
    void killedAsWireguardGoStartsLeavesNoOrphan()
    {
        const QString real = QStandardPaths::findExecutable(QStringLiteral("wireguard-go"));
        // The test sets and then clears this variable itself, so a value given from outside would
        // be lost to the tests that follow.
        if (real.isEmpty() || qEnvironmentVariableIsSet("VELMORA_WIREGUARD_GO"))
            QSKIP("needs wireguard-go from the PATH");
        // The service inherits its environment when it starts, so it must be down while the
        // variables below are set.
        QVERIFY(m_service->stop());
        QTemporaryDir dir;
        const QString mark = dir.filePath(QStringLiteral("mark"));
        const QString servicePid = dir.filePath(QStringLiteral("service.pid"));
        // A script in place of the real program. It looks for its own pid in the state directory,
        // writes the result to mark, kills the service and then becomes the real wireguard-go
        // through exec, which keeps the pid. The pattern wants a non-digit or the line's end after
        // the number, so pid 431 is not found in a record of 4312.
        const QString fake = dir.filePath(QStringLiteral("wireguard-go"));
        {
            // The inner scope closes the file before the service runs it: Linux refuses to execute
            // a file that is still open for writing.
            QFile f(fake);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Named like the real one: the service's records and checks see the same program name.
            f.write(
                QStringLiteral("#!/bin/sh\n"
                               "if grep -rqsE '\"pid\": ?'$$'([^0-9]|$)' '%1'; then r=recorded; else r=unrecorded; fi\n"
                               "echo \"$r $$\" > '%2'\n"
                               "kill -9 \"$(cat '%3')\"\n"
                               "exec '%4' \"$@\"\n")
                    .arg(m_service->stateDir(), mark, servicePid, real)
                    .toUtf8());
        }
        QVERIFY(QFile::setPermissions(fake, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("VELMORA_WIREGUARD_GO", fake.toLocal8Bit());
        qputenv("VELMORA_WG_USERSPACE", "1");
        QString error;
        // Kept in a variable and checked only after the environment is restored: a failing QVERIFY
        // returns at once and would leave both variables set for the other tests.
        const bool started = m_service->start(&error);
        qunsetenv("VELMORA_WIREGUARD_GO");
        qunsetenv("VELMORA_WG_USERSPACE");
        QVERIFY2(started, qPrintable(error));
        {
            // The pid is known only after the start, and the script reads it once startVpn makes
            // the service run it, so the file is written between the two.
            QFile f(servicePid);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray::number(m_service->pid()));
        }
        auto c = controller();
        // The service dies in the middle of this request, so an error text is the expected result.
        QVERIFY(!NetnsAwait::run(c->startVpn(m_sandbox.endpoint(), conf(), {})).isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!m_service->running(), 10000);
        QFile f(mark);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file holds for example "recorded 4312" and a newline, hence the trimmed() below.
        // With a missing second field value(1) is empty, the pid becomes 0 and the check on it
        // fails.
        const QStringList seen = QString::fromUtf8(f.readAll()).split(QLatin1Char(' '));
        QCOMPARE(seen.value(0), QStringLiteral("recorded"));
        const qint64 pid = seen.value(1).trimmed().toLongLong();
        QVERIFY(pid > 0);
        // Pids are reused; together with the start time the pid names this one process, so the
        // wait for its end cannot be misled by a newcomer with the same number.
        const quint64 startTime = LinuxTunnelState::processStartTime(pid);
        QTRY_VERIFY(LinuxTunnelState::processMatches(pid, QStringLiteral("wireguard-go"), startTime));

        // The variables are unset by now, so this service no longer uses the script. Its start has
        // to find the recorded process and end it.
        QVERIFY2(m_service->start(&error), qPrintable(error));
        QTRY_VERIFY_WITH_TIMEOUT(!LinuxTunnelState::processMatches(pid, QStringLiteral("wireguard-go"), startTime),
                                 10000);
        QCOMPARE(stageOf(*c), QStringLiteral("disconnected"));
        QCOMPARE(NetnsSandbox::leftovers(kTunnel), QStringList());
        QCOMPARE(filesLeft(), QStringList());
    }

    void killedServiceCleansUpATunnelThatWentAway()
    {
        auto c = controller();
        // The full range is chosen because it adds policy rules. The kernel drops routes together
        // with their interface but keeps such rules, so there is something left for the next start
        // to clean up.
        QCOMPARE(NetnsAwait::run(c->startVpn(m_sandbox.endpoint(), conf(QStringLiteral("0.0.0.0/0")), {})), QString());
        m_service->kill();
        QProcess::execute(QStringLiteral("ip"), {QStringLiteral("link"), QStringLiteral("del"), kTunnel});
        QVERIFY(!NetnsSandbox::leftovers(kTunnel).isEmpty()); // its rules are still there
        QString error;
        QVERIFY2(m_service->start(&error), qPrintable(error));
        QCOMPARE(stageOf(*c), QStringLiteral("disconnected"));
        QCOMPARE(NetnsSandbox::leftovers(kTunnel), QStringList());
        QCOMPARE(filesLeft(), QStringList());
    }

    void interfaceRemovedUnderARunningServiceReadsDisconnected()
    {
        auto c = controller();
        QCOMPARE(NetnsAwait::run(c->startVpn(m_sandbox.endpoint(), conf(), {})), QString());
        // Made after the start, so the stages of bringing the tunnel up are not among the recorded
        // ones.
        QSignalSpy stages(c.get(), &TunnelController::stageChanged);
        QProcess::execute(QStringLiteral("ip"), {QStringLiteral("link"), QStringLiteral("del"), kTunnel});
        QTRY_VERIFY_WITH_TIMEOUT(stages.contains(QVariantList{QStringLiteral("disconnected")}), 10000);
        const QJsonObject s = status();
        QCOMPARE(s.value(QStringLiteral("stage")).toString(), QStringLiteral("disconnected"));
        // Nobody asked for this end, so the reply must also carry a reason.
        QVERIFY(!s.value(QStringLiteral("error")).toString().isEmpty());
        // Retried, because the service may report the loss before it has finished removing the
        // rest.
        QTRY_COMPARE(NetnsSandbox::leftovers(kTunnel), QStringList());
        QCOMPARE(filesLeft(), QStringList());
    }

    void twoPeersAskingUpAtOnceAndAPeerThatLeavesMidway()
    {
        // Both requests are on the wire before the service reads either: served one after the
        // other, the second replacing the first (same user), one tunnel and one record in the end.
        TunneldPeer first(m_service->socketPath());
        TunneldPeer second(m_service->socketPath());
        // Greeting and request go out as one block, so the service can have both before it
        // answers. Compact JSON keeps the request on a single line, ended by the newline.
        const QByteArray up =
            TunneldPeer::hello() +
            QJsonDocument(TunneldProtocol::upRequest(kTunnel, conf())).toJson(QJsonDocument::Compact) + '\n';
        first.send(up);
        second.send(up);
        QCOMPARE(first.reply().value(QStringLiteral("ok")), QJsonValue(true));
        QCOMPARE(first.reply().value(QStringLiteral("stage")).toString(), QStringLiteral("connected"));
        QCOMPARE(second.reply().value(QStringLiteral("ok")), QJsonValue(true));
        QCOMPARE(second.reply().value(QStringLiteral("stage")).toString(), QStringLiteral("connected"));
        // One record, and no configuration file next to it: the replaced tunnel must leave nothing
        // of its own.
        QCOMPARE(filesLeft(), QStringList{kTunnel + QStringLiteral(".state.json")});
        QCOMPARE(echo(QStringLiteral("10.77.0.10"), 4001, "one tunnel\n"), QByteArray("one tunnel\n"));

        // A client gone before its answer: the tunnel it asked for is up and the service goes on.
        auto c = controller();
        // The tunnel from the first part has to go, or the wait for "connected" below would
        // succeed at once without the new request.
        QCOMPARE(NetnsAwait::run(c->stopVpn()), QString());
        {
            // Destroyed at the end of this scope without reading an answer, so the stage has to be
            // polled to learn when the tunnel is up.
            TunneldPeer leaving(m_service->socketPath());
            leaving.send(up);
        }
        QTRY_COMPARE_WITH_TIMEOUT(stageOf(*c), QStringLiteral("connected"), 15000);
        QCOMPARE(echo(QStringLiteral("10.77.0.11"), 502, "asked and left\n"), QByteArray("asked and left\n"));
        QCOMPARE(NetnsAwait::run(c->stopVpn()), QString());
        QCOMPARE(NetnsSandbox::leftovers(kTunnel), QStringList());
        QCOMPARE(filesLeft(), QStringList());
    }

    void restartedProgramFindsTheRunningTunnel()
    {
        {
            // The first controller goes out of scope without stopVpn, as when a program simply
            // ends; the tunnel must not go with it.
            auto first = controller();
            QCOMPARE(NetnsAwait::run(first->startVpn(m_sandbox.endpoint(), conf(), {})), QString());
        }
        auto second = controller();
        QCOMPARE(stageOf(*second), QStringLiteral("connected"));
        QCOMPARE(echo(QStringLiteral("10.77.0.11"), 502, "still up\n"), QByteArray("still up\n"));
        QCOMPARE(NetnsAwait::run(second->stopVpn()), QString());
        QCOMPARE(NetnsSandbox::leftovers(kTunnel), QStringList());
    }

    void droppedTrafficGivesNoHandshake()
    {
        // Blocked before the start, so that not even a first handshake gets through. cleanup()
        // lifts the block.
        QVERIFY(m_sandbox.block(true));
        auto c = controller();
        QCOMPARE(NetnsAwait::run(c->startVpn(m_sandbox.endpoint(), conf(), {})), QString());
        // At this level "connected" says only that the tunnel is set up, not that the node
        // answered. Whoever needs that must ask the probe for a handshake, as done below.
        QCOMPARE(stageOf(*c), QStringLiteral("connected"));
        QVERIFY(echo(QStringLiteral("10.77.0.10"), 4001, "lost\n") != QByteArray("lost\n"));
        LinuxTunnelProbe probe(m_service->socketPath(), kTunnel);
        const auto handshake = NetnsAwait::value(probe.lastHandshake());
        // The read itself has to succeed; otherwise a broken probe would look the same as a
        // missing handshake.
        QVERIFY(handshake.has_value());
        QVERIFY2(!handshake->has_value(), "a handshake although the node drops every packet");
    }

    void badConfigurationIsRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // Throwaway keys are enough: these configurations must be refused before any packet is
        // sent, so the node need not know them.
        const KeyPair kp = NetnsSandbox::newKeyPair();
        const QString node = NetnsSandbox::newKeyPair().pub;
        const QString ep = QStringLiteral("127.77.0.2:51820");
        const QString good =
            confText(kp.priv, QStringLiteral("10.77.1.2/32"), node, ep, QStringLiteral("10.77.0.0/16"));
        QTest::newRow("no endpoint") << QString(good).replace(QStringLiteral("Endpoint = ") + ep + QLatin1Char('\n'),
                                                              QString())
                                     << QStringLiteral("Endpoint");
        // A 32-byte key in base64 has 44 characters, the last being the "=" of the padding;
        // left(43) cuts just that one off.
        QTest::newRow("key of 43 characters")
            << QString(good).replace(kp.priv, kp.priv.left(43)) << QStringLiteral("PrivateKey");
        QTest::newRow("no address") << QString(good).replace(QStringLiteral("Address = 10.77.1.2/32\n"), QString())
                                    << QStringLiteral("Address");
        // Tools such as wg-quick run a PostUp line as a shell command. The command here would
        // create a file, so the test can see whether it ran.
        QTest::newRow("script hook") << QString(good).replace(
                                            QStringLiteral("MTU = 1420\n"),
                                            QStringLiteral("MTU = 1420\nPostUp = touch /tmp/velmora-pwned\n"))
                                     << QStringLiteral("PostUp");
    }

    void badConfigurationIsRefused()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        auto c = controller();
        const QString error = NetnsAwait::run(c->startVpn(QString(), text, {}));
        // The message must name the setting at fault, not merely report a failure.
        QVERIFY2(error.contains(message), qPrintable(error));
        QCOMPARE(stageOf(*c), QStringLiteral("disconnected"));
        QCOMPARE(NetnsSandbox::leftovers(kTunnel), QStringList());
        QCOMPARE(filesLeft(), QStringList());
        QVERIFY(!QFile::exists(QStringLiteral("/tmp/velmora-pwned")));
    }
};

// Gives the tests an application object with an event loop but no GUI, so they run without a
// display.
QTEST_GUILESS_MAIN(TunneldNetnsTest)
#include "tst_tunneld_netns.moc"
