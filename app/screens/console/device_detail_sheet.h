#pragma once

#include "app/api/console_records.h"
#include "app/base/outcome.h"

#include <QCoro/QCoroTask>
#include <QDialog>
#include <QList>

class AppServices;
class QVBoxLayout;
class QWidget;

// The detail sheet of one device: its title row, key/value lines, the on-site checklist when it
// has not come (back) online, and every action on it: "停用", "恢复", "改站点", "唤醒内网主机",
// "撤销预约", "解绑", "退役", "Web 管理" (superadmin) and "云管理后台". Destructive actions ask
// first, naming the device. While an action runs the action buttons give way to a spinner; when
// it succeeds the success text is shown on the opener and the sheet closes with Accepted (the
// opener reloads), when
// it fails "操作失败：{error}" is shown and the sheet stays.
class DeviceDetailSheet : public QDialog {
    Q_OBJECT
public:
    DeviceDetailSheet(AppServices &services, Device device, QList<Site> sites, QWidget *parent = nullptr);

    bool busy() const { return m_busy; }
    const Device &device() const { return m_device; }

    void suspend();
    void resume();
    void changeSite();
    void wake();
    void revokeReservation();
    void unbind();
    void retire();

private:
    void buildActions();
    void setBusy(bool busy);
    void runStatus(const QString &status, const QString &successText);
    void _done(const Outcome<void> &outcome, const QString &successText);
    // Asks title / text with "取消" and a red "确定"; runs then when confirmed.
    void confirmThen(const QString &title, const QString &text, const QString &objectName, std::function<void()> then);

    AppServices &m_services;
    Device m_device;
    QList<Site> m_sites;
    bool m_busy = false;
    QWidget *m_actions = nullptr;
    QWidget *m_progress = nullptr;
};
