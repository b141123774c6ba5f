#pragma once

#include <QAbstractButton>

// The five destinations of the home's navigation; the icon is drawn by NavDockItem.
enum class NavIcon { overview, devices, members, access, profile };

struct NavDestination {
    QString label; // already translated
    NavIcon icon;
};

// One entry of the navigation bar: icon (filled when selected), one-line label cut with an
// ellipsis, bold when selected. Named "nav_<index>". A checkable button announced as a tab of the
// bar's tab list: Space or Enter selects it, the arrow keys (and Home, End) select its neighbours.
class NavDockItem : public QAbstractButton {
    Q_OBJECT
public:
    NavDockItem(int index, NavDestination destination, bool dock, QWidget *parent = nullptr);

    int index() const { return m_index; }
    QString label() const { return m_destination.label; }
    bool isSelected() const { return isChecked(); }
    void setSelected(bool selected);

    static void drawIcon(QPainter &p, NavIcon icon, const QRectF &box, const QColor &color, bool filled);

Q_SIGNALS:
    void tapped(int index);

protected:
    void paintEvent(QPaintEvent *) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int m_index;
    NavDestination m_destination;
    bool m_dock;
};
