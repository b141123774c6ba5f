// The tunnel service's socket as a hostile or clumsy peer meets it: the real velmora-tunneld
// serve, with its socket and records in a folder of the test. Every bad request gets its error
// reply and the service goes on serving the next peer. Needs no root except where noted.
#include "app/tunnel/tunnel_controller_linux.h"
#include "app/tunnel/tunnel_probe_linux.h"
#include "app/tunnel/tunnel_service.h"
#include "app/tunnel/tunneld_client_linux.h"
#include "tests/support/fake_clock.h"
#include "tests/support/netns_await.h"
#include "tests/support/tunneld_process.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <grp.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using RawPeer = TunneldPeer;

// Requests are framed as one JSON object per line. The compact form is required, because the
// indented one contains line breaks and would be cut into several broken requests.
QByteArray line(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
}

// The greeting a peer has to send before any other request. The tests also compare bytes with it
// to tell whether a first "ok" reply is due.
const QByteArray kHello("{\"op\":\"hello\",\"version\":1}\n");

} // namespace

// Each test function talks to a service of its own: init starts it with tight limits and cleanup
// stops it, so nothing a peer did reaches the next test. Most tests send bytes through a raw peer,
// read the replies in order, and end by asking whether a new peer is still served.
class TunneldProtocolTest : public QObject {
    Q_OBJECT

private:
    // Exists from init to cleanup only, so helpers and tests can use it without a null check.
    std::unique_ptr<TunneldProcess> m_service;

    // The service's four slots (--max-peers 4), each taken by a greeted peer; fewer when one was
    // not greeted.
    std::vector<std::unique_ptr<RawPeer>> holdEverySlot()
    {
        // The peers have to stay in the returned vector, since dropping one gives its slot back. A
        // greeted peer that stays silent is cut off after the request timeout, so callers must use
        // the full house at once.
        std::vector<std::unique_ptr<RawPeer>> held;
        for (int i = 0; i < 4; ++i) {
            auto peer = std::make_unique<RawPeer>(m_service->socketPath());
            peer->send(kHello);
            // Waiting for the reply makes certain that the slot is taken before the next peer
            // connects. A missing "ok" compares unequal to true, so a refusal or no reply at all
            // ends the loop too.
            if (peer->reply().value(QStringLiteral("ok")) != QJsonValue(true))
                break;
            held.push_back(std::move(peer));
        }
        return held;
    }

    // Once slots are given back, a new peer is greeted again (within 10 s).
    bool servedAgain()
    {
        // The service notices closed connections in its own time, so a first try may still be
        // turned away. Each try uses a new peer, which is gone again when the try ends.
        return QTest::qWaitFor(
            [&] {
                RawPeer again(m_service->socketPath());
                again.send(kHello);
                return again.reply().value(QStringLiteral("ok")) == QJsonValue(true);
            },
            10000);
    }

    // A fresh peer still gets its answer: the service survived what came before.
    void expectServiceAnswers()
    {
        // Greeting and request go out in one write, so this also checks that two lines arriving
        // together get two replies in order. A failed check returns from this helper alone: the
        // test is marked as failed, but the caller runs on.
        RawPeer p(m_service->socketPath());
        QVERIFY(p.connected());
        p.send(kHello + R"({"op":"status","tunnel":"VelmoraTunnel"})"
                        "\n");
        QCOMPARE(p.reply().value(QStringLiteral("ok")), QJsonValue(true));
        const QJsonObject status = p.reply();
        // No test of this class brings the tunnel up, so any other stage would mean that a bad
        // request had taken effect.
        QCOMPARE(status.value(QStringLiteral("stage")).toString(), QStringLiteral("disconnected"));
        QVERIFY(m_service->running());
    }

private Q_SLOTS:
    // The service is given the test's own group, so the test can connect without root. The short
    // request timeout keeps the slow-peer tests quick, and the limit of 4 peers must match the
    // loop in holdEverySlot.
    void init()
    {
        m_service = std::make_unique<TunneldProcess>(
            ::getegid(), QStringList{QStringLiteral("--request-timeout"), QStringLiteral("300"),
                                     QStringLiteral("--max-peers"), QStringLiteral("4")});
        QString error;
        QVERIFY2(m_service->start(&error), qPrintable(error));
    }

