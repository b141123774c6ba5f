#include "app/screens/home/home_screen.h"

#include "app/core/app_services.h"
#include "app/core/app_state.h"
#include "app/screens/home/glass_floating_nav_bar.h"
#include "app/screens/home/home_factory.h"
#include "app/screens/home/nav_bar_dock.h"
#include "app/screens/profile/profile_tab.h"

#include <QStackedWidget>
#include <QVBoxLayout>

HomeScreen::HomeScreen(AppServices &services, QWidget *parent)
    : QWidget(parent), m_services(services), m_tabs(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("homeScreen"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_tabs, 1);

    // The tabs and the bar are this screen's children: they call back only while it exists.
    m_tabs->addWidget(createOverviewTab(services, [this](int index) { select(index); }));
    m_tabs->addWidget(createDevicesTab(services));
    m_tabs->addWidget(createMembersTab(services));
    m_tabs->addWidget(createAccessTab(services));
    m_tabs->addWidget(new ProfileTab(services));
    for (int i = 0; i < m_tabs->count(); ++i)
        m_tabs->widget(i)->setProperty("homeTab", i);

    AppState &state = services.appState();
    m_glass = isGlass(state.visualTheme());
    buildNavBar();
    connect(&state, &AppState::changed, this, [this] {
        const bool glass = isGlass(m_services.appState().visualTheme());
        if (glass != m_glass) {
            m_glass = glass;
            buildNavBar();
        }
    });
}

QWidget *HomeScreen::tab(int index) const
{
    return m_tabs->widget(index);
}

void HomeScreen::select(int index)
{
    if (index < 0 || index >= m_tabs->count())
        return;
    m_index = index;
    m_tabs->setCurrentIndex(index);
    if (m_nav)
        m_nav->setSelectedIndex(index);
}

void HomeScreen::buildNavBar()
{
    if (m_nav)
        delete m_nav;
    const QList<NavDestination> destinations = {
        {tr("概览"), NavIcon::overview}, {tr("设备"), NavIcon::devices}, {tr("成员"), NavIcon::members},
        {tr("接入"), NavIcon::access},   {tr("我的"), NavIcon::profile},
    };
    m_nav = new GlassFloatingNavBar(
        m_index, [this](int index) { select(index); }, destinations, m_glass, this);
    dockNavBar(this, m_nav);
}

void HomeScreen::resizeEvent(QResizeEvent *)
{
    placeDockedNavBar(this, m_nav);
}

GlassFloatingNavBar *HomeScreen::navBar() const
{
    return m_nav;
}
