#include "devcloud/lib/guarded_ssl_server.h"

#include "devcloud/lib/cloud_texts.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSslSocket>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// What one connection has sent so far, parsed just enough to know where each request ends.
struct Watch {
    enum class Part { head, body } part = Part::head;
    QByteArray head; // the header block of the current request, while it arrives
    qint64 bodyLeft = 0;
    QTimer deadline;
};

// The values of a header in a header block (names compared case-insensitively), in their order.
QList<QByteArray> headerValues(const QByteArray &head, const QByteArray &name)
{
    QList<QByteArray> values;
    const QList<QByteArray> lines = head.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            values.append(line.mid(colon + 1).trimmed());
    }
    return values;
}

// The first value of a header, or none.
std::optional<QByteArray> headerValue(const QByteArray &head, const QByteArray &name)
{
    const QList<QByteArray> values = headerValues(head, name);
    return values.isEmpty() ? std::nullopt : std::optional<QByteArray>(values.first());
}

// The service's error envelope (see CloudResponse), written by hand: no request object exists yet.
// The message follows the Accept-Language of the header block, as far as it arrived.
QByteArray reply(int status, const char *reason, const char *error, const char *code, const QByteArray &head)
{
    const CloudLanguage language = CloudTexts::languageOf(headerValue(head, "Accept-Language").value_or(QByteArray()));
    const QJsonObject object{{QStringLiteral("error"), CloudTexts::translate(QString::fromUtf8(error), language)},
                             {QStringLiteral("error_code"), QString::fromLatin1(code)}};
    const QByteArray body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason +
           "\r\nContent-Type: application/json; charset=utf-8\r\nConnection: close\r\nContent-Length: " +
           QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

} // namespace

GuardedSslServer::GuardedSslServer(Limits limits, QObject *parent) : QSslServer(parent), _limits(limits)
{
    // A burst of connections larger than Qt's backlog of 50 would wait in the kernel for the
    // client's next SYN, seconds later.
    setListenBacklogSize(1024);
    // QTcpServer stops accepting after an accept that fails for want of a file descriptor, and
    // would never start again by itself.
    connect(this, &QTcpServer::acceptError, this, [this] {
        QTimer::singleShot(100, this, [this] {
            if (isListening())
                resumeAccepting();
        });
    });
}

void GuardedSslServer::incomingConnection(qintptr descriptor)
{
    auto *socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    socket->setSslConfiguration(sslConfiguration());
    while (!_handshaking.empty() && int(_handshaking.size()) >= _limits.maxHandshakes)
        _dropHandshake(_handshaking.front());
    _handshaking.push_back(socket);

    auto *deadline = new QTimer(socket);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, this, [this, socket] { _dropHandshake(socket); });
    connect(socket, &QSslSocket::encrypted, this, [this, socket, deadline] {
        delete deadline;
        _handshaking.remove(socket);
        socket->disconnect(this);
        addPendingConnection(socket);
    });
    connect(socket, &QAbstractSocket::disconnected, this, [this, socket] { _dropHandshake(socket); });
    connect(socket, &QAbstractSocket::errorOccurred, this, [this, socket] { _dropHandshake(socket); });
    deadline->start(_limits.handshakeTime);
    socket->startServerEncryption();
}

