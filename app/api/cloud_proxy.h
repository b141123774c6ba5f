#pragma once

#include <QList>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QString>
#include <QUrl>

#include <optional>

// The proxies the cloud client's requests go through, from the proxy setting (Settings::proxy,
// VELMORA_PROXY): "direct" none; an http:// address that proxy, with its account; "" what the
// system's settings give for the address (systemProxiesFor: on Linux https_proxy, all_proxy,
// http_proxy and no_proxy from the environment; on Windows the system's settings). Only the cloud's
// and the update check's access managers use it: probes of resources inside the tunnel never go
// to a proxy.
class CloudProxyFactory final : public QNetworkProxyFactory {
public:
    explicit CloudProxyFactory(QString setting) : m_setting(std::move(setting)) {}

    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query) override;

    // The proxies for a request to url under setting.
    static QList<QNetworkProxy> proxiesFor(const QString &setting, const QUrl &url);
    // The HTTP proxy a request to url goes through, nullopt when it goes direct.
    static std::optional<QNetworkProxy> httpProxyFor(const QString &setting, const QUrl &url);
    // "HOST:PORT": what messages and logs name, never the account.
    static QString nameOf(const QNetworkProxy &proxy);

private:
    QString m_setting;
};
