/*
 * Paints a round dot in the margin left free beside a child label, whose text is also the
 * accessible name of the whole widget. The online state is fixed at construction.
 */
#include "app/screens/widgets/status_dot.h"

#include "app/screens/widgets/accessible_role.h"
#include "app/screens/widgets/card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {
constexpr int kDot = 8;
}

StatusDot::StatusDot(bool online, const QString &label, QWidget *parent) : QWidget(parent), m_online(online)
{
    setObjectName(QStringLiteral("status-dot"));
    auto *layout = new QHBoxLayout(this);
    // Leaves 8 + 6 = 14 pixels on the left, so the dot painted at x = 0 keeps a gap of 6 before
    // the text.
    layout->setContentsMargins(kDot + 6, 0, 0, 0);
    layout->setSpacing(0);
    m_label = makeLabel(label, QStringLiteral("small"), this);
    m_label->setWordWrap(false);
    layout->addWidget(m_label);
    // Read as one status text, the label's words.
    setAccessibleRole(this, QAccessible::StaticText);
    setAccessibleName(label);
}

QString StatusDot::label() const
{
    return m_label->text();
}

QColor StatusDot::dotColor() const
{
    if (m_online)
        return {34, 197, 94};
    QColor muted = palette().color(QPalette::PlaceholderText);
    muted.setAlpha(255);
    return muted;
}

void StatusDot::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(dotColor());
    // Centred vertically in floating point: a height of 21 puts the top at 6.5.
    p.drawEllipse(QRectF(0, (height() - kDot) / 2.0, kDot, kDot));
}
