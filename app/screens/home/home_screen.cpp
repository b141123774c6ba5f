/*
 * Stacks the administrator's pages and lets one navigation bar choose between them. Selection goes
 * through m_nav, also when the overview asks for another tab, while the pages themselves live in
 * m_tabs. The page order and the order of the bar's destinations have to agree, because one index
 * serves both.
 */
#include "app/screens/home/home_screen.h"

#include "app/screens/home/home_factory.h"
#include "app/screens/profile/profile_tab.h"
#include "app/screens/widgets/lazy_page.h"
#include "app/screens/widgets/nav_bar_dock.h"
#include "app/services/app_services.h"
#include "app/session/session.h"

#include <QStackedWidget>
#include <QVBoxLayout>

HomeScreen::HomeScreen(AppServices &services, QWidget *parent) : QWidget(parent), m_tabs(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("homeScreen"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_tabs, 1);

    // The tabs and the bar are this screen's children: they call back only while it exists.
    // The overview is the first screen; the other tabs are made when first shown.
    m_tabs->addWidget(createOverviewTab(services, [this](int index) { select(index); }));
    m_tabs->addWidget(new LazyPage([&services] { return createDevicesTab(services); }));
    m_tabs->addWidget(new LazyPage([&services] { return createMembersTab(services); }));
    m_tabs->addWidget(new LazyPage([&services] { return createAccessTab(services); }));
    m_tabs->addWidget(new LazyPage([&services] { return new ProfileTab(services); }));
    // Gives each page its own index, from 0 for the overview to 4 for the profile.
    for (int i = 0; i < m_tabs->count(); ++i)
        m_tabs->widget(i)->setProperty("homeTab", i);

    m_nav = new HomeNav(this, m_tabs, services.session(), [] {
        return QList<NavDestination>{
            {tr("概览"), NavIcon::overview}, {tr("设备"), NavIcon::devices}, {tr("成员"), NavIcon::members},
            {tr("接入"), NavIcon::access},   {tr("我的"), NavIcon::profile},
        };
    });
}

// Unwraps a LazyPage through content(), so callers get the real tab and not its wrapper; the
// overview is returned as it is.
QWidget *HomeScreen::tab(int index) const
{
    QWidget *page = m_tabs->widget(index);
    if (auto *lazy = qobject_cast<LazyPage *>(page))
        return lazy->content();
    return page;
}

int HomeScreen::selectedIndex() const
{
    return m_nav->selectedIndex();
}

void HomeScreen::select(int index)
{
    m_nav->select(index);
}

void HomeScreen::resizeEvent(QResizeEvent *)
{
    // m_nav stays null until the constructor's last step, so a resize before that has nothing to
    // place.
    if (m_nav)
        m_nav->place();
}

GlassFloatingNavBar *HomeScreen::navBar() const
{
    return m_nav->bar();
}
