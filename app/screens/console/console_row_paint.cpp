/*
 * Provides the colours, fonts and painting primitives that list delegates combine into rows. The
 * drawing functions save and restore the painter, so callers keep their own pen, brush and font.
 * The width and height helpers use the same metrics and padding as the drawing, which lets a
 * delegate measure a row before painting it.
 */
#include "app/screens/console/console_row_paint.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionViewItem>

namespace consolepaint {

namespace {
constexpr qreal kTagPadX = 7;
constexpr qreal kTagPadY = 2;
constexpr qreal kDot = 8;
} // namespace

QColor danger()
{
    return {220, 38, 38};
}

QColor amber()
{
    return {217, 119, 6};
}

QColor grey()
{
    return {120, 128, 140};
}

QColor online()
{
    return {34, 197, 94};
}

void card(QPainter *p, const QRectF &rect, const ThemeStyle &style, const QStyleOptionViewItem &option)
{
    const qreal radius = style.glass ? 16 : 8;
    const bool current = option.state & QStyle::State_Selected;
    // The focus border needs selection as well: a focused row that isn't selected keeps the thin
    // theme border.
    const bool focused = current && (option.state & QStyle::State_HasFocus);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    QColor border = current ? style.accent : style.cardBorder;
    p->setPen(QPen(border, focused ? 2.0 : 1.0));
    p->setBrush(style.card);
    // The half-pixel inset centres a one-pixel pen on the pixels, so the line is crisp and stays
    // within the row.
    p->drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    p->restore();
}

// Text 24 wide gives a tag of 24 + 2 * 7 = 38.
qreal tagWidth(const QString &text, const QFont &font)
{
    return QFontMetricsF(font).horizontalAdvance(text) + 2 * kTagPadX;
}

qreal tagHeight(const QFont &font)
{
    return QFontMetricsF(font).height() + 2 * kTagPadY;
}

qreal tag(QPainter *p, const QPointF &topLeft, const QString &text, const QColor &color, const QFont &font)
{
    const QRectF r(topLeft, QSizeF(tagWidth(text, font), tagHeight(font)));
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    QColor fill = color;
    // The fill is the tag's own colour at 30 of 255, faint enough for text in the full colour to
    // stand out on it.
    fill.setAlpha(30);
    p->setPen(QPen(color, 1));
    p->setBrush(fill);
    p->drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), r.height() / 2, r.height() / 2);
    p->setFont(font);
    p->setPen(color);
    p->drawText(r, Qt::AlignCenter, text);
    p->restore();
    return r.width();
}

// Must match the layout in dot(): the dot, a gap of 5, then the label. A label 30 wide gives 8 + 5
// + 30 = 43.
qreal dotWidth(const QString &label, const QFont &font)
{
    return kDot + 5 + QFontMetricsF(font).horizontalAdvance(label);
}

qreal dot(QPainter *p, qreal x, qreal centreY, const QColor &color, const QString &label, const QFont &font,
          const QColor &textColor)
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(Qt::NoPen);
    p->setBrush(color);
    p->drawEllipse(QRectF(x, centreY - kDot / 2, kDot, kDot));
    p->setFont(font);
    p->setPen(textColor);
    const QFontMetricsF fm(font);
    // The extra pixel is room for the text and is not part of the returned width.
    const QRectF textRect(x + kDot + 5, centreY - fm.height() / 2, fm.horizontalAdvance(label) + 1, fm.height());
    p->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, label);
    p->restore();
    return dotWidth(label, font);
}

// Sizes are set in pixels, which replaces the base font's size but keeps its family.
QFont titleFont(const QFont &base)
{
    QFont f = base;
    f.setPixelSize(15);
    f.setWeight(QFont::DemiBold);
    return f;
}

QFont smallFont(const QFont &base)
{
    QFont f = base;
    f.setPixelSize(12);
    return f;
}

} // namespace consolepaint
