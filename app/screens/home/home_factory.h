#pragma once

#include <functional>

class AppServices;
class QWidget;

// The signed-in homes the root shows.
QWidget *createAdminHome(AppServices &services);
QWidget *createEmployeeHome(AppServices &services);

// The tabs of the administrator home whose screens belong to other areas. Until an area provides
// its tab, an empty page with the tab's title stands in. go(index) selects another tab.
QWidget *createOverviewTab(AppServices &services, std::function<void(int)> go);
QWidget *createDevicesTab(AppServices &services);
QWidget *createMembersTab(AppServices &services);
QWidget *createAccessTab(AppServices &services);
