#pragma once

#include "app/vcom/vcom_bridge_status.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class QTimer;
class VcomService;

// Lets other processes of the same user see and steer the bridges this process hosts: the status
// of each mapping is written to {data dir}/vcom-status/{COM}.json (rewritten on change and every
// 2 seconds), "{COM}.restart" files ask for a restart, and mappings stored by another process
// (velmora-cli vcom add/remove) are picked up within a second.
class VcomStatusBoard : public QObject {
    Q_OBJECT
public:
    VcomStatusBoard(VcomService &service, QString dataDir, QObject *parent = nullptr);
    ~VcomStatusBoard() override;

    struct Entry {
        VcomBridgeStatus status;
        QDateTime since;
    };
    // The status a live host last wrote for com; none when no process hosts it.
    static std::optional<Entry> read(const QString &dataDir, const QString &com);
    // Asks the host of com to restart its bridge; false when no process hosts it.
    static bool requestRestart(const QString &dataDir, const QString &com);
    static QString byteCount(qint64 n);

private:
    void _publish();
    void _poll();
    static QString _dir(const QString &dataDir);

    VcomService &_service;
    QString _dataDir;
    QTimer *_heartbeat;
    QTimer *_poller;
    QStringList _written;
};
