#pragma once

// Helpers of the console GUI tests: the administrator home of a signed-in session in the real
// root window, the devices tab's rows by serial number, and the local cloud's own record of a
// gateway (what a device action changed).

#include "app/console/console_list_models.h"
#include "app/screens/console/devices_tab.h"
#include "app/screens/home/home_screen.h"
#include "app/screens/root/velmora_app.h"
#include "tests/support/gui_session.h"

#include <QSignalSpy>
#include <QUrlQuery>

#include <memory>

namespace console {

// The root window of session on its administrator home.
struct Home {
    explicit Home(gui::Session &session) : app(std::make_unique<VelmoraApp>(*session.services))
    {
        app->resize(VelmoraApp::kWindowWidth, VelmoraApp::kWindowHeight);
        app->show();
        home = gui::waitFor<HomeScreen>(app.get(), QStringLiteral("homeScreen"));
    }

    // The devices tab shown and loaded.
    DevicesTab *devices()
    {
        if (!home)
            return nullptr;
        home->select(1);
        auto *tab = qobject_cast<DevicesTab *>(home->tab(1));
        if (tab && !QTest::qWaitFor([tab] { return !tab->loading() && tab->devices().rowCount() > 0; }, gui::kWaitMs))
            return nullptr;
        return tab;
    }

    std::unique_ptr<VelmoraApp> app;
    HomeScreen *home = nullptr;
};

// The row of the shown list whose device has serial number sn, -1 when none.
inline int rowOf(const DevicesTab &tab, const QString &sn)
{
    const DeviceFilterModel &shown = tab.shown();
    for (int r = 0; r < shown.rowCount(); ++r) {
        const int source = shown.mapToSource(shown.index(r, 0)).row();
        if (tab.devices().at(source).sn == sn)
            return r;
    }
    return -1;
}

inline QStringList shownSerials(const DevicesTab &tab)
{
    QStringList out;
    const DeviceFilterModel &shown = tab.shown();
    for (int r = 0; r < shown.rowCount(); ++r)
        out << tab.devices().at(shown.mapToSource(shown.index(r, 0)).row()).sn;
    return out;
}

// The cloud's record of the gateway sn (status, state, claimed, site_name, wol_count, ...).
inline QJsonObject cloudDevice(const DevcloudProcess &cloud, const QString &sn)
{
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("sn"), sn);
    return cloud.dev(QStringLiteral("GET"), QStringLiteral("/_dev/device?") + q.toString(QUrl::FullyEncoded));
}

} // namespace console
