#pragma once

#include <QJsonObject>
#include <QString>

// One gateway serial port mapped to a local COM name and port pair; stored as JSON.
struct VcomMapping {
    QString deviceId;
    QString deviceName;
    QString sn;
    QString com; // the mapping's key, e.g. "COM5"
    int pairN = -1;
    QString host;
    int port = 0;
    QString frame; // e.g. "9600 8N1"

    // Texts are the values' text form or ""; "pair_n" and "port" are taken when numbers
    // (truncated), else -1 and 0.
    static VcomMapping fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    // "COM" and 1-3 digits without a leading zero: the only names a mapping may have.
    static bool isComName(const QString &name);
    bool operator==(const VcomMapping &) const = default;
};
