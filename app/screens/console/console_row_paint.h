#pragma once

#include "app/screens/widgets/theme_style.h"

#include <QColor>
#include <QRectF>
#include <QString>

class QFont;
class QPainter;
class QStyleOptionViewItem;

// Drawing of the console's list rows (alerts, members, access clients): a card of the theme behind
// each row, small tags and status dots, painted by the lists' delegates.
namespace consolepaint {

// Red for critical things, amber for warnings, grey for the rest, green for online.
QColor danger();
QColor amber();
QColor grey();
QColor online();

// The card behind a row; current rows get the accent border, focused ones a thicker one.
void card(QPainter *p, const QRectF &rect, const ThemeStyle &style, const QStyleOptionViewItem &option);
// A rounded tag with text in color; returns its width.
qreal tag(QPainter *p, const QPointF &topLeft, const QString &text, const QColor &color, const QFont &font);
qreal tagWidth(const QString &text, const QFont &font);
qreal tagHeight(const QFont &font);
// A dot with a label after it, vertically centred on centreY; returns the width.
qreal dot(QPainter *p, qreal x, qreal centreY, const QColor &color, const QString &label, const QFont &font,
          const QColor &textColor);
qreal dotWidth(const QString &label, const QFont &font);

// The fonts of the rows, from the view's font.
QFont titleFont(const QFont &base);
QFont smallFont(const QFont &base);

} // namespace consolepaint
