#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSslServer>
#include <QString>

#include <chrono>
#include <utility>

class QSslSocket;

// A real HTTPS/1.1 server on a free loopback port, scripted per path. It records every request
// (method, path, query, headers, body) so that tests can check what a client sent.
class TlsTestServer : public QObject {
    Q_OBJECT
public:
    struct Response {
        int status = 200;
        QByteArray contentType = "application/json";
        QByteArray body;
        // Wait this long before answering.
        std::chrono::milliseconds delay{0};
        QList<std::pair<QByteArray, QByteArray>> headers;

        static Response json(const QJsonObject &object, int status = 200);
    };

    struct Request {
        QByteArray method;
        QString path;  // as sent, percent-encoding kept
        QString query; // as sent, without "?"; "" when none
        bool hasQuery = false;
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;

        bool hasHeader(const QByteArray &name) const { return headers.contains(name.toLower()); }
        QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
        // The query item decoded as a form server reads it ("+" is a space), or none.
        std::optional<QString> queryValue(const QString &key) const;
        // The query item names in order.
        QStringList queryKeys() const;
        // The body as a JSON object ({} when it is not one).
        QJsonObject json() const;
    };

    explicit TlsTestServer(QObject *parent = nullptr);
    ~TlsTestServer() override;

    // Listens on 127.0.0.1 at a free port with this certificate and key (PEM).
    bool listen(const QByteArray &certificatePem, const QByteArray &keyPem);
    quint16 port() const;
    // "https://127.0.0.1:{port}"
    QString baseUrl() const;

    // Answer for requests whose path (without query) equals path.
    void setResponse(const QString &path, const Response &response);
    // Answer for every other path; a 404 with {"error": "not found"} unless set.
    void setDefaultResponse(const Response &response);

    QList<Request> requests() const { return _requests; }
    // The requests to path, in order.
    QList<Request> requestsTo(const QString &path) const;
    void clearRequests() { _requests.clear(); }
    // Connections whose TLS handshake failed (for example because the client refused the certificate).
    int failedHandshakes() const { return _failedHandshakes; }
    // TLS connections accepted so far (a client that keeps its connection alive opens one).
    int connectionCount() const { return _connections; }

signals:
    void requestReceived();

private:
    void _accept();
    void _readFrom(QSslSocket *socket);
    void _answer(QSslSocket *socket, const Request &request);

    QSslServer _server;
    QHash<QString, Response> _responses;
    Response _default;
    QList<Request> _requests;
    QHash<QSslSocket *, QByteArray> _buffers;
    int _failedHandshakes = 0;
    int _connections = 0;
};
