/*
 * Hands the query unchanged to Qt, which reads the system's settings.
 */
#include "app/api/system_proxy.h"

#include <QNetworkProxyFactory>

QList<QNetworkProxy> systemProxiesFor(const QNetworkProxyQuery &query)
{
    return QNetworkProxyFactory::systemProxyForQuery(query);
}
