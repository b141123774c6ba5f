// The trace socket of a hosted mapping as another process's client sees it: what connecting turns
// on, the lines it gets, what a gap, a stale socket file and a removed mapping do.
#include "app/vcom/vcom_service.h"
#include "app/vcom/vcom_trace_server.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_port_pairs.h"
#include "tests/support/fake_vcom_worker.h"
#include "tests/support/memory_stores.h"
#include "tests/support/task_capture.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A client reading lines as velmora-cli vcom trace does.
struct Client {
    QLocalSocket socket;
    // Received bytes not yet ended by a newline. They stay here between take() calls, so a line
    // split over two reads is parsed once, when whole.
    QByteArray pending;
    QList<VcomTraceServer::Line> lines;

    // True means the socket is connected, not that the server has taken the client in. Tests
    // therefore still wait with a QTRY check on the ring or on clientCount().
    bool connectTo(const QString &path)
    {
        socket.connectToServer(path);
        return socket.waitForConnected(2000);
    }
    // Never waits: it takes what has already arrived, so tests call it again on each QTRY retry,
    // between which the event loop runs.
    void take()
    {
        pending += socket.readAll();
        // With "A\nB\nC" pending, A and B are parsed and "C" stays. Removing eol + 1 bytes takes
        // the newline too; left in place, it would be found at index 0 forever.
        for (qsizetype eol = pending.indexOf('\n'); eol >= 0; eol = pending.indexOf('\n')) {
            lines << VcomTraceServer::parseLine(pending.left(eol));
            pending.remove(0, eol + 1);
        }
    }
    // Joins the chunks of one direction in arrival order, so a comparison does not depend on how
    // the stream was cut into chunks.
    QByteArray bytes(trace::Direction direction) const
    {
        QByteArray out;
        for (const auto &line : lines) {
            if (line.type == VcomTraceServer::Line::Type::Chunk && line.chunk.direction == direction)
                out.append(reinterpret_cast<const char *>(line.chunk.bytes.data()), qsizetype(line.chunk.bytes.size()));
        }
        return out;
    }
};

} // namespace

// Each test gets a new service and server over fakes, while the preferences, launcher, clock and
// folder are shared. The server exists before load() runs, so it has to notice a mapping that
// appears later.
class VcomTraceServerTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    FakeClock clock;
    MemoryPreferencesStore prefs;
    std::unique_ptr<FakePortPairs> pairs;
    FakeWorkerLauncher launcher;
    std::unique_ptr<VcomService> service;
    std::unique_ptr<VcomTraceServer> server;

    void load()
    {
        prefs.values.insert(VcomService::storageKey("ctx"),
                            R"([{"com":"COM5","pair_n":0,"host":"h","port":1,"frame":"9600 8N1"}])");
        // The load has to complete inside capture(): finished is checked at once, with no event
        // loop run in between.
        auto loading = capture(service->load("ctx"));
        QVERIFY(loading->finished);
    }

