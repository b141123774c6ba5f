#include "app/vcom/vcom_mapping.h"

#include "app/vcom/vcom_json.h"

VcomMapping VcomMapping::fromJson(const QJsonObject &json)
{
    VcomMapping m;
    m.deviceId = vcom_json::text(json, "device_id");
    m.deviceName = vcom_json::text(json, "device_name");
    m.sn = vcom_json::text(json, "sn");
    m.com = vcom_json::text(json, "com");
    m.pairN = vcom_json::integer(json, "pair_n", -1);
    m.host = vcom_json::text(json, "host");
    m.port = vcom_json::integer(json, "port", 0);
    m.frame = vcom_json::text(json, "frame");
    return m;
}

QJsonObject VcomMapping::toJson() const
{
    return QJsonObject{{QStringLiteral("device_id"), deviceId},
                       {QStringLiteral("device_name"), deviceName},
                       {QStringLiteral("sn"), sn},
                       {QStringLiteral("com"), com},
                       {QStringLiteral("pair_n"), pairN},
                       {QStringLiteral("host"), host},
                       {QStringLiteral("port"), port},
                       {QStringLiteral("frame"), frame}};
}
