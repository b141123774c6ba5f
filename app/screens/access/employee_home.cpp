#include "app/screens/access/employee_home.h"

#include "app/core/app_services.h"
#include "app/core/app_state.h"
#include "app/core/visual_theme.h"
#include "app/screens/access/employee_access_page.h"
#include "app/screens/home/glass_floating_nav_bar.h"
#include "app/screens/home/nav_bar_dock.h"
#include "app/screens/profile/profile_tab.h"

#include <QStackedWidget>
#include <QVBoxLayout>

EmployeeHome::EmployeeHome(AppServices &services, QWidget *parent)
    : QWidget(parent), m_services(services), m_pages(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("employeeHome"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pages, 1);
    m_access = new EmployeeAccessPage(services, m_pages);
    m_profile = new ProfileTab(services, m_pages);
    m_pages->addWidget(m_access);
    m_pages->addWidget(m_profile);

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

void EmployeeHome::select(int index)
{
    if (index < 0 || index >= m_pages->count())
        return;
    m_index = index;
    m_pages->setCurrentIndex(index);
    if (m_nav)
        m_nav->setSelectedIndex(index);
}

GlassFloatingNavBar *EmployeeHome::navBar() const
{
    return m_nav;
}

void EmployeeHome::buildNavBar()
{
    if (m_nav)
        delete m_nav;
    const QList<NavDestination> destinations = {{tr("接入"), NavIcon::access}, {tr("我的"), NavIcon::profile}};
    // The bar is this page's child: it calls back only while the page exists.
    m_nav = new GlassFloatingNavBar(
        m_index, [this](int index) { select(index); }, destinations, m_glass, this);
    dockNavBar(this, m_nav);
}

void EmployeeHome::resizeEvent(QResizeEvent *)
{
    placeDockedNavBar(this, m_nav);
}
