#include "host/tray_icon.h"

#include <QPainter>
#include <QPixmap>

static void initHostResources()
{
    Q_INIT_RESOURCE(host);
}

QIcon velmoraIcon()
{
    initHostResources();
    return QIcon(QStringLiteral(":/velmora/velmora.png"));
}

QColor trayDotColor(TunnelStatus status)
{
    switch (status) {
    case TunnelStatus::connected:
        return QColor(0x22, 0xC5, 0x5E);
    case TunnelStatus::connecting:
    case TunnelStatus::disconnecting:
    case TunnelStatus::unknown:
        return QColor(0xF5, 0x9E, 0x0B);
    case TunnelStatus::error:
        return QColor(0xEF, 0x44, 0x44);
    case TunnelStatus::disconnected:
        break;
    }
    return QColor(0x9C, 0xA3, 0xAF);
}

QIcon trayIconFor(TunnelStatus status)
{
    QIcon icon;
    const QPixmap base = velmoraIcon().pixmap(256, 256);
    for (const int size : {16, 24, 32, 48, 64}) {
        QPixmap pixmap = base.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal dot = size * 0.5;
        const QRectF circle(size - dot, size - dot, dot, dot);
        painter.setPen(QPen(Qt::white, qMax(1.0, size / 16.0)));
        painter.setBrush(trayDotColor(status));
        painter.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
