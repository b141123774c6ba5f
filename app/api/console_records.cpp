#include "app/api/console_records.h"

#include "app/base/json_values.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString textAt(const QJsonObject &json, const QString &key)
{
    return json::text(json.value(key));
}

// A text field that falls back when the key is absent or its value is no text.
QString textAt(const QJsonObject &json, const QString &key, const QString &fallback)
{
    return json::optText(json.value(key)).value_or(fallback);
}

} // namespace

Site Site::fromJson(const QJsonObject &json)
{
    Site s;
    s.id = json::id(json.value(u"id"_s));
    s.name = textAt(json, u"name"_s);
    s.localSubnet = textAt(json, u"local_subnet"_s);
    return s;
}

Device Device::fromJson(const QJsonObject &json)
{
    Device d;
    d.id = json::id(json.value(u"id"_s));
    d.sn = textAt(json, u"sn"_s);
    d.kind = textAt(json, u"kind"_s, d.kind);
    d.online = json::isTrue(json.value(u"online"_s));
    d.state = textAt(json, u"state"_s);
    d.status = textAt(json, u"status"_s);
    d.siteName = textAt(json, u"site_name"_s);
    d.orgName = textAt(json, u"org_name"_s);
    d.overlayIp = textAt(json, u"overlay_ip"_s);
    d.lanSubnet = textAt(json, u"lan_subnet"_s);
    d.natType = textAt(json, u"nat_type"_s);
    d.lastSeenAt = textAt(json, u"last_seen_at"_s);
    d.prebindAt = textAt(json, u"prebind_at"_s);
    d.prebindSiteName = textAt(json, u"prebind_site_name"_s);
    return d;
}

Route Route::fromJson(const QJsonObject &json)
{
    Route r;
    r.status = textAt(json, u"status"_s);
    r.cidr = textAt(json, u"cidr"_s);
    r.siteName = textAt(json, u"site_name"_s);
    r.deviceSn = textAt(json, u"device_sn"_s);
    return r;
}

AclRule AclRule::fromJson(const QJsonObject &json)
{
    AclRule a;
    a.id = json::id(json.value(u"id"_s));
    a.name = textAt(json, u"name"_s);
    a.srcDeviceId = json::id(json.value(u"src_device_id"_s));
    a.dstCidr = textAt(json, u"dst_cidr"_s);
    a.proto = textAt(json, u"proto"_s, a.proto);
    a.enabled = json::isTrue(json.value(u"enabled"_s));
    a.note = textAt(json, u"note"_s);
    return a;
}

Alert Alert::fromJson(const QJsonObject &json)
{
    Alert a;
    a.severity = textAt(json, u"severity"_s);
    a.message = textAt(json, u"message"_s);
    a.kind = textAt(json, u"kind"_s);
    a.deviceSn = textAt(json, u"device_sn"_s);
    a.orgName = textAt(json, u"org_name"_s);
    a.openedAt = textAt(json, u"opened_at"_s);
    return a;
}

AccessClient AccessClient::fromJson(const QJsonObject &json)
{
    AccessClient c;
    c.id = json::id(json.value(u"id"_s));
    c.name = textAt(json, u"name"_s);
    c.platform = textAt(json, u"platform"_s);
    c.overlayIp = textAt(json, u"overlay_ip"_s);
    c.siteName = textAt(json, u"site_name"_s);
    c.online = json::isTrue(json.value(u"online"_s));
    return c;
}

ClientUser ClientUser::fromJson(const QJsonObject &json)
{
    ClientUser u;
    u.id = json::id(json.value(u"id"_s));
    u.username = textAt(json, u"username"_s);
    u.displayName = textAt(json, u"display_name"_s);
    u.phone = textAt(json, u"phone"_s);
    u.siteName = textAt(json, u"site_name"_s);
    u.status = textAt(json, u"status"_s, u.status);
    u.online = json::isTrue(json.value(u"online"_s));
    u.deviceId = json::id(json.value(u"device_id"_s));
    return u;
}

Dashboard Dashboard::fromJson(const QJsonObject &json)
{
    Dashboard d;
    d.devices = json::optInt(json.value(u"devices"_s)).value_or(0);
    d.devicesOnline = json::optInt(json.value(u"devices_online"_s)).value_or(0);
    d.openAlerts = json::optInt(json.value(u"open_alerts"_s)).value_or(0);
    return d;
}

ClaimResult ClaimResult::fromJson(const QJsonObject &json)
{
    ClaimResult c;
    c.awaitingFirstOnline = json::isTrue(json.value(u"awaiting_first_online"_s));
    c.site = textAt(json, u"site"_s);
    return c;
}
