#pragma once

#include "app/vcom/byte_trace.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;
class QTimer;
class VcomService;

// Lets another process of the same user (velmora-cli vcom trace) watch the bytes of a mapping this
// process hosts: one local socket per hosted mapping, {data dir}/vcom-status/{COM}.trace, reachable
// by this user only. A client that connects turns the mapping's trace on for as long as it stays,
// and is sent JSON lines: first {"com":..,"frame":..}, then each chunk as trace::chunkJson() gives
// it, and {"missed_chunks":N,"missed_bytes":M} when the ring dropped records before they were sent
// (a slow reader is never waited for). Nothing is read from clients.
class VcomTraceServer : public QObject {
    Q_OBJECT
public:
    static constexpr int kPumpMs = 50;
    // Bytes a client may have unsent before its records are left in the ring for the next round.
    static constexpr qint64 kClientBacklog = 1 << 20;

    VcomTraceServer(VcomService &service, QString dataDir, QObject *parent = nullptr);
    ~VcomTraceServer() override;

    static QString socketPath(const QString &dataDir, const QString &com);
    int clientCount() const { return int(_clients.size()); }

    // One line a client reads: a chunk, a gap, or the header.
    struct Line {
        enum class Type { Header, Chunk, Missed, Invalid } type = Type::Invalid;
        QString com;
        QString frame;
        trace::Chunk chunk;
        uint64_t missedChunks = 0;
        uint64_t missedBytes = 0;
    };
    static Line parseLine(const QByteArray &line);

private:
    struct Client {
        QLocalSocket *socket = nullptr;
        QString com;
        std::shared_ptr<trace::ByteTrace> ring;
        trace::Cursor cursor;
    };
    void _sync();
    void _accept(const QString &com);
    void _drop(QLocalSocket *socket);
    void _pump();

    VcomService &_service;
    QString _dataDir;
    QHash<QString, QLocalServer *> _servers;
    QList<Client> _clients;
    QTimer *_timer;
};
