/*
 * Implements one checkable entry of the navigation bar: its keyboard handling and its painting.
 * Mouse clicks, Enter and the arrow keys all end in the button's clicked signal, which is passed
 * on as tapped with the entry's index. The checked state decides colour, icon fill and bold text.
 * Moving between entries relies on the QButtonGroup the item belongs to, which supplies the
 * neighbours and their order.
 */
#include "app/screens/widgets/nav_dock_item.h"

#include "app/screens/widgets/accessible_role.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

NavDockItem::NavDockItem(int index, NavDestination destination, bool dock, QWidget *parent)
    : QAbstractButton(parent), m_index(index), m_destination(std::move(destination)), m_dock(dock)
{
    setObjectName(QStringLiteral("nav_%1").arg(index));
    setCursor(Qt::PointingHandCursor);
    setCheckable(true);
    setText(m_destination.label);
    setAccessibleName(m_destination.label);
    setAccessibleRole(this, QAccessible::PageTab);
    setMinimumHeight(dock ? 52 : 54);
    // clicked comes from the mouse, the keyboard and click(), but not from setChecked(), so tapped
    // reports choices and not changes made by code.
    connect(this, &QAbstractButton::clicked, this, [this] { Q_EMIT tapped(m_index); });
}

void NavDockItem::setSelected(bool selected)
{
    // Emits toggled at most, never clicked, so a bar that marks its entry from a tapped handler
    // does not start another round.
    setChecked(selected);
}

void NavDockItem::keyPressEvent(QKeyEvent *event)
{
    // Without a group the row is empty, and every key goes to the base class.
    const QList<QAbstractButton *> row = group() ? group()->buttons() : QList<QAbstractButton *>{};
    const qsizetype at = row.indexOf(this);
    // The keypad modifier is let through because keypad keys carry it, and on macOS the arrow keys
    // do too. With Ctrl, Shift or Alt held the key is left to the base class.
    const bool plain = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    QAbstractButton *target = nullptr;
    if (plain && !row.isEmpty()) {
        switch (event->key()) {
        // Enter and Return click this entry itself; Space takes the default branch and is handled
        // by QAbstractButton.
        case Qt::Key_Enter:
        case Qt::Key_Return:
            click();
            return;
        case Qt::Key_Left:
        case Qt::Key_Up:
            // Adding the size before the modulo keeps the result from going negative: with five
            // entries, from 0 it gives (0 + 5 - 1) % 5 = 4, the last one.
            target = row.value((at + row.size() - 1) % row.size());
            break;
        case Qt::Key_Right:
        case Qt::Key_Down:
            // Wraps the other way: with five entries, from 4 it gives (4 + 1) % 5 = 0.
            target = row.value((at + 1) % row.size());
            break;
        case Qt::Key_Home:
            target = row.first();
            break;
        case Qt::Key_End:
            target = row.last();
            break;
        default:
            break;
        }
    }
    // Still null for keys that do not move between tabs, so the base class gets them.
    if (!target) {
        QAbstractButton::keyPressEvent(event);
        return;
    }
    // A tab list: moving to a tab selects it.
    target->setFocus(Qt::TabFocusReason);
    target->click();
}

