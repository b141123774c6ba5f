#pragma once

#include "app/base/velmora_localizations.h"
#include "app/screens/widgets/theme_style.h"

#include <QStyledItemDelegate>

#include <functional>

class Clock;
struct Device;
class DeviceListModel;

// Paints one device of the devices tab as a card: the router (or phone) icon tinted by the online
// state, the serial number, the site line, the state mark at the right ("等待首次上线" tag or a
// dot with "在线" / "离线") and the detail chips (overlay address, LAN subnet and last-seen age;
// the time it was added while it awaits first online). Rows are read from the DeviceListModel
// behind the view's DeviceFilterModel; nothing is created per row.
class DeviceCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    DeviceCardDelegate(const DeviceListModel &devices, const Clock &clock, VelmoraLocalizations language,
                       QObject *parent = nullptr);

    void setThemeStyle(const ThemeStyle &style) { m_style = style; }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    static constexpr int kCardHeight = 106;

    // The chips of device d at time now, as painted.
    QStringList chips(const Device &d, const QDateTime &now) const;

private:
    const Device *deviceAt(const QModelIndex &index) const;

    const DeviceListModel &m_devices;
    const Clock &m_clock;
    VelmoraLocalizations m_language;
    ThemeStyle m_style;
};
