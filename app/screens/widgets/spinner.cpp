/*
 * Draws a three-quarter arc that a timer turns by 30 degrees every 64 ms, a full turn in 12 ticks.
 * The timer runs only between the show and hide events.
 */
#include "app/screens/widgets/spinner.h"

#include <QPainter>

Spinner::Spinner(int size, QWidget *parent) : QWidget(parent)
{
    setFixedSize(size, size);
    setObjectName(QStringLiteral("spinner"));
    m_timer.setInterval(16 * 4);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 30) % 360;
        update();
    });
}

void Spinner::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void Spinner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor c = m_color.isValid() ? m_color : palette().color(QPalette::Highlight);
    QPen pen(c, qMax(2, width() / 8), Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    const int m = pen.width();
    // drawArc counts anticlockwise in sixteenths of a degree, so the negative start turns the arc
    // clockwise. The inset keeps the stroke inside the widget.
    p.drawArc(rect().adjusted(m, m, -m, -m), -m_angle * 16, 270 * 16);
}

void Spinner::showEvent(QShowEvent *)
{
    m_timer.start();
}

void Spinner::hideEvent(QHideEvent *)
{
    m_timer.stop();
}
