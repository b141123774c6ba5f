#pragma once

#include "app/api/console_records.h"
#include "app/base/outcome.h"

#include <QDateTime>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class AppServices;
class QVBoxLayout;

// One load of the overview: the dashboard and, unless their call failed, the alerts.
struct OverviewPage {
    Dashboard dashboard;
    QList<Alert> alerts;
    QString alertsError;
};

// "概览": the organization's name and health (devices online, open alerts) on the hero card with
// "添加设备" and "连接本机", an error card, the quick-start card of an organization without devices,
// the plan card, the shortcut grid ("告警" carries the number of unread alerts) and the five most
// recent alerts. Alerts opened after the time stored under "vl_alerts_seen" count as unread; the
// mark moves to now each time the alerts screen is closed.
class OverviewTab : public QWidget {
    Q_OBJECT
public:
    // A screen pushed on top of the home (alerts, access rules, diagnostics).
    using ScreenFactory = std::function<QWidget *()>;
    static constexpr const char *kAlertsSeenKey = "vl_alerts_seen";

    OverviewTab(AppServices &services, std::function<void(int)> go, QWidget *parent = nullptr);

    // The screens the shortcuts open; a shortcut whose screen is not given is not shown.
    void setAlertsScreen(ScreenFactory factory);
    void setAccessRulesScreen(ScreenFactory factory);
    void setDiagnosticsScreen(ScreenFactory factory);

    bool loading() const { return m_loading; }
    QString loadError() const { return m_loadError; }
    QString alertsError() const { return m_alertsError; }
    const std::optional<Dashboard> &dashboard() const { return m_dashboard; }
    const QList<Alert> &alerts() const { return m_alerts; }
    std::optional<QDateTime> alertsSeen() const { return m_alertsSeen; }
    // The alerts opened after alertsSeen (all of them when it is not set).
    int unread() const;
    // Neither "superadmin" nor "org_viewer".
    bool mayManage() const;
    // The plan card is shown to administrators of their own organization who are not "superadmin".
    bool showsPlan() const;

    void load();
    void addDevice();
    // Shows the alerts screen; when it is closed, moves the seen mark to now and loads again.
    void openAlerts();

Q_SIGNALS:
    // After each load, successful or not.
    void loaded();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void _loaded(const Outcome<OverviewPage> &outcome);
    void readSeenMark();
    void writeSeenMark();
    void render();
    QString renderKey() const;
    void clearBody();
    void addHeader();
    void addErrorCard();
    void addHero();
    void addQuickStart();
    void addPlan();
    void addShortcuts();
    void addRecentAlerts();
    void push(QWidget *screen);
    void openInvite();

    AppServices &m_services;
    std::function<void(int)> m_go;
    ScreenFactory m_alertsScreen, m_accessRulesScreen, m_diagnosticsScreen;
    std::optional<Dashboard> m_dashboard;
    Dashboard m_lastDashboard;
    QList<Alert> m_alerts;
    QString m_alertsError;
    QString m_loadError;
    bool m_loading = true;
    bool m_started = false;
    bool m_fetching = false;
    bool m_alertsOpen = false;
    std::optional<QDateTime> m_alertsSeen;
    QVBoxLayout *m_body;
    QString m_renderedKey;
};