private Q_SLOTS:
    void init()
    {
        // These two members live as long as the test object, so what one test stored or launched
        // must be cleared before the next.
        prefs.values.clear();
        launcher.workers.clear();
        pairs = std::make_unique<FakePortPairs>(clock);
        service = std::make_unique<VcomService>(prefs, *pairs, launcher, clock);
        server = std::make_unique<VcomTraceServer>(*service, dir.path());
    }
    void cleanup()
    {
        // Reverse order of construction: the server was built on the service, and the service on
        // the pairs.
        server.reset();
        service.reset();
        pairs.reset();
    }

    void clientTurnsTheTraceOnAndGetsWhatComesNext()
    {
        load();
        const auto ring = service->traceOf("COM5");
        QVERIFY(ring);
        ring->setEnabled(true);
        ring->append(trace::Direction::ToGateway, 1, "old", 3); // before the client: not sent
        // Off again, so that the enabled() check below can only pass through the client's
        // connection.
        ring->setEnabled(false);

        Client client;
        QVERIFY(client.connectTo(VcomTraceServer::socketPath(dir.path(), "COM5")));
        QTRY_VERIFY(ring->enabled());
        // The comma expression runs take() on every retry before looking at the lines.
        QTRY_VERIFY((client.take(), !client.lines.isEmpty()));
        QCOMPARE(client.lines.first().type, VcomTraceServer::Line::Type::Header);
        QCOMPARE(client.lines.first().com, QStringLiteral("COM5"));
        QCOMPARE(client.lines.first().frame, QStringLiteral("9600 8N1"));

        // The length is given because the data holds zero bytes; without it the array would end
        // after the first two.
        const QByteArray request("\x01\x03\x00\x00\x00\x0A\xC5\xCD", 8);
        const QByteArray reply("\x01\x03\x02\x00\x2A\x38\x5B", 7);
        ring->append(trace::Direction::ToGateway, 1000, request.data(), std::size_t(request.size()));
        ring->append(trace::Direction::FromGateway, 2000, reply.data(), std::size_t(reply.size()));
        // The reply was appended last, so once it is here the request can be compared without
        // waiting. That exact match also shows that "old" was not sent.
        QTRY_COMPARE((client.take(), client.bytes(trace::Direction::FromGateway)), reply);
        QCOMPARE(client.bytes(trace::Direction::ToGateway), request);
        QCOMPARE(client.lines.at(1).chunk.timeUs, 1000);

        // A second client shares the ring; it stays on until both have gone.
        Client second;
        QVERIFY(second.connectTo(VcomTraceServer::socketPath(dir.path(), "COM5")));
        QTRY_COMPARE(server->clientCount(), 2);
        client.socket.disconnectFromServer();
        QTRY_COMPARE(server->clientCount(), 1);
        QVERIFY(ring->enabled());
        second.socket.disconnectFromServer();
        QTRY_COMPARE(server->clientCount(), 0);
        QVERIFY(!ring->enabled());
    }

    void gapsAreToldAndAGoneMappingClosesTheStream()
    {
        load();
        const auto ring = service->traceOf("COM5");
        Client client;
        QVERIFY(client.connectTo(VcomTraceServer::socketPath(dir.path(), "COM5")));
        QTRY_VERIFY(ring->enabled());
        // More than the ring holds before the next round: the oldest records are reported missed.
        const std::vector<char> block(64 * 1024, 'x');
        // 80 blocks of 64 KiB make 5 MiB, appended without returning to the event loop.
        for (int i = 0; i < 80; ++i)
            ring->append(trace::Direction::FromGateway, i, block.data(), block.size());
        // The whole list is searched on each retry, since the missed line may stand anywhere among
        // the chunks.
        QTRY_VERIFY([&] {
            client.take();
            for (const auto &line : client.lines) {
                if (line.type == VcomTraceServer::Line::Type::Missed && line.missedChunks > 0 && line.missedBytes > 0)
                    return true;
            }
            return false;
        }());

        auto removing = capture(service->removeMapping("COM5"));
        QVERIFY(removing->finished);
        QTRY_COMPARE(client.socket.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(server->clientCount(), 0);
        QVERIFY(!QFile::exists(VcomTraceServer::socketPath(dir.path(), "COM5")));
    }

    void staleSocketIsReplacedALiveOneKept()
    {
        const QString path = VcomTraceServer::socketPath(dir.path(), "COM5");
        {
            // A host that ended without cleaning up leaves its socket file behind, nobody listening.
            QDir().mkpath(QFileInfo(path).path());
            // bind() creates the socket file and close() does not remove it. As listen() is never
            // called, a connection to it would be refused.
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            // qstrncpy cuts a path too long for sun_path; the file would then have another name
            // and the exists check below would fail.
            qstrncpy(address.sun_path, QFile::encodeName(path).constData(), sizeof address.sun_path);
            QCOMPARE(::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
            ::close(fd);
            QVERIFY(QFileInfo::exists(path));
        }
        // Loaded only after the leftover is in place, so the server meets it when it opens the
        // COM5 socket.
        load();
        Client client;
        QVERIFY(client.connectTo(path));
        QTRY_VERIFY(service->traceOf("COM5")->enabled());
        client.socket.disconnectFromServer();
        QTRY_COMPARE(server->clientCount(), 0);

        // Another live host of COM5: this process leaves its socket alone.
        server.reset();
        // The reset above must come first, as listen() fails while the path is in use.
        QLocalServer other;
        QVERIFY(other.listen(path));
        // COM5 is already loaded this time, so the new server finds both the mapping and the
        // occupied path from the start.
        server = std::make_unique<VcomTraceServer>(*service, dir.path());
        Client third;
        QVERIFY(third.connectTo(path));
        // The connection has to arrive at the other server, which shows that its socket file was
        // not replaced.
        QTRY_VERIFY(other.hasPendingConnections());
        QCOMPARE(server->clientCount(), 0);
    }

    void parseLine_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("type");
        // Mixed-case digits: "0A0b" must give the bytes 0x0A and 0x0B.
        QTest::newRow("chunk") << QByteArray(R"({"seq":3,"time_us":5,"dir":"from_gateway","bytes":"0A0b"})")
                               << int(VcomTraceServer::Line::Type::Chunk);
        QTest::newRow("missed") << QByteArray(R"({"missed_chunks":2,"missed_bytes":9})")
                                << int(VcomTraceServer::Line::Type::Missed);
        // Three digits leave half a byte, which makes the whole line invalid rather than
        // shortening it.
        QTest::newRow("odd hex") << QByteArray(R"({"seq":3,"time_us":5,"dir":"to_gateway","bytes":"0A0"})")
                                 << int(VcomTraceServer::Line::Type::Invalid);
        QTest::newRow("not hex") << QByteArray(R"({"seq":3,"time_us":5,"dir":"to_gateway","bytes":"zz"})")
                                 << int(VcomTraceServer::Line::Type::Invalid);
        QTest::newRow("bad dir") << QByteArray(R"({"seq":3,"time_us":5,"dir":"up","bytes":"00"})")
                                 << int(VcomTraceServer::Line::Type::Invalid);
        QTest::newRow("not json") << QByteArray("{\"seq\":") << int(VcomTraceServer::Line::Type::Invalid);
    }
    void parseLine()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, type);
        const VcomTraceServer::Line parsed = VcomTraceServer::parseLine(line);
        QCOMPARE(int(parsed.type), type);
        // The expected values below are those of the single chunk row and the single missed row;
        // another valid row must carry the same values or bring its own columns.
        if (parsed.type == VcomTraceServer::Line::Type::Chunk) {
            QCOMPARE(parsed.chunk.seq, 3u);
            QCOMPARE(parsed.chunk.timeUs, 5);
            QCOMPARE(parsed.chunk.direction, trace::Direction::FromGateway);
            QCOMPARE(parsed.chunk.bytes, (std::vector<uint8_t>{0x0A, 0x0B}));
        }
        if (parsed.type == VcomTraceServer::Line::Type::Missed) {
            QCOMPARE(parsed.missedChunks, 2u);
            QCOMPARE(parsed.missedBytes, 9u);
        }
    }
};

// Creates a QCoreApplication without a GUI, whose event loop the local sockets and the QTRY checks
// need.
QTEST_GUILESS_MAIN(VcomTraceServerTest)
#include "tst_vcom_trace_server.moc"
