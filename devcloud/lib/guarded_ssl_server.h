#pragma once

#include <QSslServer>

#include <chrono>
#include <list>

// The TLS listener in front of Qt HttpServer. Qt HttpServer 6.4 buffers a whole request, body
// included, before anything of ours sees it, and keeps a connection that never completes a request
// for ever. This server watches the bytes of each connection before Qt HttpServer reads them: a
// declared body over the limit, a header block over its limit or a body without a length is answered
// (413, 431, 411) and the connection closed before the body is read; a connection that has not
// delivered a complete request within the time limit (from its start or from its previous request)
// is closed. Two conflicting Content-Length headers are refused (400).
//
// The TLS handshakes are ours too (QSslServer's own counts each connection in its handshake as
// pending, stops accepting at maxPendingConnections and never resumes while silent connections hold
// them): each connection gets handshakeTime to finish its handshake, at most maxHandshakes run at
// once (the oldest is dropped for a new one), and the accept loop never pauses, not even when the
// process is out of file descriptors for a moment.
class GuardedSslServer : public QSslServer {
    Q_OBJECT
public:
    struct Limits {
        qint64 maxBodyBytes = 1024 * 1024;
        qint64 maxHeaderBytes = 64 * 1024;
        std::chrono::milliseconds requestTime{30000};
        std::chrono::milliseconds handshakeTime{5000};
        int maxHandshakes = 256;
    };

    explicit GuardedSslServer(Limits limits, QObject *parent = nullptr);

    QTcpSocket *nextPendingConnection() override;

    // Connections accepted whose TLS handshake has not finished.
    int handshakesInProgress() const { return int(_handshaking.size()); }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void _dropHandshake(QSslSocket *socket);
    void _watch(QTcpSocket *socket);
    Limits _limits;
    std::list<QSslSocket *> _handshaking; // oldest first
};
