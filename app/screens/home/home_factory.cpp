/*
 * Creates the signed-in home widgets and the administrator's tabs, and supplies the screens that
 * those tabs open. Each function returns a new widget without a parent, so the caller has to place
 * it in a parent or delete it. The overview and access tabs keep a reference to services in their
 * callbacks, so services has to outlive them.
 */
#include "app/screens/home/home_factory.h"

#include "app/base/velmora_translator.h"
#include "app/services/app_services.h"
// employee_home.h returns its QPointer<GlassFloatingNavBar> inline, which needs the full class.
#include "app/screens/access/access_tab.h"
#include "app/screens/access/employee_home.h"
#include "app/screens/console/access_rules_screen.h"
#include "app/screens/console/alerts_screen.h"
#include "app/screens/console/devices_tab.h"
#include "app/screens/console/members_tab.h"
#include "app/screens/console/overview_tab.h"
#include "app/screens/diagnostics/diagnostics_screen.h"
#include "app/screens/home/home_screen.h"
#include "app/screens/widgets/glass_floating_nav_bar.h"
#include "app/screens/widgets/page_stack.h"

#include <QCoreApplication>

namespace {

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
    auto *tab = new OverviewTab(services, std::move(go));
    // The tab gets functions instead of finished screens, so an AlertsScreen is built only when
    // its function is called.
    tab->setAlertsScreen([&services]() -> QWidget * { return new AlertsScreen(services); });
    tab->setAccessRulesScreen(
        [&services]() -> QWidget * { return new AccessRulesScreen(services, QString(), Velmora::tr("全企业")); });
    tab->setDiagnosticsScreen([&services]() -> QWidget * { return new DiagnosticsScreen(services); });
    return tab;
}

QWidget *createDevicesTab(AppServices &services)
{
    return new DevicesTab(services);
}

QWidget *createMembersTab(AppServices &services)
{
    return new MembersTab(services);
}

QWidget *createAccessTab(AppServices &services)
{
    auto *tab = new AccessTab(services);
    // tab is also the connection's context, so the handler ends with it. The stack is looked up at
    // the time of the request; without one the request does nothing.
    QObject::connect(tab, &AccessTab::accessRulesRequested, tab,
                     [tab, &services](const QString &clientId, const QString &name) {
                         if (PageStack *stack = PageStack::of(tab))
                             stack->push(new AccessRulesScreen(services, clientId, name));
                     });
    return tab;
}
