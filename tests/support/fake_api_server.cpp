/*
 * Turns scripted handlers into the answers of an HTTPS server. Each arriving request is looked up
 * by path, and the handler's result becomes the server's response for that path just before it
 * answers. Fixed and sequenced replies are stored as handlers too, so all scripting goes through
 * one table.
 */
#include "tests/support/fake_api_server.h"

#include <memory>

FakeApiServer::FakeApiServer()
{
    // TlsTestServer announces each request before it answers it, so the handler's answer is in place
    // for exactly that request.
    QObject::connect(&m_server, &TlsTestServer::requestReceived, &m_server, [this] {
        const Request r = m_server.requests().constLast();
        const auto it = m_handlers.constFind(r.path);
        if (it != m_handlers.cend())
            m_server.setResponse(r.path, (*it)(r));
    });
}

bool FakeApiServer::start()
{
    return m_server.listen(m_ca.serverCertificatePem(), m_ca.serverKeyPem());
}

Settings FakeApiServer::settings() const
{
    Settings s;
    s.cloudBaseUrl = m_server.baseUrl();
    s.webUrl = m_server.baseUrl();
    s.productDomain = QStringLiteral("127.0.0.1");
    s.caFile = m_ca.caFile();
    return s;
}

void FakeApiServer::on(const QString &path, Handler handler)
{
    m_handlers.insert(path, std::move(handler));
}

void FakeApiServer::reply(const QString &path, const QJsonObject &body, int status)
{
    const Response r = Response::json(body, status);
    on(path, [r](const Request &) { return r; });
}

void FakeApiServer::replies(const QString &path, QList<Response> answers)
{
    // Shared because std::function may be copied, and every copy must continue the same sequence.
    auto queue = std::make_shared<QList<Response>>(std::move(answers));
    // Answers A and B give A, B, B for three requests; the list must hold at least one entry.
    on(path, [queue](const Request &) { return queue->size() > 1 ? queue->takeFirst() : queue->constFirst(); });
}

FakeApiServer::Response FakeApiServer::error(int status, const QString &message, const QString &errorCode)
{
    QJsonObject o{{QStringLiteral("error"), message}};
    if (!errorCode.isEmpty())
        o.insert(QStringLiteral("error_code"), errorCode);
    return Response::json(o, status);
}

QString FakeApiServer::bearer(const Request &r)
{
    const QByteArray h = r.header("authorization");
    // "Bearer abc" gives "abc"; the scheme is matched case-sensitively, and 7 is the length of the
    // prefix with its blank.
    return h.startsWith("Bearer ") ? QString::fromUtf8(h.mid(7)) : QString();
}
