/*
 * Converts a mapping to and from the JSON object it is stored as, both ways under the same keys.
 * Reading does not reject anything, so a caller must test the COM name with isComName() before
 * using it.
 */
#include "app/vcom/vcom_mapping.h"

#include "app/base/json_values.h"

#include <QRegularExpression>

VcomMapping VcomMapping::fromJson(const QJsonObject &json)
{
    VcomMapping m;
    m.deviceId = json::text(json.value(QLatin1String("device_id")));
    m.deviceName = json::text(json.value(QLatin1String("device_name")));
    m.sn = json::text(json.value(QLatin1String("sn")));
    m.com = json::text(json.value(QLatin1String("com")));
    // -1 means no pair, since 0 could be a pair number.
    m.pairN = json::truncatedInt(json.value(QLatin1String("pair_n"))).value_or(-1);
    m.host = json::text(json.value(QLatin1String("host")));
    m.port = json::truncatedInt(json.value(QLatin1String("port"))).value_or(0);
    m.frame = json::text(json.value(QLatin1String("frame")));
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

bool VcomMapping::isComName(const QString &name)
{
    // Static, so the pattern is built once. COM1 and COM999 match; COM0, COM05 and COM1000 do not.
    static const QRegularExpression pattern(QStringLiteral("^COM[1-9][0-9]{0,2}$"));
    return pattern.match(name).hasMatch();
}
