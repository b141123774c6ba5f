#pragma once

#include <QList>
#include <QNetworkProxy>

// The proxies the system's settings give for a query. Linux: the environment's https_proxy
// (HTTPS_PROXY), else all_proxy (ALL_PROXY), else http_proxy, with no_proxy (NO_PROXY) naming the
// hosts that go direct. Qt's own reading there goes through libproxy, whose lookup thread races the
// end of the process (a double free at exit). Windows: the system's settings as Qt reads them.
QList<QNetworkProxy> systemProxiesFor(const QNetworkProxyQuery &query);
