#pragma once

#include "app/base/settings.h"
#include "tests/support/task_capture.h"
#include "tests/support/test_ca.h"
#include "tests/support/tls_test_server.h"

#include <QHash>
#include <QJsonObject>

#include <exception>
#include <functional>
#include <optional>

// The cloud as a test scripts it: a real HTTPS server (its own CA, loopback port) whose answers are
// computed per request by handlers, so one path can answer differently by token, body or turn.
class FakeApiServer {
public:
    using Request = TlsTestServer::Request;
    using Response = TlsTestServer::Response;
    using Handler = std::function<Response(const Request &)>;

    FakeApiServer();

    // Listens; false when the server could not start.
    bool start();
    // Settings of a client that trusts this server (cloud and web site on it).
    Settings settings() const;
    QString baseUrl() const { return m_server.baseUrl(); }

    // Answers path (without query) through handler; replaces an earlier handler.
    void on(const QString &path, Handler handler);
    // Always the same JSON answer.
    void reply(const QString &path, const QJsonObject &body, int status = 200);
    // Answers in turn; the last entry repeats.
    void replies(const QString &path, QList<Response> answers);

    static Response json(const QJsonObject &body, int status = 200) { return Response::json(body, status); }
    // The service's error form: {"error": message, "error_code": code}.
    static Response error(int status, const QString &message, const QString &errorCode = {});

    QList<Request> requestsTo(const QString &path) const { return m_server.requestsTo(path); }
    QList<Request> requests() const { return m_server.requests(); }
    void clearRequests() { m_server.clearRequests(); }
    // The bearer token a request carried, "" when none.
    static QString bearer(const Request &r);

private:
    TestCa m_ca;
    TlsTestServer m_server;
    QHash<QString, Handler> m_handlers;
};