void GuardedSslServer::_dropHandshake(QSslSocket *socket)
{
    const auto it = std::find(_handshaking.begin(), _handshaking.end(), socket);
    if (it == _handshaking.end())
        return;
    _handshaking.erase(it);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

QTcpSocket *GuardedSslServer::nextPendingConnection()
{
    QTcpSocket *socket = QSslServer::nextPendingConnection();
    if (socket)
        _watch(socket);
    return socket;
}

// Connected before Qt HttpServer's own readyRead handler (it connects after this returns), so each
// slot call here sees exactly the bytes that handler is about to read.
void GuardedSslServer::_watch(QTcpSocket *socket)
{
    auto *watch = new Watch;
    QObject::connect(socket, &QObject::destroyed, [watch] { delete watch; });
    watch->deadline.setSingleShot(true);
    watch->deadline.setInterval(_limits.requestTime);
    QPointer<QTcpSocket> guard(socket);
    QObject::connect(&watch->deadline, &QTimer::timeout, socket, [guard] {
        if (guard)
            guard->abort();
    });
    watch->deadline.start();

    const Limits limits = _limits;
    // Answers and closes. Nothing more reaches Qt HttpServer: its reader of this socket is cut off.
    // Up to `discard` bytes that the client still sends (the rest of a refused body) are read and
    // dropped first, so that a client that sends its whole body before it reads gets the answer.
    const auto refuse = [guard, limits](const QByteArray &answer, qint64 discard) {
        if (!guard)
            return;
        QObject::disconnect(guard, &QTcpSocket::readyRead, nullptr, nullptr);
        auto left = std::make_shared<qint64>(discard);
        const auto drain = [guard, left] {
            const qint64 dropped = guard->skip(guard->bytesAvailable());
            *left -= std::max<qint64>(dropped, 0);
            if (*left <= 0)
                guard->disconnectFromHost();
        };
        QObject::connect(guard, &QTcpSocket::readyRead, guard, drain);
        guard->write(answer);
        drain();
        QTimer::singleShot(limits.requestTime, guard, [guard] {
            if (guard)
                guard->abort();
        });
    };

    QObject::connect(socket, &QTcpSocket::readyRead, socket, [guard, watch, limits, refuse] {
        if (!guard)
            return;
        const QByteArray fresh = guard->peek(guard->bytesAvailable());
        qsizetype at = 0;
        while (at < fresh.size()) {
            if (watch->part == Watch::Part::body) {
                const qint64 take = std::min<qint64>(watch->bodyLeft, fresh.size() - at);
                watch->bodyLeft -= take;
                at += take;
                if (watch->bodyLeft == 0) {
                    watch->part = Watch::Part::head;
                    watch->deadline.start(); // a complete request: the next one gets its own time
                }
                continue;
            }
            const qsizetype end = (watch->head + fresh.mid(at)).indexOf("\r\n\r\n");
            if (end < 0) {
                watch->head += fresh.mid(at);
                at = fresh.size();
                if (watch->head.size() > limits.maxHeaderBytes)
                    return refuse(
                        reply(431, "Request Header Fields Too Large", "请求头过大", "headers_too_large", watch->head),
                        0);
                break;
            }
            const qsizetype consumed = end + 4 - watch->head.size();
            watch->head += fresh.mid(at, consumed);
            at += consumed;
            if (watch->head.size() > limits.maxHeaderBytes)
                return refuse(
                    reply(431, "Request Header Fields Too Large", "请求头过大", "headers_too_large", watch->head), 0);
            if (headerValue(watch->head, "Transfer-Encoding"))
                return refuse(reply(411, "Length Required", "请求须带 Content-Length", "length_required", watch->head),
                              0);
            qint64 length = 0;
            // Which of two lengths a server uses decides where the next request starts: one behind
            // a proxy that uses the other would answer a request the proxy never saw.
            if (headerValues(watch->head, "Content-Length").size() > 1)
                return refuse(reply(400, "Bad Request", "Content-Length 无效", "bad_length", watch->head), 0);
            if (const auto declared = headerValue(watch->head, "Content-Length")) {
                bool ok = false;
                length = declared->toLongLong(&ok);
                if (!ok || length < 0)
                    return refuse(reply(400, "Bad Request", "Content-Length 无效", "bad_length", watch->head), 0);
            }
            const QByteArray head = std::exchange(watch->head, QByteArray());
            if (length > limits.maxBodyBytes)
                return refuse(reply(400, "Bad Request", "请求体过大（最多 1 MiB）", "body_too_large", head),
                              at + std::min<qint64>(length, 2 * limits.maxBodyBytes));
            if (length == 0) {
                watch->deadline.start();
            } else {
                watch->part = Watch::Part::body;
                watch->bodyLeft = length;
            }
        }
    });
}
