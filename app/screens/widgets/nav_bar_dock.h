#pragma once

#include "app/screens/widgets/glass_floating_nav_bar.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class Session;
class QStackedWidget;
class QWidget;

// Puts bar at the bottom of host, whose layout is the QVBoxLayout of its pages: a glass dock floats
// over a bottom margin kept free for it (host places it again on each resize with placeDockedNavBar),
// a classic bar ends the layout. Shows the bar.
void dockNavBar(QWidget *host, GlassFloatingNavBar *bar);

// Keeps a floating dock at the bottom of host, 12 pixels from its edges; a classic bar (or none) is
// left to the layout.
void placeDockedNavBar(QWidget *host, GlassFloatingNavBar *bar);

// The navigation of a home: the pages of pages, one shown at a time, and a bar docked at the bottom
// of host (dockNavBar) with the entries destinations() gives (translated). Whenever the visual
// theme turns from glass to classic or back the bar is built again, on the page shown. A child of
// host; host calls place() on each resize.
class HomeNav : public QObject {
    Q_OBJECT
public:
    HomeNav(QWidget *host, QStackedWidget *pages, Session &state, std::function<QList<NavDestination>()> destinations);
    ~HomeNav() override;

    int selectedIndex() const { return m_index; }
    // Shows the page at index (an index out of range is ignored) and marks its entry on the bar.
    void select(int index);
    GlassFloatingNavBar *bar() const { return m_bar; }
    void place();

private:
    void build();

    QWidget *m_host;
    QStackedWidget *m_pages;
    Session &m_state;
    std::function<QList<NavDestination>()> m_destinations;
    QPointer<GlassFloatingNavBar> m_bar;
    bool m_glass = true;
    int m_index = 0;
};
