/*
 * Turns the device list's JSON into plain values and derives from them the labels and the address
 * to connect to. Parsing does not reject anything: numbers that cannot be read become 0, and the
 * derived methods decide what is usable.
 */
#include "app/vcom/serial_device.h"

#include "app/base/json_values.h"

SerialLink SerialLink::fromJson(const QJsonObject &json)
{
    SerialLink link;
    link.enabled = json::isTrue(json.value(QLatin1String("enabled")));
    link.attachable = json::isTrue(json.value(QLatin1String("attachable")));
    link.mode = json::text(json.value(QLatin1String("mode")));
    link.proto = json::text(json.value(QLatin1String("proto")));
    link.parity = json::text(json.value(QLatin1String("parity")));
    link.reason = json::text(json.value(QLatin1String("reason")));
    link.port = json::truncatedInt(json.value(QLatin1String("port"))).value_or(0);
    link.baud = json::truncatedInt(json.value(QLatin1String("baud"))).value_or(0);
    link.dataBits = json::truncatedInt(json.value(QLatin1String("data_bits"))).value_or(0);
    link.stopBits = json::truncatedInt(json.value(QLatin1String("stop_bits"))).value_or(0);
    return link;
}

QString SerialLink::frameLabel() const
{
    return QStringLiteral("%1 %2%3%4").arg(baud).arg(dataBits).arg(parity.toUpper()).arg(stopBits);
}

QString SerialLink::modeLabel() const
{
    // The two known names get fixed labels, and a mode that none of the branches knows is returned
    // as it came.
    if (mode == QLatin1String("modbus_tcp"))
        return QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "ModbusRTU 转 ModbusTCP"));
    if (mode == QLatin1String("mqtt"))
        return QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "MQTT"));
    // Any proto other than "tcp_client", an empty one included, is labelled as the server variant;
    // hasNoEndpoint draws the same line.
    if (mode == QLatin1String("transparent"))
        return proto == QLatin1String("tcp_client")
                   ? QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "数据透传 TCP Client"))
                   : QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "数据透传 TCP Server"));
    return mode;
}

bool SerialLink::hasNoEndpoint() const
{
    return mode == QLatin1String("mqtt") ||
           (mode == QLatin1String("transparent") && proto == QLatin1String("tcp_client"));
}

SerialDevice SerialDevice::fromJson(const QJsonObject &json)
{
    SerialDevice device;
    device.id = json::text(json.value(QLatin1String("id")));
    device.sn = json::text(json.value(QLatin1String("sn")));
    device.name = json::text(json.value(QLatin1String("display_name")));
    if (device.name.isEmpty())
        device.name = device.sn;
    device.siteName = json::text(json.value(QLatin1String("site_name")));
    device.overlayIp = json::text(json.value(QLatin1String("overlay_ip")));
    device.online = json::isTrue(json.value(QLatin1String("online")));
    // Without a "serial" object the optional stays empty, which is distinct from a link whose
    // fields are all defaults.
    if (json.value(QLatin1String("serial")).isObject())
        device.serial = SerialLink::fromJson(json.value(QLatin1String("serial")).toObject());
    return device;
}

QString SerialDevice::endpoint() const
{
    if (!serial || overlayIp.isEmpty() || serial->port <= 0 || serial->hasNoEndpoint())
        return {};
    return QStringLiteral("%1:%2").arg(overlayIp).arg(serial->port);
}
