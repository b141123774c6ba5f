/*
 * Turns the reachability and transport medium of QNetworkInformation into one word for the current
 * network and signals when that word changes. start() stores a baseline before it connects both
 * change signals to report(), which compares each new reading with it, so the network found at the
 * start is not itself announced.
 */
#include "app/tunnel/network_connectivity_watcher.h"

#include <utility>

NetworkConnectivityWatcher::NetworkConnectivityWatcher(QObject *parent) : ConnectivityWatcher(parent) {}

void NetworkConnectivityWatcher::start()
{
    // Set before the backend is tried: a failed load is not retried by a later call, and the
    // signals are not connected twice.
    if (std::exchange(m_started, true))
        return;
    if (!QNetworkInformation::loadDefaultBackend())
        return;
    m_info = QNetworkInformation::instance();
    if (!m_info)
        return;
    m_last = currentKind();
    QObject::connect(m_info, &QNetworkInformation::reachabilityChanged, this, &NetworkConnectivityWatcher::report);
    QObject::connect(m_info, &QNetworkInformation::transportMediumChanged, this, &NetworkConnectivityWatcher::report);
}

QString NetworkConnectivityWatcher::kindOf(QNetworkInformation::Reachability reachability,
                                           QNetworkInformation::TransportMedium medium)
{
    // Only Disconnected overrides the medium; a Local or Unknown reachability still reads as its
    // medium.
    if (reachability == QNetworkInformation::Reachability::Disconnected)
        return QStringLiteral("none");
    switch (medium) {
    case QNetworkInformation::TransportMedium::WiFi:
        return QStringLiteral("wifi");
    case QNetworkInformation::TransportMedium::Ethernet:
        return QStringLiteral("ethernet");
    case QNetworkInformation::TransportMedium::Cellular:
        return QStringLiteral("cellular");
    case QNetworkInformation::TransportMedium::Bluetooth:
        return QStringLiteral("bluetooth");
    default:
        return QStringLiteral("other");
    }
}

QString NetworkConnectivityWatcher::currentKind() const
{
    if (!m_info)
        return QStringLiteral("other");
    return kindOf(m_info->reachability(), m_info->transportMedium());
}

void NetworkConnectivityWatcher::report()
{
    // Reachability and medium arrive as separate signals; one change of network is told once.
    const QString kind = currentKind();
    // Also drops changes that keep the word, such as Site to Online over WiFi.
    if (kind == m_last)
        return;
    m_last = kind;
    Q_EMIT kindChanged(kind);
}
