/*
 * Answers HTTPS requests on loopback from a table of scripted responses and keeps a record of what
 * was asked. An accepted socket gets its own buffer; incoming bytes collect there until a whole
 * request is present, which is then recorded, announced by requestReceived() and answered by path.
 * Connections stay open, so one buffer may hold several requests, or only part of one. Everything
 * runs on signals, so the thread of the server needs a running event loop.
 */
#include "tests/support/tls_test_server.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTimer>
#include <QUrl>

namespace {

// The phrase is for human readers only; clients go by the number, so an unlisted status works too.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// "+" has to be replaced before percent-decoding: "a+b%2Bc" becomes "a b+c", while the other order
// would also turn the encoded plus into a space.
QString formDecode(QString text)
{
    text.replace(QLatin1Char('+'), QLatin1Char(' '));
    return QUrl::fromPercentEncoding(text.toUtf8());
}

// Limit for the bytes buffered on one connection, 4 MiB, headers included.
constexpr qsizetype kMaxRequestBytes = 4 * 1024 * 1024;

} // namespace

TlsTestServer::Response TlsTestServer::Response::json(const QJsonObject &object, int status)
{
    Response r;
    r.status = status;
    r.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return r;
}

// For "a=1&flag&a=2", "a" gives "1" because the first match wins, "flag" gives an empty string,
// and "b" gives no value at all. Names are compared after decoding.
std::optional<QString> TlsTestServer::Request::queryValue(const QString &key) const
{
    if (!hasQuery)
        return std::nullopt;
    const QStringList items = query.split(QLatin1Char('&'));
    for (const QString &item : items) {
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        const QString name = formDecode(eq < 0 ? item : item.left(eq));
        if (name == key)
            return eq < 0 ? QString() : formDecode(item.mid(eq + 1));
    }
    return std::nullopt;
}

// Repeated names stay in the list, so "a=1&a=2&b" gives a, a, b and a test can notice duplicates.
QStringList TlsTestServer::Request::queryKeys() const
{
    QStringList keys;
    if (!hasQuery || query.isEmpty())
        return keys;
    const QStringList items = query.split(QLatin1Char('&'));
    for (const QString &item : items) {
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        keys << formDecode(eq < 0 ? item : item.left(eq));
    }
    return keys;
}

// Invalid JSON and a top-level array both end up as an empty object; look at body to tell them
// apart.
QJsonObject TlsTestServer::Request::json() const
{
    return QJsonDocument::fromJson(body).object();
}

TlsTestServer::TlsTestServer(QObject *parent) : QObject(parent)
{
    _default = Response::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("not found")}}, 404);
    connect(&_server, &QSslServer::pendingConnectionAvailable, this, &TlsTestServer::_accept);
    // Handshake errors arrive here and not in _accept(), so a client that refuses the certificate
    // raises this counter and leaves _connections alone.
    connect(&_server, &QSslServer::errorOccurred, this,
            [this](QSslSocket *, QAbstractSocket::SocketError) { ++_failedHandshakes; });
}

TlsTestServer::~TlsTestServer()
{
    _server.close();
}

// Returns false when the key is neither EC nor RSA, or when listening fails.
bool TlsTestServer::listen(const QByteArray &certificatePem, const QByteArray &keyPem)
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(QSslCertificate(certificatePem, QSsl::Pem));
    // QSslKey must be told the algorithm, so EC, the kind TestCa makes, is tried first and RSA
    // second.
    QSslKey key(keyPem, QSsl::Ec, QSsl::Pem);
    if (key.isNull())
        key = QSslKey(keyPem, QSsl::Rsa, QSsl::Pem);
    if (key.isNull())
        return false;
    config.setPrivateKey(key);
    // Clients are not asked for a certificate of their own.
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    _server.setSslConfiguration(config);
    // Port 0 lets the system choose a free port, so port() and baseUrl() are meaningful only after
    // this succeeds.
    return _server.listen(QHostAddress::LocalHost, 0);
}

quint16 TlsTestServer::port() const
{
    return _server.serverPort();
}

QString TlsTestServer::baseUrl() const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(port());
}

// Replaces an earlier answer for the path. The table is read anew for each request, so a change
// also reaches connections that are already open.
void TlsTestServer::setResponse(const QString &path, const Response &response)
{
    _responses.insert(path, response);
}

