#include "app/vcom/serial_device.h"

#include "app/vcom/vcom_json.h"

SerialLink SerialLink::fromJson(const QJsonObject &json)
{
    SerialLink link;
    link.enabled = json.value(QLatin1String("enabled")).isBool() && json.value(QLatin1String("enabled")).toBool();
    link.attachable =
        json.value(QLatin1String("attachable")).isBool() && json.value(QLatin1String("attachable")).toBool();
    link.mode = vcom_json::text(json, "mode");
    link.proto = vcom_json::text(json, "proto");
    link.parity = vcom_json::text(json, "parity");
    link.reason = vcom_json::text(json, "reason");
    link.port = vcom_json::integer(json, "port", 0);
    link.baud = vcom_json::integer(json, "baud", 0);
    link.dataBits = vcom_json::integer(json, "data_bits", 0);
    link.stopBits = vcom_json::integer(json, "stop_bits", 0);
    return link;
}

QString SerialLink::frameLabel() const
{
    return QStringLiteral("%1 %2%3%4").arg(baud).arg(dataBits).arg(parity.toUpper()).arg(stopBits);
}

QString SerialLink::modeLabel() const
{
    if (mode == QLatin1String("modbus_tcp"))
        return QStringLiteral("ModbusRTU 转 ModbusTCP");
    if (mode == QLatin1String("mqtt"))
        return QStringLiteral("MQTT");
    if (mode == QLatin1String("transparent"))
        return proto == QLatin1String("tcp_client") ? QStringLiteral("数据透传 TCP Client")
                                                    : QStringLiteral("数据透传 TCP Server");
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
    device.id = vcom_json::text(json, "id");
    device.sn = vcom_json::text(json, "sn");
    device.name = vcom_json::text(json, "display_name");
    if (device.name.isEmpty())
        device.name = device.sn;
    device.siteName = vcom_json::text(json, "site_name");
    device.overlayIp = vcom_json::text(json, "overlay_ip");
    device.online = json.value(QLatin1String("online")).isBool() && json.value(QLatin1String("online")).toBool();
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
