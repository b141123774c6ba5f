#pragma once

#include "app/screens/widgets/nav_dock_item.h"

#include <QList>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>

// The navigation bar of the home. With a glass theme a floating rounded dock 64 pixels high with a
// translucent backdrop and a tinted highlight that slides to the selected entry over 180 ms; with
// the classic theme a standard bottom bar with a top border line. A tab list for the keyboard and
// screen readers: the arrow keys move between its tabs, Ctrl+1..9 select a tab from anywhere.
class GlassFloatingNavBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDockHeight = 64;
    static constexpr int kSelectionAnimationMs = 180;

    GlassFloatingNavBar(int selectedIndex, std::function<void(int)> onSelected, QList<NavDestination> destinations,
                        bool glass, QWidget *parent = nullptr);

    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);
    bool isDock() const { return m_glass; }
    NavDockItem *item(int index) const { return m_items.value(index); }
    // The tinted backdrop of the selected entry, where it is drawn now.
    QRectF highlightRect() const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QRectF highlightFor(int index) const;

    int m_selected;
    std::function<void(int)> m_onSelected;
    bool m_glass;
    QList<NavDockItem *> m_items;
    QVariantAnimation m_slide;
    int m_previous = 0;
    qreal m_progress = 1;
};
