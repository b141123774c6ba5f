/*
 * Keeps a stack of pages and a navigation bar in step. A choice on the bar calls back into
 * HomeNav::select, which switches the page and passes the index on to the bar. The bar is replaced
 * when the theme changes kind, and m_index carries the selection over to the new one.
 */
#include "app/screens/widgets/nav_bar_dock.h"

#include "app/base/visual_theme.h"
#include "app/screens/widgets/glass_floating_nav_bar.h"
#include "app/session/session.h"

#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int kDockMargin = 12;

} // namespace

void dockNavBar(QWidget *host, GlassFloatingNavBar *bar)
{
    // The cast is unchecked: host must already have a QVBoxLayout as its layout.
    auto *layout = static_cast<QVBoxLayout *>(host->layout());
    // For the dock the bottom margin is 64 + 2 * 12 = 88 pixels.
    if (bar->isDock()) {
        // The dock floats at the bottom; the pages end above it.
        layout->setContentsMargins(0, 0, 0, GlassFloatingNavBar::kDockHeight + 2 * kDockMargin);
        placeDockedNavBar(host, bar);
    } else {
        // Also clears the margin an earlier dock may have left.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(bar);
    }
    bar->show();
}

void placeDockedNavBar(QWidget *host, GlassFloatingNavBar *bar)
{
    if (!bar || !bar->isDock())
        return;
    // In a host of 400 by 800 the dock gets x 12, y 724, width 376 and height 64.
    bar->setGeometry(kDockMargin, host->height() - GlassFloatingNavBar::kDockHeight - kDockMargin,
                     host->width() - 2 * kDockMargin, GlassFloatingNavBar::kDockHeight);
    bar->raise();
}

HomeNav::HomeNav(QWidget *host, QStackedWidget *pages, Session &state,
                 std::function<QList<NavDestination>()> destinations)
    : QObject(host), m_host(host), m_pages(pages), m_state(state), m_destinations(std::move(destinations)),
      m_glass(isGlass(state.theme().current()))
{
    build();
    connect(&state, &Session::changed, this, [this] {
        const bool glass = isGlass(m_state.theme().current());
        if (glass != m_glass) {
            m_glass = glass;
            build();
        }
    });
}

// The bar calls back into this: it goes with it.
HomeNav::~HomeNav()
{
    delete m_bar;
}

void HomeNav::select(int index)
{
    if (index < 0 || index >= m_pages->count())
        return;
    m_index = index;
    m_pages->setCurrentIndex(index);
    if (m_bar)
        m_bar->setSelectedIndex(index);
}

void HomeNav::place()
{
    placeDockedNavBar(m_host, m_bar);
}

void HomeNav::build()
{
    // Deleted at once, which also takes a classic bar out of the layout before the new one goes
    // in.
    if (m_bar)
        delete m_bar;
    m_bar = new GlassFloatingNavBar(
        m_index, [this](int index) { select(index); }, m_destinations(), m_glass, m_host);
    dockNavBar(m_host, m_bar);
}
