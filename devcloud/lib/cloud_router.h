#pragma once

#include "devcloud/lib/cloud_http.h"
#include "devcloud/lib/request_body.h"

#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

struct RouteOptions {
    // A 401 of this route is sent as {"code": 401, "message": ...} inside a 200, as the
    // employee calls of the production service answer it.
    bool envelopeUnauthorized = false;
};

// Matches method and path against registered patterns ("{}" matches one path segment) and runs
// the handler with the captured segments and the checked body. handle() never throws: handler
// failures become JSON error replies.
class CloudRouter {
public:
    using Handler = std::function<CloudResponse(const CloudRequest &, const QStringList &, const RequestBody &)>;
    using Hook = std::function<std::optional<CloudResponse>(const CloudRequest &)>;
    template <class T>
    using Member = CloudResponse (T::*)(const CloudRequest &, const QStringList &, const RequestBody &);

    void add(const QString &method, const QString &pattern, Handler handler, RouteOptions options = RouteOptions());
    // A member function of owner as the handler.
    template <class T>
    void add(const QString &method, const QString &pattern, T *owner, Member<T> handler,
             RouteOptions options = RouteOptions())
    {
        add(
            method, pattern,
            [owner, handler](const CloudRequest &request, const QStringList &params, const RequestBody &body) {
                return (owner->*handler)(request, params, body);
            },
            options);
    }
    // Runs before routing; a reply it returns is sent instead (fault injection).
    void setBeforeHook(Hook hook) { m_before = std::move(hook); }

    CloudResponse handle(const CloudRequest &request) const;

private:
    struct Route {
        QString method;
        QStringList segments;
        Handler handler;
        RouteOptions options;
    };
    std::vector<Route> m_routes;
    Hook m_before;
};
