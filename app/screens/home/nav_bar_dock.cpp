/*
 * Positions the navigation bar in one of two ways: as a dock laid over the host, or as the last
 * item of the host's layout.
 */
#include "app/screens/home/nav_bar_dock.h"

#include "app/screens/home/glass_floating_nav_bar.h"

#include <QVBoxLayout>

namespace {

constexpr int kDockMargin = 12;

} // namespace

void dockNavBar(QWidget *host, GlassFloatingNavBar *bar)
{
    // The cast is unchecked, so the host must already have a QVBoxLayout.
    auto *layout = static_cast<QVBoxLayout *>(host->layout());
    if (bar->isDock()) {
        // The dock floats at the bottom; the pages end above it.
        layout->setContentsMargins(0, 0, 0, GlassFloatingNavBar::kDockHeight + 2 * kDockMargin);
        placeDockedNavBar(host, bar);
    } else {
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(bar);
    }
    bar->show();
}

void placeDockedNavBar(QWidget *host, GlassFloatingNavBar *bar)
{
    if (!bar || !bar->isDock())
        return;
    // In a host 400 pixels wide the bar is 376 wide and starts at x 12.
    bar->setGeometry(kDockMargin, host->height() - GlassFloatingNavBar::kDockHeight - kDockMargin,
                     host->width() - 2 * kDockMargin, GlassFloatingNavBar::kDockHeight);
    bar->raise();
}
