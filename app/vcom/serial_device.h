#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// A gateway's RS485 serial service, as the device list describes it ("serial").
struct SerialLink {
    bool enabled = false;
    bool attachable = false;
    QString mode;  // "modbus_tcp", "transparent" or "mqtt"
    QString proto; // "tcp_client" or other
    QString parity;
    QString reason;
    int port = 0;
    int baud = 0;
    int dataBits = 0;
    int stopBits = 0;

    static SerialLink fromJson(const QJsonObject &json);
    // "{baud} {dataBits}{PARITY}{stopBits}", e.g. "9600 8N1".
    QString frameLabel() const;
    // How serial software reaches it, in the client's source language.
    QString modeLabel() const;
    // The gateway connects out to a server, or reports by MQTT: nothing to connect to.
    bool hasNoEndpoint() const;
};

// A gateway with a serial service (the serial device list).
struct SerialDevice {
    QString id;
    QString name; // display name, else serial number
    QString sn;
    QString siteName;
    QString overlayIp; // the TCP host of its serial service
    bool online = false;
    std::optional<SerialLink> serial;

    static SerialDevice fromJson(const QJsonObject &json);
    // "{overlay address}:{port}", or "" when there is nothing to connect to.
    QString endpoint() const;
};