void TlsTestServer::setDefaultResponse(const Response &response)
{
    _default = response;
}

QList<TlsTestServer::Request> TlsTestServer::requestsTo(const QString &path) const
{
    QList<Request> out;
    for (const Request &r : _requests) {
        if (r.path == path)
            out << r;
    }
    return out;
}

void TlsTestServer::_accept()
{
    // Several connections may be waiting by the time the signal is handled, so the queue is
    // emptied.
    while (_server.hasPendingConnections()) {
        auto *socket = qobject_cast<QSslSocket *>(_server.nextPendingConnection());
        if (!socket)
            continue;
        socket->setParent(this);
        ++_connections;
        // Must exist before the first read, as _readFrom() ignores sockets without a buffer.
        _buffers.insert(socket, {});
        connect(socket, &QSslSocket::readyRead, this, [this, socket] { _readFrom(socket); });
        connect(socket, &QSslSocket::disconnected, this, [this, socket] {
            _buffers.remove(socket);
            // The socket is still emitting this signal, so it may not be deleted directly.
            socket->deleteLater();
        });
        // Bytes that came in before readyRead was connected may not be signalled again, so they
        // are fetched here.
        if (socket->bytesAvailable() > 0)
            _readFrom(socket);
    }
}

// Called whenever bytes arrive. An incomplete request stays in the buffer and is parsed again from
// its start on the next call.
void TlsTestServer::_readFrom(QSslSocket *socket)
{
    auto it = _buffers.find(socket);
    if (it == _buffers.end())
        return;
    it->append(socket->readAll());
    if (it->size() > kMaxRequestBytes) {
        socket->abort();
        return;
    }
    // Several requests may arrive on one kept-alive connection.
    for (;;) {
        QByteArray &buffer = *it;
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        // Splitting at "\n" leaves the "\r" on each line; trimming removes it. The request line
        // needs three parts, as in "GET /a HTTP/1.1".
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        if (requestLine.size() < 3) {
            socket->abort();
            return;
        }
        Request request;
        request.method = requestLine.at(0);
        const QByteArray target = requestLine.at(1);
        const qsizetype q = target.indexOf('?');
        request.path = QString::fromLatin1(q < 0 ? target : target.left(q));
        request.hasQuery = q >= 0;
        request.query = q < 0 ? QString() : QString::fromLatin1(target.mid(q + 1));
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const qsizetype colon = line.indexOf(':');
            // Lines without a name before the colon are skipped, and a repeated header keeps its
            // last value.
            if (colon > 0)
                request.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
        }
        bool ok = true;
        // Without a Content-Length the body counts as empty.
        const qsizetype length =
            request.headers.contains("content-length") ? request.headers.value("content-length").toLongLong(&ok) : 0;
        if (!ok || length < 0) {
            socket->abort();
            return;
        }
        // The 4 is the blank line's "\r\n\r\n". With headerEnd at 60 and a body of 10 bytes, 74
        // bytes must be there before the request is taken.
        if (buffer.size() < headerEnd + 4 + length)
            return;
        request.body = buffer.mid(headerEnd + 4, length);
        // Whatever remains is the beginning of the next request, which the loop then looks at.
        buffer.remove(0, headerEnd + 4 + length);
        // Recorded before the signal, so a directly connected slot already finds it in requests()
        // and can still call setResponse() for this very answer.
        _requests.append(request);
        emit requestReceived();
        _answer(socket, request);
    }
}

void TlsTestServer::_answer(QSslSocket *socket, const Request &request)
{
    const Response response = _responses.value(request.path, _default);
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    if (!response.contentType.isEmpty())
        out += "Content-Type: " + response.contentType + "\r\n";
    for (const auto &[name, value] : response.headers)
        out += name + ": " + value + "\r\n";
    // On a connection that stays open, the client finds the end of the body by this length. It is
    // computed here, so scripted headers should not bring their own.
    out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    out += "Connection: keep-alive\r\n\r\n";
    out += response.body;

    if (response.delay.count() <= 0) {
        socket->write(out);
        return;
    }
    // The client may hang up during the delay and the socket be deleted; the guard then becomes
    // null and the answer is dropped.
    QPointer<QSslSocket> guard(socket);
    QTimer::singleShot(response.delay, this, [guard, out] {
        if (guard && guard->state() == QAbstractSocket::ConnectedState)
            guard->write(out);
    });
}
