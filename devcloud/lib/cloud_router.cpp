/*
 * Turns a request into a reply in fixed stages: the before hook, the body size limit, the route
 * search, then the handler. Routes are tried in the order add() received them, and the first with
 * fitting path and method wins. Errors thrown on the way meet in the catch blocks, whose replies
 * carry text in the request's language.
 */
#include "devcloud/lib/cloud_router.h"

#include "devcloud/lib/cloud_database.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcRouter, "velmora.devcloud.router")

namespace {

QStringList splitPath(const QString &path)
{
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

} // namespace

void CloudRouter::add(const QString &method, const QString &pattern, Handler handler, RouteOptions options)
{
    // Splitting drops empty parts here as in handle(), so "/a//b/" and "/a/b" are the same route.
    m_routes.push_back(Route{method, splitPath(pattern), std::move(handler), options});
}

CloudResponse CloudRouter::handle(const CloudRequest &request) const
{
    const CloudLanguage language = request.language();
    const auto say = [language](const QString &chinese) { return CloudTexts::translate(chinese, language); };
    // Declared outside the try so the HttpError branch can read it; it stays false for failures
    // before a route is chosen.
    bool envelope = false;
    try {
        if (m_before) {
            if (auto injected = m_before(request))
                return *injected;
        }
        if (request.body.size() > RequestBody::kMaxBytes)
            throw HttpError(400, QStringLiteral("请求体过大（最多 1 MiB）"), QStringLiteral("body_too_large"));
        const QStringList segments = splitPath(request.path);
        bool pathKnown = false;
        for (const Route &route : m_routes) {
            if (route.segments.size() != segments.size())
                continue;
            QStringList params;
            bool match = true;
            for (qsizetype i = 0; i < segments.size() && match; ++i) {
                if (route.segments[i] == QLatin1String("{}")) {
                    // An overlong segment counts as no match, so unless another route fits, the
                    // request ends in a 404.
                    if (segments[i].size() > 128)
                        match = false;
                    else
                        params << segments[i];
                } else if (route.segments[i] != segments[i]) {
                    match = false;
                }
            }
            if (!match)
                continue;
            pathKnown = true;
            // A fitting path with another method keeps the search going, since a later route may
            // hold it; if none does, pathKnown turns the 404 into a 405.
            if (route.method != request.method)
                continue;
            envelope = route.options.envelopeUnauthorized;
            const RequestBody body = request.method == QLatin1String("GET") ? RequestBody::fromQuery(request.query)
                                                                            : RequestBody::parse(request.body);
            return route.handler(request, params, body);
        }
        if (pathKnown)
            return CloudResponse::error(405, say(QStringLiteral("不支持的请求方法")),
                                        QStringLiteral("method_not_allowed"));
        return CloudResponse::error(404, say(QStringLiteral("接口不存在")), QStringLiteral("not_found"));
    } catch (const HttpError &e) {
        if (envelope && e.status == 401)
            return CloudResponse::envelopeError(401, say(e.message), e.errorCode);
        return CloudResponse::error(e.status, say(e.message), e.errorCode, e.extra);
    } catch (const DatabaseError &e) {
        // The details go to the log; the client gets the general 500 below.
        qCWarning(lcRouter) << "database failure on" << request.method << request.path << e.what();
    } catch (const std::exception &e) {
        qCWarning(lcRouter) << "failure on" << request.method << request.path << e.what();
    }
    return CloudResponse::error(500, say(QStringLiteral("服务内部错误，请稍后重试")), QStringLiteral("internal"));
}
