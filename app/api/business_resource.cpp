#include "app/api/business_resource.h"

#include "app/base/json_values.h"

#include <QHostAddress>
#include <QJsonValue>
#include <QUrl>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

QString bareHost(QString host)
{
    if (host.size() >= 2 && host.startsWith(u'[') && host.endsWith(u']'))
        host = host.mid(1, host.size() - 2);
    return host;
}

} // namespace

BusinessResource BusinessResource::fromJson(const QJsonObject &json)
{
    BusinessResource r;
    r.id = json::id(json.value(u"id"_s)).trimmed();
    r.name = json.value(u"name"_s).toString().trimmed();
    r.protocol = json.value(u"protocol"_s).toString().trimmed().toLower();
    r.host = json.value(u"host"_s).toString().trimmed();
    const qint64 port = json::integer(json.value(u"port"_s)).value_or(0);
    r.port = port >= 1 && port <= 65535 ? static_cast<int>(port) : 0;
    const QString path = json.value(u"path"_s).toString().trimmed();
    r.path = path.isEmpty() ? u"/"_s : path.startsWith(u'/') ? path : u'/' + path;
    r.siteId = json::id(json.value(u"site_id"_s));
    r.siteName = json.value(u"site_name"_s).toString();
    r.note = json.value(u"note"_s).toString();
    return r;
}

bool BusinessResource::isValid() const
{
    return !id.isEmpty() && !name.isEmpty() && !protocol.isEmpty() && !host.isEmpty() && port >= 1 && port <= 65535;
}

bool BusinessResource::isWeb() const
{
    return protocol == u"http"_s || protocol == u"https"_s;
}

QString BusinessResource::displayTarget() const
{
    QString target = host + u':' + QString::number(port);
    if (isWeb())
        target += path;
    return target;
}

QString BusinessResource::webUrl() const
{
    if (!isWeb() || !isValid())
        return {};
    const QString bare = bareHost(host);
    const QString shownHost = bare.contains(u':') ? u'[' + bare + u']' : bare;
    const QString fullPath = path.startsWith(u'/') ? path : u'/' + path;
    const QString text = protocol + u"://"_s + shownHost + u':' + QString::number(port) + fullPath;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return {};
    // A host holding "/", "?" or "#" would put another server in the address than the one named.
    const bool sameHost =
        bare.contains(u':')
            ? QHostAddress(url.host()) == QHostAddress(bare)
            : url.host(QUrl::FullyEncoded).compare(QString::fromLatin1(QUrl::toAce(bare)), Qt::CaseInsensitive) == 0;
    if (!sameHost || url.port() != port)
        return {};
    return text;
}

BusinessResourceCheck BusinessResourceCheck::fromJson(const QJsonObject &json)
{
    BusinessResourceCheck c;
    c.id = json::id(json.value(u"id"_s));
    c.resourceId = json::id(json.value(u"resource_id"_s));
    c.deviceLabel = json.value(u"device_label"_s).toString();
    c.status = json.value(u"status"_s).toString();
    const qint64 http = json::integer(json.value(u"http_status"_s)).value_or(0);
    c.httpStatus = http >= 0 && http <= 999 ? static_cast<int>(http) : 0;
    c.elapsedMs = std::max<qint64>(0, json::integer(json.value(u"elapsed_ms"_s)).value_or(0));
    c.checkedAt = json.value(u"checked_at"_s).toString();
    return c;
}

QDateTime BusinessResourceCheck::checkedAtTime() const
{
    QDateTime t = QDateTime::fromString(checkedAt, Qt::ISODateWithMs);
    if (!t.isValid())
        t = QDateTime::fromString(checkedAt, Qt::ISODate);
    return t;
}
