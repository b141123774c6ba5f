#pragma once

#include "devcloud/lib/cloud_texts.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrlQuery>

// One HTTP request as the router sees it, independent of the server library.
struct CloudRequest {
    QString method; // upper case
    QString path;   // decoded path, no query
    QUrlQuery query;
    QHash<QByteArray, QByteArray> headers; // lower-case names
    QByteArray body;
    QHostAddress remote;

    QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
    QString bearerToken() const;
    QString deviceId() const;
    // The language the caller reads messages in (Accept-Language).
    CloudLanguage language() const { return CloudTexts::languageOf(header("accept-language")); }
    // A Chinese message or name of the service in that language.
    QString text(const QString &chinese) const { return CloudTexts::translate(chinese, language()); }
};

// The answer; delayMs holds a reply back (a time-out as the client sees it).
struct CloudResponse {
    int status = 200;
    QByteArray contentType = "application/json; charset=utf-8";
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    int delayMs = 0;

    static CloudResponse json(const QJsonObject &obj, int status = 200);
    static CloudResponse error(int status, const QString &message, const QString &errorCode = {},
                               const QJsonObject &extra = {});
    // An error carried inside a 200 reply: {"code": code, "message": ...}.
    static CloudResponse envelopeError(int code, const QString &message, const QString &errorCode = {});
    static CloudResponse html(const QByteArray &page, int status = 200);
};

// Thrown by handlers; the router turns it into CloudResponse::error, its message in the
// caller's language.
class HttpError {
public:
    HttpError(int status, QString message, QString errorCode = {}, QJsonObject extra = {})
        : status(status), message(std::move(message)), errorCode(std::move(errorCode)), extra(std::move(extra))
    {
    }
    int status;
    QString message;
    QString errorCode;
    QJsonObject extra;
};