// Draws in fractions of the box b, so an icon scales with it, though pen width, corner radii and
// dots stay fixed in size. The save and restore pair gives the caller back its own pen and brush.
void NavDockItem::drawIcon(QPainter &p, NavIcon icon, const QRectF &b, const QColor &color, bool filled)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(filled ? QBrush(color) : QBrush(Qt::NoBrush));
    const qreal w = b.width(), h = b.height(), x = b.x(), y = b.y();
    switch (icon) {
    case NavIcon::overview: {
        // Two squares and the gap fill the width, 0.4 + 0.2 + 0.4 = 1: in a box 20 wide, squares
        // of 8 with a gap of 4.
        const qreal s = w * 0.4, g = w * 0.2;
        p.drawRoundedRect(QRectF(x, y, s, s), 2, 2);
        p.drawRoundedRect(QRectF(x + s + g, y, s, s), 2, 2);
        p.drawRoundedRect(QRectF(x, y + s + g, s, s), 2, 2);
        p.drawRoundedRect(QRectF(x + s + g, y + s + g, s, s), 2, 2);
        break;
    }
    case NavIcon::devices: {
        p.drawRoundedRect(QRectF(x, y + h * 0.45, w, h * 0.45), 3, 3);
        p.drawLine(QPointF(x + w * 0.3, y + h * 0.45), QPointF(x + w * 0.15, y + h * 0.08));
        p.drawLine(QPointF(x + w * 0.7, y + h * 0.45), QPointF(x + w * 0.85, y + h * 0.08));
        // On a filled body dots in the same colour would vanish, so they turn white.
        p.setBrush(filled ? QBrush(Qt::white) : QBrush(color));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(x + w * 0.25, y + h * 0.68), 1.6, 1.6);
        p.drawEllipse(QPointF(x + w * 0.45, y + h * 0.68), 1.6, 1.6);
        break;
    }
    case NavIcon::members: {
        p.drawEllipse(QRectF(x + w * 0.1, y, w * 0.42, h * 0.42));
        QPainterPath body;
        body.moveTo(x, y + h);
        body.cubicTo(x, y + h * 0.5, x + w * 0.62, y + h * 0.5, x + w * 0.62, y + h);
        body.closeSubpath();
        p.drawPath(body);
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree: this starts at the top and, being
        // negative, sweeps 220 degrees clockwise.
        p.drawArc(QRectF(x + w * 0.55, y + h * 0.05, w * 0.36, h * 0.36), 90 * 16, -220 * 16);
        p.drawLine(QPointF(x + w * 0.8, y + h * 0.55), QPointF(x + w, y + h));
        break;
    }
    case NavIcon::access: {
        QPainterPath shield;
        shield.moveTo(x + w / 2, y);
        shield.lineTo(x + w * 0.95, y + h * 0.18);
        shield.cubicTo(x + w * 0.95, y + h * 0.65, x + w * 0.7, y + h * 0.88, x + w / 2, y + h);
        shield.cubicTo(x + w * 0.3, y + h * 0.88, x + w * 0.05, y + h * 0.65, x + w * 0.05, y + h * 0.18);
        shield.closeSubpath();
        p.drawPath(shield);
        // The tick is white on a filled shield for the same reason as the dots above.
        p.setPen(QPen(filled ? QColor(Qt::white) : color, 1.8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(x + w * 0.32, y + h * 0.5), QPointF(x + w * 0.46, y + h * 0.64));
        p.drawLine(QPointF(x + w * 0.46, y + h * 0.64), QPointF(x + w * 0.7, y + h * 0.38));
        break;
    }
    case NavIcon::profile: {
        p.drawEllipse(QRectF(x + w * 0.28, y, w * 0.44, h * 0.44));
        QPainterPath body;
        body.moveTo(x + w * 0.05, y + h);
        body.cubicTo(x + w * 0.05, y + h * 0.5, x + w * 0.95, y + h * 0.5, x + w * 0.95, y + h);
        body.closeSubpath();
        p.drawPath(body);
        break;
    }
    }
    p.restore();
}

void NavDockItem::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor accent = palette().color(QPalette::Highlight);
    QColor muted = palette().color(QPalette::PlaceholderText);
    const bool selected = isChecked();
    const QColor color = selected ? accent : muted;
    if (hasFocus()) {
        QColor ring = palette().color(QPalette::WindowText);
        ring.setAlpha(255);
        p.setPen(QPen(ring, 2));
        // The inset of 1 at top and bottom is half the pen's width, so the ring is not cut off at
        // the widget's edge.
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(4, 1, -4, -1), 14, 14);
    }
    // Centred across the entry: at a width of 80 the icon spans 30 to 50, and its lower edge is at
    // 28.
    const QRectF iconBox(width() / 2.0 - 10, 8, 20, 20);
    drawIcon(p, m_destination.icon, iconBox, color, selected);
    QFont f = font();
    f.setPixelSize(12);
    f.setBold(selected);
    p.setFont(f);
    p.setPen(color);
    // Starts 3 pixels below the icon; an entry 52 high leaves 19 pixels for the text.
    const QRect textRect(2, 31, width() - 4, height() - 33);
    // Measured with the font set above, as a bold label is usually wider and has to be cut sooner.
    const QString text = QFontMetrics(f).elidedText(m_destination.label, Qt::ElideRight, textRect.width());
    p.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, text);
}
