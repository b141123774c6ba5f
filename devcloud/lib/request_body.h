#pragma once

#include "devcloud/lib/cloud_http.h"

#include <QJsonObject>
#include <QString>

// Typed, bounded access to a JSON request body or a query; every violation is an HttpError 400
// whose message names the field.
class RequestBody {
public:
    // Parses bytes (empty = {}); anything but a JSON object or more than 1 MiB is refused.
    static RequestBody parse(const QByteArray &bytes);
    explicit RequestBody(QJsonObject obj = {}) : m_obj(std::move(obj)) {}
    static RequestBody fromQuery(const QUrlQuery &query);

    static constexpr qsizetype kMaxBytes = 1024 * 1024;

    bool has(const QString &key) const;
    // Text value, trimmed; numbers are not accepted as text. Empty when absent (or 400 if required).
    QString text(const QString &key, int maxLength = 256, bool required = false) const;
    // Password-like text: not trimmed.
    QString rawText(const QString &key, int maxLength = 256, bool required = false) const;
    bool boolean(const QString &key, bool fallback = false) const;
    // Integer in [low, high]; numeric text is accepted (query values are texts).
    qint64 integer(const QString &key, qint64 low, qint64 high, qint64 fallback) const;
    bool integerRequired(const QString &key, qint64 low, qint64 high, qint64 *out) const;

    const QJsonObject &object() const { return m_obj; }

private:
    QJsonObject m_obj;
};
