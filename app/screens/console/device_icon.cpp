/*
 * Paints a tinted rounded tile with a line drawing on top, all scaled from the width of the target
 * rectangle. The pixmap function runs the same painting code on a transparent image, and the color
 * function supplies a tint that depends on the online state.
 */
#include "app/screens/console/device_icon.h"

#include <QPainter>
#include <QPainterPath>

void paintDeviceIcon(QPainter &p, const QRectF &rect, bool client, const QColor &color)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QColor soft = color;
    soft.setAlphaF(0.14);
    p.setPen(Qt::NoPen);
    p.setBrush(soft);
    p.drawRoundedRect(rect, rect.width() * 0.28, rect.width() * 0.28);
    // The shapes sit on a 24-unit grid: a 48 wide rect gives u = 2, so the phone outline is 16 by
    // 30. Only the width sets the scale, so rect should be square.
    const qreal u = rect.width() / 24.0;
    const QPointF o = rect.topLeft();
    QPen pen(color, 1.7 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    if (client) {
        p.drawRoundedRect(QRectF(o.x() + 8 * u, o.y() + 4.5 * u, 8 * u, 15 * u), 1.6 * u, 1.6 * u);
        p.drawLine(QPointF(o.x() + 11 * u, o.y() + 16.8 * u), QPointF(o.x() + 13 * u, o.y() + 16.8 * u));
    } else {
        p.drawRoundedRect(QRectF(o.x() + 4.5 * u, o.y() + 12 * u, 15 * u, 6.5 * u), 1.6 * u, 1.6 * u);
        p.drawLine(QPointF(o.x() + 8 * u, o.y() + 12 * u), QPointF(o.x() + 6.5 * u, o.y() + 6 * u));
        p.drawLine(QPointF(o.x() + 16 * u, o.y() + 12 * u), QPointF(o.x() + 17.5 * u, o.y() + 6 * u));
        p.setBrush(color);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(o.x() + 8 * u, o.y() + 15.25 * u), 1.0 * u, 1.0 * u);
        p.drawEllipse(QPointF(o.x() + 11 * u, o.y() + 15.25 * u), 1.0 * u, 1.0 * u);
    }
    p.restore();
}

QPixmap deviceIconPixmap(bool client, const QColor &color, int size, qreal ratio)
{
    // For size 24 and ratio 2 this allocates 48x48 pixels; setting the ratio before the painter
    // opens keeps the drawing coordinates at 0 to 24.
    QPixmap pm(QSize(size, size) * ratio);
    pm.setDevicePixelRatio(ratio);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    paintDeviceIcon(p, QRectF(0, 0, size, size), client, color);
    return pm;
}

QColor deviceIconColor(bool online, const QColor &muted)
{
    if (online)
        return {34, 197, 94};
    QColor c = muted;
    c.setAlpha(255);
    return c;
}
