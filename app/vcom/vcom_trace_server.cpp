/*
 * Streams the recorded bytes of hosted mappings to local socket clients. _sync() keeps one
 * listening server per hosted COM, _accept() takes a hold on the mapping's trace and queues the
 * header, and _pump() copies new records from the ring to each client by that client's own cursor.
 * _drop() is the one way out for an accepted client: it gives the hold back, so acquireTrace() and
 * releaseTrace() stay paired. parseLine() is the reading end of the same line format.
 */
#include "app/vcom/vcom_trace_server.h"

#include "app/vcom/vcom_log.h"
#include "app/vcom/vcom_service.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

namespace {

// Records sent to one client per round: bounds the work of one timer tick.
constexpr std::size_t kChunksPerRound = 4096;

} // namespace

VcomTraceServer::VcomTraceServer(VcomService &service, QString dataDir, QObject *parent)
    : QObject(parent), _service(service), _dataDir(std::move(dataDir)), _timer(new QTimer(this))
{
    if (_dataDir.isEmpty())
        return; // nowhere to put the sockets
    const QString dir = QDir(_dataDir).filePath(QStringLiteral("vcom-status"));
    QDir().mkpath(dir);
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    connect(&_service, &VcomService::changed, this, &VcomTraceServer::_sync);
    connect(_timer, &QTimer::timeout, this, &VcomTraceServer::_pump);
    _sync();
}

VcomTraceServer::~VcomTraceServer()
{
    _timer->stop();
    // Clients go before the servers: a socket from nextPendingConnection() is a child of its
    // server and would be deleted with it, leaving a dangling pointer in _clients.
    while (!_clients.isEmpty())
        _drop(_clients.first().socket);
    for (QLocalServer *server : std::as_const(_servers)) {
        server->close();
        delete server;
    }
}

QString VcomTraceServer::socketPath(const QString &dataDir, const QString &com)
{
    return QDir(QDir(dataDir).filePath(QStringLiteral("vcom-status"))).filePath(com + QStringLiteral(".trace"));
}

void VcomTraceServer::_sync()
{
    QStringList hosted;
    const QList<VcomMapping> mappings = _service.mappings();
    for (const VcomMapping &m : mappings) {
        if (VcomMapping::isComName(m.com) && _service.traceOf(m.com))
            hosted << m.com;
    }
    for (auto it = _servers.begin(); it != _servers.end();) {
        if (hosted.contains(it.key())) {
            ++it;
            continue;
        }
        const QString com = it.key();
        // Backwards, because _drop() removes the entry: taking out index 1 of 3 only shifts index
        // 2, which has been checked already.
        for (qsizetype i = _clients.size() - 1; i >= 0; --i) {
            if (_clients[i].com == com)
                _drop(_clients[i].socket);
        }
        (*it)->close();
        delete *it;
        it = _servers.erase(it);
    }
    for (const QString &com : std::as_const(hosted)) {
        if (_servers.contains(com))
            continue;
        const QString path = socketPath(_dataDir, com);
        if (QFile::exists(path)) {
            // Another live host of this COM keeps its socket; one left by a host that ended goes.
            QLocalSocket probe;
            // An answer within 200 ms means somebody listens there. This COM then stays out of
            // _servers, so the next _sync() tries it again. The wait blocks this thread, once for
            // each such path.
            probe.connectToServer(path);
            if (probe.waitForConnected(200)) {
                probe.abort();
                continue;
            }
            QLocalServer::removeServer(path);
        }
        auto *server = new QLocalServer;
        // Has to come before listen(), which creates the socket with these rights.
        server->setSocketOptions(QLocalServer::UserAccessOption);
        if (!server->listen(path)) {
            qCWarning(lcVcom) << "trace socket of" << com << "not opened:" << server->errorString();
            delete server;
            continue;
        }
        connect(server, &QLocalServer::newConnection, this, [this, com] { _accept(com); });
        _servers.insert(com, server);
    }
}

void VcomTraceServer::_accept(const QString &com)
{
    QLocalServer *server = _servers.value(com);
    if (!server)
        return;
    while (QLocalSocket *socket = server->nextPendingConnection()) {
        // Without a ring the client is not added to _clients, so there is no hold to release for
        // it.
        const std::shared_ptr<trace::ByteTrace> ring = _service.acquireTrace(com);
        if (!ring) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        QString frame;
        const QList<VcomMapping> mappings = _service.mappings();
        for (const VcomMapping &m : mappings) {
            if (m.com == com)
                frame = m.frame;
        }
        // Compact JSON holds no raw line break, so the reader can split at '\n'. Queued before the
        // client is known to _pump(), which makes the header the first line.
        socket->write(QJsonDocument(QJsonObject{{QStringLiteral("com"), com}, {QStringLiteral("frame"), frame}})
                          .toJson(QJsonDocument::Compact) +
                      '\n');
        // The cursor starts at the ring's end: a client gets what is recorded from now on, not
        // what the ring already holds.
        _clients.append({socket, com, ring, ring->end()});
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { _drop(socket); });
        qCDebug(lcVcom) << "trace client for" << com;
    }
    if (!_timer->isActive())
        _timer->start(kPumpMs);
}

