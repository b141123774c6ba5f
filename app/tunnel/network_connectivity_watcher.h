#pragma once

#include "app/tunnel/connectivity_watcher.h"

#include <QNetworkInformation>

// The connectivity watcher of the running system, over QNetworkInformation's default backend.
// Where no backend loads it reports "other" and never signals a change.
class NetworkConnectivityWatcher final : public ConnectivityWatcher {
    Q_OBJECT
public:
    explicit NetworkConnectivityWatcher(QObject *parent = nullptr);

    QString currentKind() const override;

    // "none" when unreachable, else the kind of the transport medium.
    static QString kindOf(QNetworkInformation::Reachability reachability, QNetworkInformation::TransportMedium medium);

private:
    void report();

    QNetworkInformation *m_info = nullptr;
    QString m_last;
};
