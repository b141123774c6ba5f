#pragma once

#include "app/api/console_records.h"

#include <QCoro/QCoroTask>
#include <QDialog>

#include <optional>

// "选择站点": one row per site, its name over its local subnet (buttons named "site_<id>").
// Choosing a row closes the sheet with that site; dismissing it chooses nothing.
class DeviceSitePicker : public QDialog {
    Q_OBJECT
public:
    explicit DeviceSitePicker(const QList<Site> &sites, QWidget *parent = nullptr);

    std::optional<QString> chosen() const { return m_chosen; }

    // The id of the chosen site, nullopt when dismissed.
    static QCoro::Task<std::optional<QString>> pick(QWidget *parent, QList<Site> sites);

private:
    std::optional<QString> m_chosen;
};

// "唤醒内网主机": the target's MAC address ("目标 MAC 地址", passed on as typed) with "取消" / "发送";
// "发送" is enabled once the trimmed address is not empty.
class DeviceWakeDialog : public QDialog {
    Q_OBJECT
public:
    explicit DeviceWakeDialog(QWidget *parent = nullptr);

    QString mac() const { return m_mac; }

    // The trimmed address, nullopt when cancelled.
    static QCoro::Task<std::optional<QString>> ask(QWidget *parent);

private:
    QString m_mac;
};