void VcomTraceServer::_drop(QLocalSocket *socket)
{
    for (qsizetype i = 0; i < _clients.size(); ++i) {
        if (_clients[i].socket != socket)
            continue;
        const QString com = _clients[i].com;
        _clients.removeAt(i);
        _service.releaseTrace(com);
        // abort() can emit disconnected, which would call _drop() again from inside itself. The
        // socket is freed later because this may be running in its own signal.
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
        break;
    }
    if (_clients.isEmpty())
        _timer->stop();
}

void VcomTraceServer::_pump()
{
    // Works on a copy, since a write can end in _drop(), which changes _clients. The copy also
    // keeps each ring alive for the round.
    const QList<Client> clients = _clients;
    for (const Client &client : clients) {
        // The cursor stays where it is; what the ring drops meanwhile is reported as missed in a
        // later round.
        if (client.socket->bytesToWrite() > kClientBacklog)
            continue;
        // At 4096 records every 50 ms a client gets at most 81,920 records a second.
        const trace::ReadResult got = client.ring->read(client.cursor, kChunksPerRound);
        QByteArray out;
        // The gap goes out ahead of the chunks because the lost records are older than those.
        if (got.missedChunks > 0)
            out += QByteArrayLiteral("{\"missed_chunks\":") + QByteArray::number(qulonglong(got.missedChunks)) +
                   QByteArrayLiteral(",\"missed_bytes\":") + QByteArray::number(qulonglong(got.missedBytes)) +
                   QByteArrayLiteral("}\n");
        for (const auto &chunk : got.chunks) {
            const std::string line = trace::chunkJson(*chunk);
            out.append(line.data(), qsizetype(line.size()));
            out += '\n';
        }
        // The new position goes into the member list, found by socket, as client is only a copy.
        // Without this the same records would be sent again each round.
        for (Client &c : _clients) {
            if (c.socket == client.socket)
                c.cursor = got.next;
        }
        if (!out.isEmpty())
            client.socket->write(out);
    }
}

VcomTraceServer::Line VcomTraceServer::parseLine(const QByteArray &text)
{
    Line line;
    const QJsonObject json = QJsonDocument::fromJson(text).object();
    if (json.isEmpty())
        return line;
    if (json.contains(QStringLiteral("com"))) {
        line.type = Line::Type::Header;
        line.com = json.value(QStringLiteral("com")).toString();
        line.frame = json.value(QStringLiteral("frame")).toString();
        qCDebug(lcVcom) << "trace of" << line.com << "started, frame" << line.frame;
        return line;
    }
    if (json.contains(QStringLiteral("missed_chunks"))) {
        line.type = Line::Type::Missed;
        line.missedChunks = uint64_t(json.value(QStringLiteral("missed_chunks")).toInteger());
        line.missedBytes = uint64_t(json.value(QStringLiteral("missed_bytes")).toInteger());
        return line;
    }
    const QString dir = json.value(QStringLiteral("dir")).toString();
    const QByteArray hex = json.value(QStringLiteral("bytes")).toString().toLatin1();
    const QByteArray bytes = QByteArray::fromHex(hex);
    // fromHex() skips characters that are not hex digits, so the length shows them: "0aZZ" gives 1
    // byte, and 2 is not 4. An odd "abc" gives 2 bytes, and 4 is not 3. Such lines stay Invalid.
    if ((dir != QLatin1String("to_gateway") && dir != QLatin1String("from_gateway")) || bytes.size() * 2 != hex.size())
        return line;
    line.type = Line::Type::Chunk;
    line.chunk.seq = uint64_t(json.value(QStringLiteral("seq")).toInteger());
    line.chunk.timeUs = json.value(QStringLiteral("time_us")).toInteger();
    line.chunk.direction =
        dir == QLatin1String("to_gateway") ? trace::Direction::ToGateway : trace::Direction::FromGateway;
    line.chunk.bytes.assign(reinterpret_cast<const uint8_t *>(bytes.constData()),
                            reinterpret_cast<const uint8_t *>(bytes.constData()) + bytes.size());
    return line;
}
