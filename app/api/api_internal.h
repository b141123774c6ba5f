#pragma once

// Helpers shared by the files of the Api implementation; not part of its interface.

#include "app/api/api.h"
#include "app/base/json_values.h"

#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>

#include <memory>

Q_DECLARE_LOGGING_CATEGORY(lcApi)

inline const QString kNetworkErrorText = QStringLiteral("网络异常，请稍后重试");
inline const QString kInvalidReplyText = QStringLiteral("服务响应异常（内容不是有效的 JSON）");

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

} // namespace api_detail

// One per main client, shared by its copies and forks. The access manager is created on first
// use, on the thread that uses it.
struct Api::Network {
    explicit Network(QSslConfiguration tls) : tls(std::move(tls)) {}
    ~Network() { close(); }

    QNetworkAccessManager *manager()
    {
        if (!nam) {
            nam = std::make_unique<QNetworkAccessManager>();
            nam->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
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
    std::unique_ptr<QNetworkAccessManager> nam;
};
