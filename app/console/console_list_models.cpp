/*
 * Supplies the console's list rows as text for display and for screen readers, and filters the
 * devices. A device reply enters through setDevices, and afterReplace then renews the online count
 * and empties the search cache. DeviceFilterModel reads the Device records directly instead of
 * going through data, and searchText fills the cache row by row as a query reaches it. The alert
 * functions turn the cloud's codes into words that AlertListModel puts into its rows.
 */
#include "app/console/console_list_models.h"

#include <QCoreApplication>

using namespace Qt::Literals::StringLiterals;

namespace {

// Between the searchable fields; a query holding it matches no single field.
constexpr QChar kFieldSeparator = QChar(0x1f);

QString orDash(const QString &text)
{
    return text.isEmpty() ? u"—"_s : text;
}

} // namespace

void DeviceListModel::setDevices(QList<Device> devices)
{
    // Clients are taken out before replace, so that neither the rows nor the online count include
    // them.
    devices.removeIf([](const Device &d) { return d.isClient(); });
    replace(std::move(devices));
}

void DeviceListModel::afterReplace()
{
    const QList<Device> &rows = records();
    _online = 0;
    for (const Device &d : rows)
        _online += d.online ? 1 : 0;
    // The search texts are made when a search first needs them, not with every fill.
    _search.clear();
    // After the clear each element is a null string, which searchText takes as not made yet.
    // Resizing alone would keep texts of earlier rows.
    _search.resize(rows.size());
}

const QString &DeviceListModel::searchText(int row) const
{
    QString &text = _search[row];
    // Tests for null rather than empty. The joined text holds at least the three separators, so
    // even a device without any of these fields is built once. The returned reference points into
    // the cache and must not be kept across a refill.
    if (text.isNull()) {
        const Device &d = at(row);
        text = (d.sn + kFieldSeparator + d.siteName + kFieldSeparator + d.overlayIp + kFieldSeparator + d.orgName)
                   .toLower();
    }
    return text;
}

QVariant DeviceListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Device &d = at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return orDash(d.sn);
    case Qt::AccessibleTextRole: {
        // Awaiting the first connection is tested first and takes precedence over the online flag.
        const QString state = d.awaitsFirstOnline() ? QCoreApplication::translate("DevicesTab", "等待首次上线")
                                                    : (d.online ? QCoreApplication::translate("DevicesTab", "在线")
                                                                : QCoreApplication::translate("DevicesTab", "离线"));
        return orDash(d.sn) + u", "_s + state;
    }
    default:
        return {};
    }
}

DeviceFilterModel::DeviceFilterModel(QObject *parent) : QSortFilterProxyModel(parent) {}

void DeviceFilterModel::setSourceModel(QAbstractItemModel *model)
{
    // The cast gives null for another kind of model, and filterAcceptsRow then accepts every row.
    // It is set before the base call so that filtering during that call already sees the new
    // source.
    _devices = qobject_cast<const DeviceListModel *>(model);
    QSortFilterProxyModel::setSourceModel(model);
}

void DeviceFilterModel::setFilter(const QString &filter)
{
    // Normalized before the comparison, so going from "" to an unknown value changes nothing and
    // filters nothing anew.
    const QString value = filter == "online"_L1 || filter == "offline"_L1 ? filter : QString();
    if (value == _filter)
        return;
    _filter = value;
    invalidate();
}

void DeviceFilterModel::setQuery(const QString &query)
{
    // Lower-cased here because searchText is lower-cased too and contains compares
    // case-sensitively.
    const QString value = query.toLower();
    if (value == _query)
        return;
    _query = value;
    invalidate();
}

bool DeviceFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    if (!_devices)
        return true;
    const Device &d = _devices->at(sourceRow);
    if (_filter == "online"_L1 && !d.online)
        return false;
    // A device awaiting its first connection is left out of "offline", so it shows up there under
    // no query at all.
    if (_filter == "offline"_L1 && (d.online || d.awaitsFirstOnline()))
        return false;
    if (_query.isEmpty())
        return true;
    // The fields are searched as one joined text, so a query with the separator could match across
    // two of them. Without one, "1l" cannot match a serial ending in "1" followed by a site
    // starting with "l".
    if (_query.contains(kFieldSeparator))
        return false;
    return _devices->searchText(sourceRow).contains(_query);
}

