/*
 * Reads caller details out of request headers and builds the JSON and HTML replies, with both
 * error forms ending in json().
 */
#include "devcloud/lib/cloud_http.h"

#include <QJsonDocument>

QString CloudRequest::bearerToken() const
{
    const QByteArray auth = header("authorization").trimmed();
    // "Bearer " is 7 characters and matches in either case; a header with nothing after it, or
    // another scheme, yields an empty token.
    if (auth.size() > 7 && auth.left(7).toLower() == "bearer ")
        return QString::fromLatin1(auth.mid(7).trimmed());
    return {};
}

QString CloudRequest::deviceId() const
{
    return QString::fromUtf8(header("x-device-id")).trimmed().left(128);
}

CloudResponse CloudResponse::json(const QJsonObject &obj, int status)
{
    CloudResponse r;
    r.status = status;
    r.body = QJsonDocument(obj).toJson(QJsonDocument::Compact);
    return r;
}

CloudResponse CloudResponse::error(int status, const QString &message, const QString &errorCode,
                                   const QJsonObject &extra)
{
    // Starting from extra lets the message, and a non-empty code, replace entries of the same
    // name.
    QJsonObject obj = extra;
    obj.insert(QStringLiteral("error"), message);
    if (!errorCode.isEmpty())
        obj.insert(QStringLiteral("error_code"), errorCode);
    return json(obj, status);
}

CloudResponse CloudResponse::envelopeError(int code, const QString &message, const QString &errorCode)
{
    QJsonObject obj{{QStringLiteral("code"), code}, {QStringLiteral("message"), message}};
    if (!errorCode.isEmpty())
        obj.insert(QStringLiteral("error_code"), errorCode);
    // The HTTP status stays 200, so a client must read code in the body to notice the failure.
    return json(obj, 200);
}

CloudResponse CloudResponse::html(const QByteArray &page, int status)
{
    CloudResponse r;
    r.status = status;
    r.contentType = "text/html; charset=utf-8";
    r.body = page;
    return r;
}
