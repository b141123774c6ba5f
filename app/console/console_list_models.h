#pragma once

#include "app/api/console_records.h"
#include "app/console/record_list_model.h"

#include <QSortFilterProxyModel>

// The console's lists as models for views with a delegate: the gateways of the devices tab, the
// client users and access clients of the members tab, the alerts. Each keeps its rows across a
// refresh (RecordListModel). Qt::DisplayRole is the row's title, Qt::AccessibleTextRole the title
// with its state, for screen readers.

class DeviceListModel : public RecordListModel<Device> {
    Q_OBJECT
public:
    using RecordListModel::RecordListModel;

    // The gateways of a device list reply: access clients listed among them are left out.
    void setDevices(QList<Device> devices);
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    int onlineCount() const { return _online; }
    // The lower-cased searchable texts of row (serial number, site, overlay address, organization).
    const QString &searchText(int row) const;

protected:
    QString keyOf(const Device &d) const override { return d.id.isEmpty() ? QStringLiteral("sn:") + d.sn : d.id; }
    void afterReplace() override;

private:
    int _online = 0;
    mutable QList<QString> _search; // by row; a null text is not made yet
};

// The shown devices: the online/offline filter and the search of the devices tab over a
// DeviceListModel.
class DeviceFilterModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit DeviceFilterModel(QObject *parent = nullptr);
    // The devices to filter; another kind of model is shown unfiltered.
    void setSourceModel(QAbstractItemModel *model) override;

    // "" (all), "online" (online ones) or "offline" (neither online nor awaiting first online);
    // another value counts as "".
    void setFilter(const QString &filter);
    QString filter() const { return _filter; }
    // Keeps devices whose serial number, site name, overlay address or organization contains
    // query, compared in lower case; "" keeps all.
    void setQuery(const QString &query);
    QString query() const { return _query; }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    const DeviceListModel *_devices = nullptr;
    QString _filter;
    QString _query;
};

class ClientUserListModel : public RecordListModel<ClientUser> {
    Q_OBJECT
public:
    using RecordListModel::RecordListModel;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

protected:
    QString keyOf(const ClientUser &u) const override
    {
        return u.id.isEmpty() ? QStringLiteral("user:") + u.username : u.id;
    }
};

class AccessClientListModel : public RecordListModel<AccessClient> {
    Q_OBJECT
public:
    using RecordListModel::RecordListModel;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

protected:
    QString keyOf(const AccessClient &c) const override { return c.id; }
};

// Alerts carry no id: one is known by what it says, where and when it opened.
// An alert's title (translated): its message, else what its kind means ("route_pending": a route
// waits for approval), else "未说明的告警"; never the cloud's identifier.
QString alertTitle(const Alert &a);
// The severity said in words ("严重", "警告", "提示", translated): an alert row shows it as a colour and
// an icon, and a screen reader hears it at the start of the row's name.
QString alertSeverityText(const QString &severity);

class AlertListModel : public RecordListModel<Alert> {
    Q_OBJECT
public:
    using RecordListModel::RecordListModel;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

protected:
    QString keyOf(const Alert &a) const override;
};