QVariant ClientUserListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const ClientUser &u = at(index.row());
    // Falls back from display name to username to a generic word, so the row has a title even when
    // both are empty.
    const QString name = !u.displayName.isEmpty() ? u.displayName
                         : !u.username.isEmpty()  ? u.username
                                                  : QCoreApplication::translate("MembersTab", "员工");
    switch (role) {
    case Qt::DisplayRole:
        return name;
    case Qt::AccessibleTextRole:
        // Any status other than "active", an empty one included, is read out as disabled.
        return u.status != "active"_L1 ? name + u", "_s + QCoreApplication::translate("MembersTab", "已停用") : name;
    default:
        return {};
    }
}

QVariant AccessClientListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const AccessClient &c = at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return orDash(c.name);
    case Qt::AccessibleTextRole:
        return orDash(c.name) + u", "_s +
               (c.online ? QCoreApplication::translate("MembersTab", "在线")
                         : QCoreApplication::translate("MembersTab", "离线"));
    default:
        return {};
    }
}

QString alertTitle(const Alert &a)
{
    // The cloud's message is shown as it came, without translation; the table serves alerts that
    // have none.
    if (!a.message.isEmpty())
        return a.message;
    // The texts are marked under "Velmora" but looked up under "AlertsScreen"; VelmoraTranslator
    // ignores the context, so both lead to the same text.
    static const std::pair<const char *, const char *> kinds[] = {
        {"route_pending", QT_TRANSLATE_NOOP("Velmora", "有网段路由等待审批")},
        {"device_offline", QT_TRANSLATE_NOOP("Velmora", "设备离线")},
        {"cpu_high", QT_TRANSLATE_NOOP("Velmora", "设备 CPU 占用过高")},
        {"firmware_available", QT_TRANSLATE_NOOP("Velmora", "有新固件可升级")},
        {"plan_grace", QT_TRANSLATE_NOOP("Velmora", "套餐已到期，处于宽限期")},
    };
    for (const auto &[code, text] : kinds) {
        if (a.kind == QLatin1String(code))
            return QCoreApplication::translate("AlertsScreen", text);
    }
    return QCoreApplication::translate("AlertsScreen", "未说明的告警");
}

QString alertSeverityText(const QString &severity)
{
    if (severity == "critical"_L1)
        return QCoreApplication::translate("AlertsScreen", "严重");
    if (severity == "warning"_L1)
        return QCoreApplication::translate("AlertsScreen", "警告");
    // An unknown or empty severity is announced as the mildest level.
    return QCoreApplication::translate("AlertsScreen", "提示");
}

QString AlertListModel::keyOf(const Alert &a) const
{
    // The separator keeps neighbouring fields apart: kind "ab" with message "c" differs from "a"
    // with "bc". A change in any of the six fields gives a different key, so an alert whose
    // severity rises counts as another one.
    return a.severity + kFieldSeparator + a.kind + kFieldSeparator + a.message + kFieldSeparator + a.deviceSn +
           kFieldSeparator + a.orgName + kFieldSeparator + a.openedAt;
}

QVariant AlertListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Alert &a = at(index.row());
    const QString title = alertTitle(a);
    switch (role) {
    case Qt::DisplayRole:
        return title;
    case Qt::AccessibleTextRole: {
        QString text = alertSeverityText(a.severity) + u", "_s + title;
        // Empty parts are skipped so that no stray comma is read: a warning with the title "设备离线",
        // serial "SN1" and no organization becomes "警告, 设备离线, SN1".
        for (const QString &part : {a.deviceSn, a.orgName}) {
            if (!part.isEmpty())
                text += u", "_s + part;
        }
        return text;
    }
    default:
        return {};
    }
}
