#include "app/api/system_proxy.h"

#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QUrl>

namespace {

QByteArray firstSet(std::initializer_list<const char *> names)
{
    for (const char *name : names) {
        const QByteArray value = qgetenv(name).trimmed();
        if (!value.isEmpty())
            return value;
    }
    return {};
}

// True when an entry of no_proxy names host: "*", the host itself, or a domain it is in (with or
// without the leading dot); an entry's port, if any, is not looked at.
bool bypassed(const QString &host)
{
    const QByteArray list = firstSet({"no_proxy", "NO_PROXY"});
    const QString name = host.toLower();
    for (const QByteArray &raw : list.split(',')) {
        QString entry = QString::fromLocal8Bit(raw.trimmed()).toLower();
        if (entry.isEmpty())
            continue;
        if (entry == QLatin1String("*"))
            return true;
        if (!entry.startsWith(QLatin1Char('[')) && entry.count(QLatin1Char(':')) == 1)
            entry = entry.left(entry.indexOf(QLatin1Char(':')));
        if (entry.startsWith(QLatin1Char('.')))
            entry.remove(0, 1);
        if (name == entry || name.endsWith(QLatin1Char('.') + entry))
            return true;
        const QHostAddress address(name);
        if (!address.isNull() && address == QHostAddress(entry))
            return true;
    }
    return false;
}

} // namespace

QList<QNetworkProxy> systemProxiesFor(const QNetworkProxyQuery &query)
{
    const QList<QNetworkProxy> direct{QNetworkProxy(QNetworkProxy::NoProxy)};
    if (bypassed(query.peerHostName()))
        return direct;
    const QByteArray value = query.protocolTag() == QLatin1String("https")
                                 ? firstSet({"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "http_proxy"})
                                 : firstSet({"http_proxy", "all_proxy", "ALL_PROXY"});
    if (value.isEmpty())
        return direct;
    // A value without a scheme is an HTTP proxy, as curl reads it.
    const QString text = QString::fromLocal8Bit(value);
    const QUrl url(text.contains(QLatin1String("://")) ? text : QStringLiteral("http://") + text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return direct;
    if (url.scheme() != QLatin1String("http"))
        return direct; // only HTTP proxies are spoken to
    return {QNetworkProxy(QNetworkProxy::HttpProxy, url.host(), quint16(url.port(8080)),
                          url.userName(QUrl::FullyDecoded), url.password(QUrl::FullyDecoded))};
}
