#pragma once

#include "app/api/console_records.h"
#include "app/base/outcome.h"
#include "app/console/console_pages.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class AppServices;
class DeviceCardDelegate;
class DeviceDetailSheet;
class DeviceFilterModel;
class DeviceListModel;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class Card;
class Spinner;

// "设备": the organization's gateways with their online state, a search field, the filter chips
// "全部" / "在线" / "离线", and adding a device. The list is a QListView over DeviceFilterModel
// with DeviceCardDelegate; a refresh replaces the rows in place, so the scroll position and the
// selected device stay. Activating a card (click, Enter) opens its detail sheet.
class DevicesTab : public QWidget {
    Q_OBJECT
public:
    explicit DevicesTab(AppServices &services, QWidget *parent = nullptr);
    ~DevicesTab() override;

    bool loading() const { return m_loading; }
    // The failure text of the last load, "" after a successful one.
    QString errorText() const { return m_error; }
    const QList<Site> &sites() const { return m_sites; }
    DeviceListModel &devices() const { return *m_devices; }
    DeviceFilterModel &shown() const { return *m_shown; }
    QListView *listView() const { return m_list; }
    // Managing roles may add devices ("superadmin" and "org_viewer" may not).
    bool mayAdd() const;

    // Reads the devices and sites again; a load in flight is not started twice.
    void load();
    void setFilter(const QString &filter);
    // Opens the detail sheet of the device in row of the shown list.
    void openRow(int row);
    void addDevice();

Q_SIGNALS:
    // After each load, successful or not.
    void loaded();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void _loaded(const Outcome<DevicesPage> &outcome);
    void render();
    void openDevice(const Device &device);

    AppServices &m_services;
    DeviceListModel *m_devices;
    DeviceFilterModel *m_shown;
    DeviceCardDelegate *m_delegate;
    QList<Site> m_sites;
    bool m_loading = false;
    bool m_loadedOnce = false;
    QPointer<DeviceDetailSheet> m_sheet;
    QString m_error;

    QLabel *m_subtitle;
    QPushButton *m_add;
    QPushButton *m_refresh;
    QLineEdit *m_search;
    QList<QPushButton *> m_chips;
    Spinner *m_spinner;
    QLabel *m_message;
    QPushButton *m_retry;
    Card *m_empty;
    QPushButton *m_emptyAdd;
    QListView *m_list;
};
