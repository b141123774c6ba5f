#pragma once

#include <QMetaType>
#include <QString>

// What a bridge last reported: state "connecting", "running", "stopped" or "error", a detail to show
// beside it, and the bytes moved since its worker started (rx: serial → gateway, tx: gateway →
// serial).
struct VcomBridgeStatus {
    QString state = QStringLiteral("connecting");
    QString detail;
    qint64 rx = 0;
    qint64 tx = 0;
    bool operator==(const VcomBridgeStatus &) const = default;
};

Q_DECLARE_METATYPE(VcomBridgeStatus)
