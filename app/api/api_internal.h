#pragma once

// Helpers shared by the files of the Api implementation; not part of its interface.

#include "app/api/api.h"
#include "app/api/cloud_proxy.h"
#include "app/base/json_values.h"

#include <QAuthenticator>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>

#include <memory>

Q_DECLARE_LOGGING_CATEGORY(lcApi)

inline const QString kNetworkErrorText = QStringLiteral("网络异常，请稍后重试");
inline const QString kInvalidReplyText = QStringLiteral("服务响应异常（内容不是有效的 JSON）");
// Why a request through an HTTP proxy got no answer; "%1" is the proxy's HOST:PORT.
inline const QString kProxyUnreachableText = QStringLiteral("无法连接代理服务器 %1");
inline const QString kProxyRefusedText = QStringLiteral("代理服务器 %1 拒绝了到云服务的连接");
inline const QString kProxyAuthText =
    QStringLiteral("代理服务器 %1 要求登录：用户名或密码缺失或不正确（VELMORA_PROXY=http://用户名:密码@主机:端口）");

namespace api_detail {

// value percent-encoded as one path segment ("/" and "?" cannot leave it); throws
// std::invalid_argument for "." and "..".
QString pathSegment(const QString &value);
// uri with a query of the items, every reserved character encoded.
QUrl withQuery(QUrl uri, const QList<std::pair<QString, QString>> &items);
// The body as a JSON object text, keys in the given order.
QByteArray encodeBody(const ApiBody &body);
QByteArray jsonValueText(const QJsonValue &value);
// Aborts reply as soon as its declared or received body goes beyond maxBytes; the reply then
// finishes at once and replyOversized tells it from other aborts.
void capReplySize(QNetworkReply *reply, qint64 maxBytes);
bool replyOversized(const QNetworkReply *reply);
// The text for a reply that failed on its way through this HTTP proxy: it wanted an account it
// was not given or did not take the one given, could not be reached, or refused. Qt reports most
// of these as UnknownNetworkError with its own (untranslated) description, which tells them apart.
QString proxyFailureText(QNetworkReply::NetworkError error, const QString &detail, bool accountRefused,
                         const QNetworkProxy &proxy);

} // namespace api_detail

// One per main client, shared by its copies and forks. The access manager is created on first
// use, on the thread that uses it.
struct Api::Network {
    Network(QSslConfiguration tls, QString proxy) : tls(std::move(tls)), proxy(std::move(proxy)) {}
    ~Network() { close(); }

    QNetworkAccessManager *manager()
    {
        if (!nam) {
            nam = std::make_unique<QNetworkAccessManager>();
            nam->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
            nam->setProxyFactory(new CloudProxyFactory(proxy));
            // Asked when the proxy answers 407 to the account given (or to none): no other
            // account is offered, so the request fails; the count tells that failure from others.
            QObject::connect(nam.get(), &QNetworkAccessManager::proxyAuthenticationRequired, nam.get(),
                             [this] { ++proxyAccountRefusals; });
        }
        return nam.get();
    }

    void close()
    {
        if (!nam)
            return;
        // Whatever is still waiting ends as an aborted request.
        const auto replies = nam->findChildren<QNetworkReply *>();
        for (QNetworkReply *reply : replies)
            reply->abort();
        // Callers resume from the event loop; the manager and its replies go after them.
        nam.release()->deleteLater();
    }

    QSslConfiguration tls;
    QString proxy; // Settings::proxy
    int proxyAccountRefusals = 0;
    std::unique_ptr<QNetworkAccessManager> nam;
};
