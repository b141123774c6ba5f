/*
 * Paints an icon above a one-line label by hand and turns a click, from mouse or keyboard, into
 * the tapped() signal followed by the optional callback.
 */
#include "app/screens/access/hero_action.h"

#include <QKeyEvent>
#include <QPainter>

namespace {
constexpr int kIcon = 22;
constexpr int kLabelPx = 12;
constexpr int kMinLabelPx = 8;
} // namespace

HeroAction::HeroAction(const QIcon &icon, const QString &label, std::function<void()> onTap, QWidget *parent)
    : QAbstractButton(parent), m_icon(icon), m_label(label), m_onTap(std::move(onTap))
{
    setObjectName(QStringLiteral("hero-action"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setText(label);
    setAccessibleName(label);
    connect(this, &QAbstractButton::clicked, this, [this] {
        Q_EMIT tapped();
        if (m_onTap)
            m_onTap();
    });
}

QSize HeroAction::sizeHint() const
{
    // 22 + 12 + 16 = 50 px high. The icon covers y 4 to 25, the label box starts at 29 and is 18
    // px high at full size, ending at 47.
    return {64, kIcon + kLabelPx + 16};
}

void HeroAction::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (hasFocus()) {
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(isDown() ? QColor(255, 255, 255, 40) : QColor(Qt::transparent));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }
    const QRect iconBox((width() - kIcon) / 2, 4, kIcon, kIcon);
    if (!m_icon.isNull()) {
        // Drawn as a white silhouette whatever the icon's own colours.
        QPixmap pm = m_icon.pixmap(iconBox.size(), devicePixelRatioF());
        QPainter tint(&pm);
        // SourceIn keeps the pixmap's alpha and replaces its colour, so the fill whitens just the
        // icon's shape.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(pm.rect(), Qt::white);
        tint.end();
        p.drawPixmap(iconBox, pm);
    }
    QFont f = font();
    int px = kLabelPx;
    f.setPixelSize(px);
    // At 64 px wide the label has 60 px. The size drops from 12 one pixel at a time until the text
    // fits, and stops at 8 even if it does not.
    while (px > kMinLabelPx && QFontMetrics(f).horizontalAdvance(m_label) > width() - 4) {
        --px;
        f.setPixelSize(px);
    }
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(2, iconBox.bottom() + 4, width() - 4, px + 6), Qt::AlignHCenter | Qt::AlignTop, m_label);
}

void HeroAction::keyPressEvent(QKeyEvent *event)
{
    // Enter on the number pad arrives with KeypadModifier, so that counts as plain; Ctrl+Enter and
    // the like go to the base class.
    const bool plain = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}
