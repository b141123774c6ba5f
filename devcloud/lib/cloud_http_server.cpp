/*
 * Connects Qt's HTTP server to CloudService. Each request is copied into a CloudRequest, passed to
 * the service synchronously, and the CloudResponse is written back to the socket. The service is
 * held by reference and must outlive the server. A reply with a delay is never written; its
 * connection is cut instead.
 */
#include "devcloud/lib/cloud_http_server.h"

#include "devcloud/lib/cloud_service.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMetaEnum>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace {

QByteArray methodName(QHttpServerRequest::Method m)
{
    switch (m) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Options:
        return "OPTIONS";
    case QHttpServerRequest::Method::Patch:
        return "PATCH";
    default:
        return "OTHER";
    }
}

} // namespace

CloudHttpServer::CloudHttpServer(CloudService &service, QObject *parent)
    : QAbstractHttpServer(parent), m_service(service)
{
}

bool CloudHttpServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    CloudRequest req;
    req.method = QString::fromLatin1(methodName(request.method()));
    req.path = request.url().path(QUrl::FullyDecoded);
    req.query = request.query();
    const auto headers = request.headers();
    // Names are lowered because CloudRequest::header() looks them up that way. A header sent twice
    // keeps only its later value.
    for (const auto &h : headers)
        req.headers.insert(h.first.toLower(), h.second);
    req.body = request.body();
    req.remote = request.remoteAddress();

    const CloudResponse res = m_service.handle(req);
    if (res.delayMs > 0) {
        // A time-out as the client sees it: nothing for a long while, then the connection closes.
        QPointer<QTcpSocket> guard(socket);
        // The timer waits without blocking the event loop, so other requests go on meanwhile. The
        // client may disconnect and the socket be deleted first, which the QPointer turns into
        // null.
        QTimer::singleShot(res.delayMs, this, [guard] {
            if (guard)
                guard->abort();
        });
        // True tells Qt the request is taken care of, although nothing has been written.
        return true;
    }
    QHttpServerResponder responder = makeResponder(request, socket);
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(res.status));
    responder.writeHeader("Content-Type", res.contentType);
    responder.writeHeader("Content-Length", QByteArray::number(res.body.size()));
    responder.writeHeader("Cache-Control", "no-store");
    for (const auto &h : res.headers)
        responder.writeHeader(h.first, h.second);
    responder.writeBody(res.body);
    return true;
}

// Qt calls this when handleRequest() returns false, which neither of its return paths does;
// unknown paths are therefore answered by the service.
void CloudHttpServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}
