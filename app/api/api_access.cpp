// This computer's access to the organization's network and the business resources.

#include "app/api/api.h"
#include "app/api/api_internal.h"

#include <QJsonArray>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using namespace api_detail;

namespace {

constexpr qint64 kMaxRecordedElapsedMs = 120000;

QList<std::pair<QString, QString>> membershipQuery(const QString &membership)
{
    if (membership.isEmpty())
        return {};
    return {{u"membership"_s, membership}};
}

// The list under key, at the top level or inside "data".
QJsonValue listUnder(const QJsonObject &reply, const QString &key)
{
    const QJsonValue top = reply.value(key);
    if (top.isArray())
        return top;
    return Api::_unwrap(reply).value(key);
}

QString recordedStatusName(ProbeStatus status)
{
    switch (status) {
    case ProbeStatus::notFound:
        return u"not_found"_s;
    case ProbeStatus::clientError:
        return u"client_error"_s;
    case ProbeStatus::serverError:
        return u"server_error"_s;
    default:
        return probeStatusName(status);
    }
}

} // namespace

QCoro::Task<QJsonObject> Api::clientWGConfig(QString publicKey)
{
    QList<std::pair<QString, QString>> query{{u"platform"_s, u"windows"_s}};
    if (!publicKey.isEmpty())
        query.append({u"public_key"_s, publicKey});
    const QJsonObject reply = co_await _get(withQuery(_v1(u"/users/me/wg-config"_s), query), kShortTimeout);
    co_return _unwrap(reply);
}

QCoro::Task<QJsonObject> Api::clientConfRefresh(QString clientId, QString publicKey, bool checkOnly)
{
    QList<std::pair<QString, QString>> query{{u"public_key"_s, publicKey}};
    if (checkOnly)
        query.append({u"check_only"_s, u"1"_s});
    const QUrl uri = _c(u"/clients/"_s + pathSegment(clientId) + u"/conf"_s);
    co_return co_await _get(withQuery(uri, query), kShortTimeout);
}

QCoro::Task<QJsonObject> Api::createClient(QString name, QString owner)
{
    ApiBody body{{u"name"_s, name}, {u"platform"_s, u"windows"_s}};
    if (!owner.isEmpty())
        body.append({u"owner"_s, owner});
    co_return co_await _post(_c(u"/clients"_s), body);
}

QCoro::Task<QList<BusinessResource>> Api::businessResources(QString membership)
{
    const QJsonObject reply = co_await _get(withQuery(_v1(u"/account/resources"_s), membershipQuery(membership)));
    const QJsonValue list = listUnder(reply, u"resources"_s);
    if (!list.isArray())
        throw ApiException(502, QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "业务目录响应不完整，请重试")));
    const QJsonArray array = list.toArray();
    QList<BusinessResource> resources;
    for (const QJsonValue &element : array) {
        if (!element.isObject())
            continue;
        BusinessResource resource = BusinessResource::fromJson(element.toObject());
        if (resource.isValid())
            resources.append(std::move(resource));
    }
    // A partial catalogue would hide resources the person is entitled to; refuse it as a whole.
    if (resources.size() != array.size())
        throw ApiException(502, QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "业务目录包含不完整记录，当前状态未知")));
    co_return resources;
}

QCoro::Task<QList<BusinessResourceCheck>> Api::businessResourceChecks(QString membership)
{
    const QJsonObject reply = co_await _get(withQuery(_v1(u"/account/resource-checks"_s), membershipQuery(membership)));
    const QJsonValue list = listUnder(reply, u"checks"_s);
    if (!list.isArray())
        throw ApiException(502, QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "业务检查记录响应不完整")));
    QList<BusinessResourceCheck> checks;
    for (const QJsonObject &element : json::objects(list))
        checks.append(BusinessResourceCheck::fromJson(element));
    co_return checks;
}

QCoro::Task<> Api::recordBusinessResourceCheck(BusinessResource resource, ProbeResult result, QString deviceLabel,
                                               QString membershipId)
{
    if (result.status == ProbeStatus::noReply || result.kind == ProbeKind::ping)
        co_return;
    const qint64 elapsed = std::clamp<qint64>(result.elapsed.count(), 0, kMaxRecordedElapsedMs);
    const ApiBody body{{u"resource_id"_s, resource.id},
                       {u"membership_id"_s, membershipId},
                       {u"device_label"_s, deviceLabel},
                       {u"probe_kind"_s, result.kind == ProbeKind::http ? u"http"_s : u"tcp"_s},
                       {u"status"_s, recordedStatusName(result.status)},
                       {u"http_status"_s, result.statusCode.value_or(0)},
                       {u"elapsed_ms"_s, elapsed}};
    co_await _post(_v1(u"/account/resource-checks"_s), body);
}

QCoro::Task<QJsonObject> Api::webBridge()
{
    co_return co_await _post(_c(u"/web-bridge"_s));
}
