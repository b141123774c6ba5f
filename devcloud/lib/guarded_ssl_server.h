#pragma once

#include <QSslServer>

#include <chrono>

// The TLS listener in front of Qt HttpServer. Qt HttpServer 6.4 buffers a whole request, body
// included, before anything of ours sees it, and keeps a connection that never completes a request
// for ever. This server watches the bytes of each connection before Qt HttpServer reads them: a
// declared body over the limit, a header block over its limit or a body without a length is answered
// (413, 431, 411) and the connection closed before the body is read; a connection that has not
// delivered a complete request within the time limit (from its start or from its previous request)
// is closed.
class GuardedSslServer : public QSslServer {
    Q_OBJECT
public:
    struct Limits {
        qint64 maxBodyBytes = 1024 * 1024;
        qint64 maxHeaderBytes = 64 * 1024;
        std::chrono::milliseconds requestTime{30000};
    };

    explicit GuardedSslServer(Limits limits, QObject *parent = nullptr);

    QTcpSocket *nextPendingConnection() override;

private:
    void _watch(QTcpSocket *socket);
    Limits _limits;
};
