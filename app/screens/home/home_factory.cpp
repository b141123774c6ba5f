#include "app/screens/home/home_factory.h"

#include "app/core/app_services.h"
// employee_home.h returns its QPointer<GlassFloatingNavBar> inline, which needs the full class.
#include "app/screens/access/access_tab.h"
#include "app/screens/access/employee_home.h"
#include "app/screens/console/access_rules_screen.h"
#include "app/screens/console/members_tab.h"
#include "app/screens/home/empty_tab_page.h"
#include "app/screens/home/glass_floating_nav_bar.h"
#include "app/screens/home/home_screen.h"
#include "app/screens/widgets/page_stack.h"

#include <QCoreApplication>

namespace {

QString trHome(const char *text)
{
    return QCoreApplication::translate("HomeScreen", text);
}

} // namespace

QWidget *createAdminHome(AppServices &services)
{
    return new HomeScreen(services);
}

QWidget *createEmployeeHome(AppServices &services)
{
    return new EmployeeHome(services);
}

QWidget *createOverviewTab(AppServices &services, std::function<void(int)> go)
{
    Q_UNUSED(services);
    Q_UNUSED(go);
    return new EmptyTabPage(trHome("概览"));
}

QWidget *createDevicesTab(AppServices &services)
{
    Q_UNUSED(services);
    return new EmptyTabPage(trHome("设备"));
}

QWidget *createMembersTab(AppServices &services)
{
    return new MembersTab(services);
}

QWidget *createAccessTab(AppServices &services)
{
    auto *tab = new AccessTab(services);
    QObject::connect(tab, &AccessTab::accessRulesRequested, tab,
                     [tab, &services](const QString &clientId, const QString &name) {
                         if (PageStack *stack = PageStack::of(tab))
                             stack->push(new AccessRulesScreen(services, clientId, name));
                     });
    return tab;
}