    void cleanup()
    {
        // Stopping is checked before the object is released, because the log shown on failure
        // belongs to it. A service that died during the test is thus noticed here as well.
        QVERIFY2(m_service->stop(), qPrintable(m_service->log()));
        m_service.reset();
    }

    void socketIsOpenToTheGroupOnly()
    {
        // lstat looks at the path itself, so a link that leads to a socket would not pass for one.
        struct stat st {};
        QCOMPARE(::lstat(m_service->socketPath().toLocal8Bit().constData(), &st), 0);
        QVERIFY(S_ISSOCK(st.st_mode));
        // The mask drops the file type and leaves the permission bits: read and write for owner
        // and group, nothing for others.
        QCOMPARE(st.st_mode & 0777, 0660u);
        QCOMPARE(st.st_gid, ::getegid());
        struct stat dir {};
        QCOMPARE(::lstat(m_service->stateDir().toLocal8Bit().constData(), &dir), 0);
        // The wider mask also takes in the setuid, setgid and sticky bits, so the folder has to be
        // exactly 0700 with none of them set.
        QCOMPARE(dir.st_mode & 07777, 0700u);
    }

    void badRequestsAreAnsweredAndTheServiceGoesOn_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("code");
        QTest::newRow("not json") << QByteArray("hello there\n") << QStringLiteral("malformed");
        QTest::newRow("an array") << QByteArray("[1,2,3]\n") << QStringLiteral("malformed");
        QTest::newRow("op not a string") << QByteArray("{\"op\":5}\n") << QStringLiteral("malformed");
        // The request itself is well formed; it is refused because no greeting came first.
        QTest::newRow("request before hello")
            << QByteArray("{\"op\":\"status\",\"tunnel\":\"VelmoraTunnel\"}\n") << QStringLiteral("malformed");
        // 1.5 is neither rounded to version 1 nor taken for another version: it is malformed,
        // while a whole 2 gets the "version" reply tested further down.
        QTest::newRow("fractional version")
            << QByteArray("{\"op\":\"hello\",\"version\":1.5}\n") << QStringLiteral("malformed");
        // Rows that begin with the greeting get past it, so the fault lies in the second line and
        // the refusal is the second reply.
        QTest::newRow("unknown op") << kHello + "{\"op\":\"reboot\",\"tunnel\":\"VelmoraTunnel\"}\n"
                                    << QStringLiteral("unknown-op");
        QTest::newRow("up without config") << kHello + "{\"op\":\"up\",\"tunnel\":\"VelmoraTunnel\"}\n"
                                           << QStringLiteral("malformed");
        QTest::newRow("negative wait")
            << kHello + "{\"op\":\"status\",\"tunnel\":\"VelmoraTunnel\",\"wait_handshake_ms\":-1}\n"
            << QStringLiteral("malformed");
        // 70 × 1024 is 71,680 bytes against a limit of 65,536, with the line properly ended.
        QTest::newRow("line over 64 KiB") << QByteArray(70 * 1024, 'x') + '\n' << QStringLiteral("too-large");
        // No line end ever comes, so the service has to refuse once the limit is passed instead of
        // collecting more while it waits.
        QTest::newRow("endless line") << QByteArray(200 * 1024, '{') << QStringLiteral("too-large");
        // The length is given because QByteArray would otherwise stop reading the literal at the
        // zero byte inside it.
        QTest::newRow("nul bytes") << QByteArray("{\"op\":\"hel\0lo\"}\n", 17) << QStringLiteral("malformed");
    }

    void badRequestsAreAnsweredAndTheServiceGoesOn()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, code);
        RawPeer p(m_service->socketPath());
        QVERIFY(p.connected());
        p.send(bytes);
        QJsonObject r = p.reply();
        // Reads off the greeting's reply first, so that r holds the refusal. The row with version
        // 1.5 does not count as greeted: it differs from kHello right after the 1.
        if (bytes.startsWith(kHello)) {
            QCOMPARE(r.value(QStringLiteral("ok")), QJsonValue(true));
            r = p.reply();
        }
        QCOMPARE(r.value(QStringLiteral("ok")), QJsonValue(false));
        QCOMPARE(r.value(QStringLiteral("code")).toString(), code);
        QVERIFY(!r.value(QStringLiteral("message")).toString().isEmpty());
        expectServiceAnswers();
    }

    void otherProtocolVersionIsAnswered()
    {
        RawPeer p(m_service->socketPath());
        p.send("{\"op\":\"hello\",\"version\":2}\n");
        const QJsonObject r = p.reply();
        QCOMPARE(r.value(QStringLiteral("code")).toString(), QStringLiteral("version"));
        // The refusal names the version the service speaks, so a peer learns what would have been
        // accepted. The connection is then closed, unlike a wait for a corrected greeting.
        QCOMPARE(r.value(QStringLiteral("version")).toInt(), 1);
        QVERIFY(p.closedByService());
        expectServiceAnswers();
    }

    // The three rows stop at different points: before the first byte, within a line, and between
    // two requests. The time limit has to apply at each of them.
    void slowPeersAreCutOffWhileOthersAreServed_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("silent") << QByteArray();
        QTest::newRow("half a request") << QByteArray("{\"op\":\"hel");
        QTest::newRow("greeted, then silent") << kHello;
    }

    void slowPeersAreCutOffWhileOthersAreServed()
    {
        QFETCH(QByteArray, bytes);
        RawPeer slow(m_service->socketPath());
        slow.send(bytes);
        // Served while the slow one still holds its connection.
        expectServiceAnswers();
        // The row that sent a full greeting has its reply waiting ahead of the timeout message.
        // Half a request has no line end, so nothing is read off for it.
        if (!bytes.isEmpty() && bytes.endsWith('\n'))
            QCOMPARE(slow.reply().value(QStringLiteral("ok")), QJsonValue(true));
        // This read waits until the service's limit has run out, since nothing else is sent to the
        // slow peer.
        const QJsonObject r = slow.reply();
        QCOMPARE(r.value(QStringLiteral("code")).toString(), QStringLiteral("timeout"));
        QVERIFY(slow.closedByService());
    }

    void tooManyPeersAreTurnedAway()
    {
        std::vector<std::unique_ptr<RawPeer>> held = holdEverySlot();
        QCOMPARE(held.size(), size_t(4));
        RawPeer fifth(m_service->socketPath());
        // The fifth peer has sent nothing: it is refused on connecting, without its greeting being
        // awaited.
        QCOMPARE(fifth.reply().value(QStringLiteral("code")).toString(), QStringLiteral("busy"));
        // Dropping the peers closes their connections, which is what frees the slots for the check
        // below.
        held.clear();
        QVERIFY(servedAgain());
    }

    // A peer is often turned away before it has written anything (it connects, then writes).
    // Its write must still go through and its reply be read where the client reads it, in a
    // QLocalSocket, which drops what it had read when a write fails.
    void turnedAwayBeforeWritingStillReadsWhy()
    {
        std::vector<std::unique_ptr<RawPeer>> held = holdEverySlot();
        QCOMPARE(held.size(), size_t(4));
        QLocalSocket late;
        late.connectToServer(m_service->socketPath());
        QVERIFY(late.waitForConnected(5000));
        // The refusal is in this end's queue before the peer writes a byte.
        pollfd p{static_cast<int>(late.socketDescriptor()), POLLIN, 0};
        // poll reports that data has arrived but does not take it, so the refusal stays unread
        // until after the write. Reading it here would hide the very order this test is about.
        QCOMPARE(::poll(&p, 1, 20000), 1);
        // Written and flushed at once, as the client does.
        late.write(kHello + line({{"op", "status"}, {"tunnel", "VelmoraTunnel"}}));
        // Without the flush the bytes could stay in the socket's buffer until the event loop next
        // runs.
        late.flush();
        QByteArray got;
        // The reply may come in pieces, so each try adds what has arrived, until a whole line is
        // there.
        QTRY_VERIFY_WITH_TIMEOUT((got += late.readAll()).contains('\n'), 10000);
        const QJsonObject r = QJsonDocument::fromJson(got.left(got.indexOf('\n'))).object();
        QCOMPARE(r.value(QStringLiteral("code")).toString(), QStringLiteral("busy"));
        // The service ends the connection once the peer has closed its end, or soon by itself.
        QTRY_COMPARE_WITH_TIMEOUT(late.state(), QLocalSocket::UnconnectedState, 10000);
        held.clear();
        QVERIFY(servedAgain());
    }

    // Two refusals are told apart: a tunnel name other than the known one, and a configuration
    // whose text is not accepted. The name decides in the first two rows, which carry no
    // configuration at all.
    void namesAndTextsFromPeersAreChecked_data()
    {
        QTest::addColumn<QJsonObject>("request");
        QTest::addColumn<QString>("code");
        QTest::newRow("another interface")
            << QJsonObject{{"op", "down"}, {"tunnel", "eth0"}} << QStringLiteral("unknown-tunnel");
        QTest::newRow("a path as name") << QJsonObject{{"op", "status"}, {"tunnel", "../../etc/passwd"}}
                                        << QStringLiteral("unknown-tunnel");
        // A configuration can name commands to run when the interface comes up. This one would
        // leave a file behind, which lets the test see whether the command was run.
        QTest::newRow("script hook") << QJsonObject{{"op", "up"},
                                                    {"tunnel", "VelmoraTunnel"},
                                                    {"config", "[Interface]\nPostUp = touch /tmp/velmora-pwned\n"}}
                                     << QStringLiteral("config");
        QTest::newRow("not a configuration")
            << QJsonObject{{"op", "up"}, {"tunnel", "VelmoraTunnel"}, {"config", "rm -rf /"}}
            << QStringLiteral("config");
    }

    void namesAndTextsFromPeersAreChecked()
    {
        QFETCH(QJsonObject, request);
        QFETCH(QString, code);
        RawPeer p(m_service->socketPath());
        p.send(kHello + line(request));
        QCOMPARE(p.reply().value(QStringLiteral("ok")), QJsonValue(true));
        QCOMPARE(p.reply().value(QStringLiteral("code")).toString(), code);
        // The file would exist if the hook had run. One left there by anything else would fail all
        // the rows, so the path must be absent beforehand.
        QVERIFY(!QFile::exists(QStringLiteral("/tmp/velmora-pwned")));
        // A refused request must not leave a record either, or the service would hold state for a
        // tunnel it never started.
        QCOMPARE(QDir(m_service->stateDir()).entryList({QStringLiteral("*.state.json")}, QDir::Files), QStringList());
        expectServiceAnswers();
    }

    void peerOutsideTheGroupIsRefused()
    {
        // Only root may take on another user's identity, which the child process below has to do.
        if (::geteuid() != 0)
            QSKIP("needs root to connect as another user");
        // Even with the socket opened to everybody, the credentials decide.
        QVERIFY(::chmod(m_service->socketPath().toLocal8Bit().constData(), 0666) == 0);
        // The peer has to be a separate process because the service judges the user and group of
        // whoever connects. The child leaves through _exit on every path, so it never runs on into
        // the rest of the test or its exit handlers.
        const pid_t child = ::fork();
        if (child == 0) {
            // The order matters: groups first, the user last, because a process that has given up
            // root may no longer change its groups. Exit code 3 means that the switch itself
            // failed.
            if (::setgroups(0, nullptr) != 0 || ::setresgid(61234, 61234, 61234) != 0 ||
                ::setresuid(61234, 61234, 61234) != 0)
                ::_exit(3);
            RawPeer p(m_service->socketPath());
            p.send(kHello + R"({"op":"down","tunnel":"VelmoraTunnel"})"
                            "\n");
            const QJsonObject r = p.reply();
            // A failed check in the child would be lost with it, so the result travels as an exit
            // code: 0 for denied and closed, 1 for another reply, 2 for a connection left open.
            if (r.value(QStringLiteral("code")).toString() != QLatin1String("denied")) {
                std::fprintf(stderr, "reply: %s\n", QJsonDocument(r).toJson(QJsonDocument::Compact).constData());
                ::_exit(1);
            }
            ::_exit(p.closedByService() ? 0 : 2);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        // The exit code has a meaning only when the child ended normally; one killed by a signal
        // is caught here.
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        expectServiceAnswers();
    }

    // Goes through the client's own classes instead of raw bytes, to check that they read the
    // replies properly. An empty text from NetnsAwait::run means success, otherwise it holds the
    // error.
    void clientSeesTheServiceAnswers()
    {
        LinuxTunnelController controller({m_service->socketPath()});
        QCOMPARE(NetnsAwait::run(controller.initialize(QStringLiteral("VelmoraTunnel"))), QString());
        QCOMPARE(NetnsAwait::value(controller.stage()).value_or(QString()), QStringLiteral("disconnected"));
        // Stopping a tunnel that is not up counts as success, so a client may ask for it without
        // checking first.
        QCOMPARE(NetnsAwait::run(controller.stopVpn()), QString());
        const QString refused =
            NetnsAwait::run(controller.startVpn({}, QStringLiteral("[Interface]\nPostUp = id\n"), {}));
        // The error must name the offending key, so that the reason for the refusal reaches the
        // user.
        QVERIFY2(refused.contains(QLatin1String("PostUp")), qPrintable(refused));
        LinuxTunnelProbe probe(m_service->socketPath(), QStringLiteral("VelmoraTunnel"));
        const auto handshake = NetnsAwait::value(probe.lastHandshake());
        // Two layers of optional: the outer one says that the question was answered, the inner one
        // that there has been no handshake yet. An unreachable service would leave the outer one
        // empty.
        QVERIFY(handshake.has_value());
        QVERIFY(!handshake->has_value());
    }
};

