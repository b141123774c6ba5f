#pragma once

#include "app/tunnel/connectivity_watcher.h"

#include <QNetworkInformation>

// The connectivity watcher of the running system, over QNetworkInformation's default backend.
// The backend is loaded by the first start(); before it, and where no backend loads, it reports
// "other" and never signals a change.
class NetworkConnectivityWatcher final : public ConnectivityWatcher {
    Q_OBJECT
public:
    explicit NetworkConnectivityWatcher(QObject *parent = nullptr);

    void start() override;
    QString currentKind() const override;

    // "none" when unreachable, else the kind of the transport medium.
    static QString kindOf(QNetworkInformation::Reachability reachability, QNetworkInformation::TransportMedium medium);

private:
    void report();

    QNetworkInformation *m_info = nullptr;
    bool m_started = false;
    QString m_last;
};
