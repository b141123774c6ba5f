#include "app/api/cloud_proxy.h"

#include "app/api/system_proxy.h"
#include "app/base/settings.h"

namespace {

QList<QNetworkProxy> fromSetting(const QString &setting, const QNetworkProxyQuery &query)
{
    if (setting == QLatin1String(Settings::kDirectProxy))
        return {QNetworkProxy(QNetworkProxy::NoProxy)};
    if (setting.isEmpty())
        return systemProxiesFor(query);
    // Settings::addressProblem refuses other forms at start, before anything is sent.
    const QUrl url(setting, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || url.port() <= 0)
        return {QNetworkProxy(QNetworkProxy::NoProxy)};
    return {QNetworkProxy(QNetworkProxy::HttpProxy, url.host(), quint16(url.port()), url.userName(QUrl::FullyDecoded),
                          url.password(QUrl::FullyDecoded))};
}

} // namespace

QList<QNetworkProxy> CloudProxyFactory::queryProxy(const QNetworkProxyQuery &query)
{
    QList<QNetworkProxy> proxies = fromSetting(m_setting, query);
    if (proxies.isEmpty())
        proxies.append(QNetworkProxy(QNetworkProxy::NoProxy));
    return proxies;
}

QList<QNetworkProxy> CloudProxyFactory::proxiesFor(const QString &setting, const QUrl &url)
{
    CloudProxyFactory factory(setting);
    return factory.queryProxy(QNetworkProxyQuery(url));
}

std::optional<QNetworkProxy> CloudProxyFactory::httpProxyFor(const QString &setting, const QUrl &url)
{
    for (const QNetworkProxy &proxy : proxiesFor(setting, url)) {
        if (proxy.type() == QNetworkProxy::HttpProxy)
            return proxy;
        if (proxy.type() == QNetworkProxy::NoProxy)
            return std::nullopt;
    }
    return std::nullopt;
}

QString CloudProxyFactory::nameOf(const QNetworkProxy &proxy)
{
    return proxy.hostName() + QLatin1Char(':') + QString::number(proxy.port());
}
