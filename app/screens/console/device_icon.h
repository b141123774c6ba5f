#pragma once

#include <QColor>
#include <QPixmap>
#include <QRectF>

class QPainter;

// The device icons of the console: a router (gateway) or a phone (access client), drawn in color
// inside rect.
void paintDeviceIcon(QPainter &p, const QRectF &rect, bool client, const QColor &color);
// The same as a pixmap of size x size device-independent pixels for ratio.
QPixmap deviceIconPixmap(bool client, const QColor &color, int size, qreal ratio = 1.0);

// Green for online, the muted color otherwise.
QColor deviceIconColor(bool online, const QColor &muted);
