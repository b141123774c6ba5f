/*
 * Keeps the full value in m_full and gives QLabel a version cut to the current width. The size
 * hints are worked out from m_full and not from the shown text, so eliding does not shrink what
 * the label asks for. A new value, a resize, or a font or style change cuts it anew.
 */
#include "app/screens/widgets/elided_label.h"

#include "app/screens/widgets/plain_text.h"

#include <QEvent>

ElidedLabel::ElidedLabel(const QString &role, QWidget *parent) : QLabel(parent)
{
    if (!role.isEmpty())
        setProperty("role", role);
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidedLabel::setFullText(const QString &text)
{
    m_full = plaintext::oneLine(text);
    updateGeometry();
    elide();
}

QSize ElidedLabel::minimumSizeHint() const
{
    // Room for a letter and the ellipsis; the height of one line with the style's padding.
    const QSize full = sizeHint();
    // The bracket is the margins, frame and spare pixel that sizeHint adds. With "W…" 20 wide and
    // 9 of those, a text of 150 gives min(159, 29) = 29, and a text of 4 keeps its 13.
    const int least = fontMetrics().horizontalAdvance(QStringLiteral("W…")) + (full.width() - textWidth());
    return {qMin(full.width(), least), full.height()};
}

QSize ElidedLabel::sizeHint() const
{
    const QMargins m = contentsMargins();
    const int frame = 2 * frameWidth() + 2 * margin();
    return {textWidth() + m.left() + m.right() + frame + 1, fontMetrics().height() + m.top() + m.bottom() + frame};
}

int ElidedLabel::textWidth() const
{
    return fontMetrics().horizontalAdvance(m_full);
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        updateGeometry();
        elide();
    }
}

void ElidedLabel::elide()
{
    const int room = contentsRect().width() - 2 * margin();
    const QString shown = fontMetrics().elidedText(m_full, Qt::ElideRight, qMax(0, room));
    // Setting the text makes QLabel update its geometry, so an unchanged one is not set again on
    // each resize.
    if (shown != text())
        setText(shown);
    setToolTip(shown == m_full ? QString() : plaintext::toolTip(m_full));
}
