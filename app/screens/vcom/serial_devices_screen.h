#pragma once

#include "app/vcom/serial_device.h"

#include <QHash>
#include <QSet>
#include <QWidget>

#include <optional>

class AppServices;
class QLabel;
class QTimer;
class QVBoxLayout;

// The organization's gateways with an RS485 serial service: how serial software reaches each one
// (a TCP address, or a local COM port through a bridge), the local COM ports with their state and
// counters, and adding, restarting and deleting them.
class SerialDevicesScreen : public QWidget {
    Q_OBJECT
public:
    explicit SerialDevicesScreen(AppServices &services, QWidget *parent = nullptr);

    void refresh();
    // How long a link has been up or down, in the interface language ("5 秒", "3 分钟", "2 小时 4 分钟").
    static QString durationText(qint64 seconds);

private:
    void rebuild();
    void rebuildMappings();
    void rebuildDevices();
    void updateDurations();
    QWidget *mappingCard(const QString &com);
    QWidget *deviceCard(const SerialDevice &device);
    void add(const SerialDevice &device);
    void confirmRemove(const QString &com, const QString &deviceName);
    void restart(const QString &com);
    // A delete this screen started has ended.
    void settle();

    AppServices &m_services;
    QLabel *m_banner;
    QWidget *m_mappingSection;
    QVBoxLayout *m_mappingList;
    QVBoxLayout *m_deviceList;
    QTimer *m_clock;
    QHash<QString, QLabel *> m_durations;

    bool m_loading = false;
    std::optional<QString> m_error;
    QList<SerialDevice> m_devices;
    QSet<QString> m_adding;
    bool m_busy = false; // one add, restart or delete at a time
};
