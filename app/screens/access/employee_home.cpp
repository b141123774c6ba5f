/*
 * Puts the access page and a profile tab built on demand into one stack, m_pages, and leaves
 * switching and the floating bar to HomeNav, which selection calls pass through.
 */
#include "app/screens/access/employee_home.h"

#include "app/screens/access/employee_access_page.h"
#include "app/screens/profile/profile_tab.h"
#include "app/screens/widgets/lazy_page.h"
#include "app/screens/widgets/nav_bar_dock.h"
#include "app/services/app_services.h"
#include "app/session/session.h"

#include <QStackedWidget>
#include <QVBoxLayout>

EmployeeHome::EmployeeHome(AppServices &services, QWidget *parent) : QWidget(parent), m_pages(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("employeeHome"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pages, 1);
    m_access = new EmployeeAccessPage(services, m_pages);
    // "我的" is made when it is first shown.
    m_profile = new LazyPage([&services] { return new ProfileTab(services); }, m_pages);
    m_pages->addWidget(m_access);
    m_pages->addWidget(m_profile);

    // Listed in the order the pages were added above, access at 0 and profile at 1; keep the two
    // orders alike.
    m_nav = new HomeNav(this, m_pages, services.session(), [] {
        return QList<NavDestination>{{tr("接入"), NavIcon::access}, {tr("我的"), NavIcon::profile}};
    });
}

ProfileTab *EmployeeHome::profileTab() const
{
    // The cast holds because the factory given to m_profile creates nothing but a ProfileTab.
    return static_cast<ProfileTab *>(m_profile->content());
}

int EmployeeHome::selectedIndex() const
{
    return m_nav->selectedIndex();
}

void EmployeeHome::select(int index)
{
    m_nav->select(index);
}

GlassFloatingNavBar *EmployeeHome::navBar() const
{
    return m_nav->bar();
}

void EmployeeHome::resizeEvent(QResizeEvent *)
{
    // m_nav is null until the constructor's last step, so an earlier resize has no bar to place.
    if (m_nav)
        m_nav->place();
}
