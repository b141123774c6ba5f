/*
 * Lays out a row of navigation entries as a glass dock or a classic bar and keeps one index
 * selected. A tap on another entry goes through setSelectedIndex and then the onSelected callback.
 * In the glass style the change also starts an animation that moves m_progress from 0 to 1, and
 * each step repaints the highlight between the previous and the selected entry. The classic style
 * paints a plain background with a top line and no highlight.
 */
#include "app/screens/widgets/glass_floating_nav_bar.h"

#include "app/screens/widgets/accessible_role.h"

#include <QButtonGroup>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QShortcut>

GlassFloatingNavBar::GlassFloatingNavBar(int selectedIndex, std::function<void(int)> onSelected,
                                         QList<NavDestination> destinations, bool glass, QWidget *parent)
    : QWidget(parent), m_selected(selectedIndex), m_onSelected(std::move(onSelected)), m_glass(glass)
{
    setObjectName(glass ? QStringLiteral("glassDock") : QStringLiteral("classicNavBar"));
    setAccessibleRole(this, QAccessible::PageTabList);
    auto *group = new QButtonGroup(this);
    auto *row = new QHBoxLayout(this);
    row->setSpacing(0);
    if (glass) {
        setFixedHeight(kDockHeight);
        row->setContentsMargins(8, 6, 8, 6);
        auto *shadow = new QGraphicsDropShadowEffect(this);
        shadow->setBlurRadius(24);
        shadow->setOffset(0, 4);
        shadow->setColor(QColor(20, 40, 80, 50));
        setGraphicsEffect(shadow);
    } else {
        setFixedHeight(60);
        row->setContentsMargins(0, 3, 0, 3);
    }
    for (int i = 0; i < destinations.size(); ++i) {
        auto *item = new NavDockItem(i, destinations.at(i), glass, this);
        item->setSelected(i == m_selected);
        row->addWidget(item, 1); // equal widths
        group->addButton(item, i);
        m_items.append(item);
        connect(item, &NavDockItem::tapped, this, [this](int index) {
            // A tap on the current entry does not call back.
            if (index == m_selected)
                return;
            // Selected first, so the callback finds the bar already on the new index, and calling
            // setSelectedIndex with it again does nothing.
            setSelectedIndex(index);
            if (m_onSelected)
                m_onSelected(index);
        });
    }
    // Ctrl+1, Ctrl+2, ... select the tabs from anywhere in the window while the bar is shown.
    for (int i = 0; i < std::min<int>(int(m_items.size()), 9); ++i) {
        auto *shortcut =
            new QShortcut(QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key(Qt::Key_1 + i))), this);
        connect(shortcut, &QShortcut::activated, this, [this, i] {
            NavDockItem *item = m_items.value(i);
            item->setFocus(Qt::ShortcutFocusReason);
            // Pressed as a button, since setSelectedIndex alone would not run the callback.
            item->click();
        });
    }
    m_slide.setDuration(kSelectionAnimationMs);
    m_slide.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_progress = v.toReal();
        update();
    });
}

// Changes the selection without calling onSelected, so code can move the bar without starting a
// navigation. An index out of range, or the current one, is ignored.
void GlassFloatingNavBar::setSelectedIndex(int index)
{
    if (index < 0 || index >= m_items.size() || index == m_selected)
        return;
    m_previous = m_selected;
    m_selected = index;
    m_progress = 0;
    for (NavDockItem *item : std::as_const(m_items))
        item->setSelected(item->index() == index);
    if (m_glass) {
        // A slide still running is stopped and begun again from 0, now starting at the entry that
        // was selected last.
        m_slide.stop();
        m_slide.setStartValue(qreal(0));
        m_slide.setEndValue(qreal(1));
        m_slide.start();
    }
}

QRectF GlassFloatingNavBar::highlightFor(int index) const
{
    // value() gives null for an index without an entry, and the empty rectangle returned then
    // tells highlightRect that there is nothing to slide from.
    if (NavDockItem *item = m_items.value(index))
        return QRectF(item->geometry()).adjusted(3, 0, -3, 0);
    return {};
}

QRectF GlassFloatingNavBar::highlightRect() const
{
    // Taken from the entries' current geometry on every paint, so a relayout never leaves it behind.
    const QRectF from = highlightFor(m_previous);
    const QRectF to = highlightFor(m_selected);
    if (m_progress >= 1 || from.isNull())
        return to;
    const qreal t = m_progress;
    // Position and width are interpolated, while top and height are the target's. From x 11 to x
    // 211 at t = 0.25 the highlight stands at x = 11 + 200 * 0.25 = 61.
    return QRectF(from.x() + (to.x() - from.x()) * t, to.y(), from.width() + (to.width() - from.width()) * t,
                  to.height());
}

void GlassFloatingNavBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette pal = palette();
    if (!m_glass) {
        p.fillRect(rect(), pal.color(QPalette::Base));
        p.setPen(QPen(pal.color(QPalette::Mid), 1));
        p.drawLine(0, 0, width(), 0);
        return;
    }
    // A frosted panel: translucent base with a light rim standing in for the blurred backdrop.
    const bool dark = pal.color(QPalette::Window).lightness() < 100;
    QColor base = dark ? QColor(30, 40, 64, 225) : QColor(255, 255, 255, 215);
    QColor rim = dark ? QColor(255, 255, 255, 40) : QColor(255, 255, 255, 245);
    // Half a pixel inwards, the 1 wide rim lies on whole pixels inside the widget: at width 300 it
    // runs from 0.5 to 299.5.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(rim, 1));
    p.setBrush(base);
    // The corner radius follows the height; a bar 65 high gets 25.
    p.drawRoundedRect(r, height() / 2.6, height() / 2.6);
    QColor tint = pal.color(QPalette::Highlight);
    tint.setAlpha(dark ? 60 : 34);
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    // Painted after the panel so that the translucent tint lies over it; the entries are child
    // widgets and draw on top.
    p.drawRoundedRect(highlightRect(), 18, 18);
}