// What the client and the service say when something is in the way of the service itself.
class TunneldStartTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void noServiceNamesTheCommandThatStartsIt_data()
    {
        QTest::addColumn<bool>("fromDemo");
        QTest::addColumn<QString>("command");
        QTest::newRow("installed") << false << QStringLiteral("sudo systemctl start velmora-tunneld");
        // The demo script starts its own service only when run with sudo.
        QTest::newRow("from the demo") << true << QStringLiteral("sudo scripts/demo");
    }

    void noServiceNamesTheCommandThatStartsIt()
    {
        QFETCH(bool, fromDemo);
        QFETCH(QString, command);
        // The text depends on this variable, so both rows set it explicitly and do not rely on the
        // shell the test runs in.
        if (fromDemo)
            qputenv("VELMORA_DEMO", "1");
        else
            qunsetenv("VELMORA_DEMO");
        // Clears the variable even when a check below returns early, so a later test does not see
        // the demo's text. It ends up unset, not at a value it had before the run.
        const auto restore = qScopeGuard([] { qunsetenv("VELMORA_DEMO"); });
        QTemporaryDir dir;
        LinuxTunnelController::Options o;
        o.socketPath = dir.filePath(QStringLiteral("absent.sock"));
        o.interfaceDir = dir.path(); // no interface of the tunnel's name
        FakeClock clock;
        LinuxTunnelProbe probe(o.socketPath, QStringLiteral("VelmoraTunnel"));
        // The options are captured by copy, since the service calls this to make its controller
        // when it needs one.
        TunnelService service([o] { return std::make_unique<LinuxTunnelController>(o); }, probe, clock, nullptr);
        bool ok = true;
        bool done = false;
        // The coroutine reads its captures from this lambda object, so it has a name and lives on
        // until the wait for done is over. A temporary would be gone while connect is still
        // suspended.
        auto run = [&]() -> QCoro::Task<> {
            ok = co_await service.connect(QStringLiteral("[Interface]\n"));
            done = true;
        };
        run();
        QTRY_VERIFY(done);
        // ok starts as true, so the check passes only if connect really came back with false.
        QVERIFY(!ok);
        QCOMPARE(service.status(), TunnelStatus::error);
        QCOMPARE(service.lastError().value_or(QString()), LinuxTunneldClient::serviceMissingText());
        QVERIFY2(LinuxTunneldClient::serviceMissingText().contains(command),
                 qPrintable(LinuxTunneldClient::serviceMissingText()));
        // The two hints exclude each other: systemctl is named for an installed service and must
        // not appear in the demo's text.
        QCOMPARE(LinuxTunneldClient::serviceMissingText().contains(QLatin1String("systemctl")), !fromDemo);
    }

    // With no service to ask, the tunnel's interface decides: there, the state is unknown (and
    // the reason says why); not there, the tunnel is known to be down.
    void noServiceWithTheInterfaceUpIsUnknown()
    {
        QTemporaryDir dir;
        LinuxTunnelController::Options o;
        o.socketPath = dir.filePath(QStringLiteral("absent.sock"));
        // A folder of the test takes the place of the system's list of interfaces, so one can be
        // made to appear without root.
        o.interfaceDir = dir.filePath(QStringLiteral("net"));
        QVERIFY(QDir().mkpath(o.interfaceDir));
        LinuxTunnelController controller(o);
        QCOMPARE(NetnsAwait::run(controller.initialize(QStringLiteral("VelmoraTunnel"))), QString());
        QCOMPARE(NetnsAwait::value(controller.stage()).value_or(QString()), QStringLiteral("disconnected"));
        // Any entry with the tunnel's name counts as the interface. The link leads to something
        // that exists, so a check that follows links finds it too.
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), o.interfaceDir + QStringLiteral("/VelmoraTunnel")));
        // The small coroutine drops the stage and leaves a task without a result, which run can
        // wait for and whose error text it returns.
        QCOMPARE(NetnsAwait::run([&]() -> QCoro::Task<> { co_await controller.stage(); }()),
                 QStringLiteral("error: ") + LinuxTunneldClient::serviceMissingText());

        SystemClock clock; // the stop's polls wait on it
        LinuxTunnelProbe probe(o.socketPath, QStringLiteral("VelmoraTunnel"));
        TunnelService service([o] { return std::make_unique<LinuxTunnelController>(o); }, probe, clock, nullptr);
        // The failed query is not an error of the sync itself: it shows up in the status and in
        // lastError.
        QCOMPARE(NetnsAwait::run(service.syncFromNative()), QString());
        QCOMPARE(service.status(), TunnelStatus::unknown);
        QCOMPARE(service.lastError().value_or(QString()), LinuxTunneldClient::serviceMissingText());
        // disconnect reports no error either, yet the status may not become disconnected: with the
        // interface there and no service to ask, nothing has confirmed the stop.
        QCOMPARE(NetnsAwait::run(service.disconnect()), QString());
        QCOMPARE(service.status(), TunnelStatus::unknown);
        QVERIFY(service.stopUnconfirmed());
    }

    void plantedSocketPathIsRefusedAndLeftAlone_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("plain file") << QStringLiteral("file");
        QTest::newRow("symlink") << QStringLiteral("symlink");
        QTest::newRow("directory") << QStringLiteral("dir");
    }

    void plantedSocketPathIsRefusedAndLeftAlone()
    {
        QFETCH(QString, kind);
        TunneldProcess service(::getegid());
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath(QStringLiteral("target"));
        QFile t(target);
        QVERIFY(t.open(QIODevice::WriteOnly));
        t.write("keep");
        t.close();
        // Kept for the symlink row: a service that set the mode of its socket path through the
        // link would change this file.
        const QFileDevice::Permissions permissions = QFileInfo(target).permissions();
        if (kind == QLatin1String("file"))
            QVERIFY(QFile::copy(target, service.socketPath()));
        else if (kind == QLatin1String("symlink"))
            QVERIFY(QFile::link(target, service.socketPath()));
        else
            QVERIFY(QDir().mkdir(service.socketPath()));
        QString error;
        QVERIFY(!service.start(&error));
        QVERIFY2(service.log().contains(QLatin1String("is not this service's socket")), qPrintable(service.log()));
        QCOMPARE(service.exitCode(), 1);
        // exists() follows a link, so the link itself is asked for as well. Whatever was planted
        // has to be there still.
        QVERIFY(QFileInfo(service.socketPath()).exists() || QFileInfo(service.socketPath()).isSymLink());
        QFile back(target);
        QVERIFY(back.open(QIODevice::ReadOnly));
        // Unchanged content and permissions show that nothing was written or changed through the
        // link.
        QCOMPARE(back.readAll(), QByteArray("keep"));
        QCOMPARE(QFileInfo(target).permissions(), permissions);
    }

    void staleSocketIsReplacedAndALiveOneIsNot()
    {
        TunneldProcess first(::getegid());
        QString error;
        QVERIFY2(first.start(&error), qPrintable(error));
        first.kill(); // leaves its socket behind
        QVERIFY(QFileInfo::exists(first.socketPath()));
        // The same path is used again with the dead socket still on it, so the service has to tell
        // that nobody answers there and replace it.
        QVERIFY2(first.start(&error), qPrintable(error));

        // The second process gets a state folder of its own, so the socket is the one thing the
        // two can clash over.
        QProcess second;
        second.start(TunneldProcess::program(),
                     {QStringLiteral("serve"), QStringLiteral("--socket"), first.socketPath(),
                      QStringLiteral("--state-dir"), first.folder() + QStringLiteral("/state2"),
                      QStringLiteral("--group"), QString::number(::getegid())});
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitCode(), 1);
        QVERIFY2(second.readAllStandardError().contains("another velmora-tunneld serves"), "no clear refusal");
        QDir(first.folder() + QStringLiteral("/state2")).removeRecursively();
        // The first service can still be stopped in order, so the attempt to take its socket did
        // not bring it down.
        QVERIFY(first.stop());
    }

    void unsafeStateFolderIsRefusedAndNotChanged_data()
    {
        QTest::addColumn<QString>("make");
        QTest::addColumn<QString>("message");
        QTest::newRow("shared folder") << QStringLiteral("shared") << QStringLiteral("mode 0700");
        QTest::newRow("open to others") << QStringLiteral("0755") << QStringLiteral("mode 0700");
        QTest::newRow("under a folder others can write")
            << QStringLiteral("parent") << QStringLiteral("written by others");
    }

    void unsafeStateFolderIsRefusedAndNotChanged()
    {
        QFETCH(QString, make);
        QFETCH(QString, message);
        QTemporaryDir root;
        QString state = root.filePath(QStringLiteral("state"));
        // Zero means that the test makes no state folder, and the service must not have made one
        // either.
        mode_t expected = 0;
        if (make == QLatin1String("shared")) {
            QVERIFY(QDir().mkdir(state));
            // The mode is set by chmod after the folder is made, because the umask would take bits
            // away from it at creation. 01777 is open to everyone with the sticky bit, as /tmp is.
            QVERIFY(::chmod(state.toLocal8Bit().constData(), 01777) == 0);
            expected = 01777;
        } else if (make == QLatin1String("0755")) {
            QVERIFY(QDir().mkdir(state));
            QVERIFY(::chmod(state.toLocal8Bit().constData(), 0755) == 0);
            expected = 0755;
        } else {
            // Here the fault lies one level up: whoever can write to the parent could replace the
            // state folder, so its own mode would not help.
            const QString open = root.filePath(QStringLiteral("open"));
            QVERIFY(QDir().mkdir(open));
            QVERIFY(::chmod(open.toLocal8Bit().constData(), 0777) == 0);
            state = open + QStringLiteral("/state");
        }
        QProcess p;
        p.start(TunneldProcess::program(),
                {QStringLiteral("serve"), QStringLiteral("--socket"), root.filePath(QStringLiteral("s.sock")),
                 QStringLiteral("--state-dir"), state, QStringLiteral("--group"), QString::number(::getegid())});
        QVERIFY(p.waitForFinished(20000));
        QCOMPARE(p.exitCode(), 1);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(err.contains(message), qPrintable(err));
        // The refusal comes before the service offers its socket, so no client can find one to
        // connect to.
        QVERIFY(!QFileInfo::exists(root.filePath(QStringLiteral("s.sock"))));
        if (expected) {
            struct stat st {};
            QCOMPARE(::stat(state.toLocal8Bit().constData(), &st), 0);
            // The service must refuse the folder, not repair it. The mask keeps the sticky bit, so
            // 01777 turning into 0777 would be noticed.
            QCOMPARE(st.st_mode & 07777, expected);
        } else {
            QVERIFY(!QFileInfo::exists(state));
        }
    }

    // Three ways to end at once, told apart by exit code: 0 for help that was asked for, 2 for a
    // call without arguments, 1 for a start that failed.
    void helpAndUsage()
    {
        QProcess help;
        help.start(TunneldProcess::program(), {QStringLiteral("--help")});
        QVERIFY(help.waitForFinished(10000));
        QCOMPARE(help.exitCode(), 0);
        QVERIFY(help.readAllStandardOutput().contains("serve"));
        QProcess bare;
        bare.start(TunneldProcess::program(), {});
        QVERIFY(bare.waitForFinished(10000));
        QCOMPARE(bare.exitCode(), 2);
        QProcess noGroup;
        noGroup.start(TunneldProcess::program(),
                      {QStringLiteral("serve"), QStringLiteral("--group"), QStringLiteral("no-such-group-vl")});
        QVERIFY(noGroup.waitForFinished(10000));
        QCOMPARE(noGroup.exitCode(), 1);
        // A missing group is reported together with the command that creates one.
        QVERIFY(noGroup.readAllStandardError().contains("groupadd"));
    }
};

// Written by hand because the Qt Test macros run a single class. Each object lives in its own
// block, so the first is destroyed before the second one starts.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int status = 0;
    {
        TunneldProtocolTest t;
        // qExec returns 0 when nothing failed. The results are joined by OR, so the program ends
        // with 0 only if both classes passed: 2 and 1 give 3.
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        TunneldStartTest t;
        status |= QTest::qExec(&t, argc, argv);
    }
    return status;
}

#include "tst_tunneld_protocol.moc"
