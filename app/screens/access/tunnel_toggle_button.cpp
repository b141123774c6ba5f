/*
 * Paints a round button whose disc colour and white symbol are set from outside through setColor()
 * and setFace(). The spinner face doubles as the busy state: it runs the animation timer and
 * disables the button, and either other face undoes both.
 */
#include "app/screens/access/tunnel_toggle_button.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

TunnelToggleButton::TunnelToggleButton(QWidget *parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("tunnel-toggle"));
    setFixedSize(72, 72);
    setCursor(Qt::PointingHandCursor);
    m_spin.setInterval(60);
    connect(&m_spin, &QTimer::timeout, this, [this] {
        // 24 degrees every 60 ms makes a full turn in 15 steps, about 0.9 s; the modulo keeps the
        // angle below 360.
        m_angle = (m_angle + 24) % 360;
        update();
    });
}

void TunnelToggleButton::setFace(Face face)
{
    m_face = face;
    // Disabling is what stops mouse and keyboard presses during the spinner, so callers need no
    // check of their own.
    setEnabled(face != Face::spinner);
    if (face == Face::spinner)
        m_spin.start();
    else
        m_spin.stop();
    update();
}

void TunnelToggleButton::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void TunnelToggleButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
    QColor fill = m_color;
    if (isDown())
        fill = fill.darker(115);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    if (hasFocus()) {
        // The focus ring sits outside the disc, in the page's text colour.
        QColor ring = palette().color(QPalette::WindowText);
        ring.setAlpha(255);
        p.setPen(QPen(ring, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        // With focus the disc shrinks from 68 to 64 px, which leaves a 2 px gap inside the ring.
        // The symbol is sized from box and does not change.
        p.drawEllipse(box.adjusted(2, 2, -2, -2));
    } else {
        p.drawEllipse(box);
    }

    const QPointF c = box.center();
    const qreal r = box.width() * 0.22;
    QPen pen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (m_face) {
    case Face::spinner:
        // Qt counts arc angles in sixteenths of a degree, counterclockwise; the minus sign makes
        // the three-quarter arc turn clockwise.
        p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), -m_angle * 16, 270 * 16);
        break;
    case Face::power:
        p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 120 * 16, -240 * 16 - 4 * 16);
        p.drawLine(QPointF(c.x(), c.y() - r * 1.25), QPointF(c.x(), c.y() - r * 0.15));
        break;
    case Face::shield: {
        QPainterPath shield;
        const qreal w = r * 1.0;
        const qreal h = r * 1.25;
        shield.moveTo(c.x(), c.y() - h);
        shield.lineTo(c.x() + w, c.y() - h * 0.6);
        shield.quadTo(c.x() + w, c.y() + h * 0.5, c.x(), c.y() + h);
        shield.quadTo(c.x() - w, c.y() + h * 0.5, c.x() - w, c.y() - h * 0.6);
        shield.closeSubpath();
        p.drawPath(shield);
        p.drawPolyline(QList<QPointF>{
            {c.x() - w * 0.45, c.y()}, {c.x() - w * 0.05, c.y() + h * 0.35}, {c.x() + w * 0.5, c.y() - h * 0.3}});
        break;
    }
    }
}

void TunnelToggleButton::keyPressEvent(QKeyEvent *event)
{
    const bool plain = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        // While disabled, Enter is still consumed here but clicks nothing.
        if (isEnabled())
            click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}
