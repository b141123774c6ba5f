#include "app/screens/home/home_factory.h"

#include "app/core/app_services.h"
#include "app/screens/home/empty_tab_page.h"
#include "app/screens/home/home_screen.h"
#include "app/screens/profile/profile_tab.h"

#include <QCoreApplication>

namespace {

QString trHome(const char *text)
{
    return QCoreApplication::translate("HomeScreen", text);
}

}  // namespace

QWidget *createAdminHome(AppServices &services)
{
    return new HomeScreen(services);
}

QWidget *createEmployeeHome(AppServices &services)
{
    // The employee home lists the person's access and business resources; until that screen is
    // part of the build the employee gets the profile, which holds sign-out and the organizations.
    return new ProfileTab(services);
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
    Q_UNUSED(services);
    return new EmptyTabPage(trHome("成员"));
}

QWidget *createAccessTab(AppServices &services)
{
    Q_UNUSED(services);
    return new EmptyTabPage(trHome("接入"));
}
