#pragma once

#include "devcloud/lib/cloud_options.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <functional>

class AccessNode;
class CaptchaStore;
class CloudDatabase;
class SessionAuth;
class SmsOutbox;

// What every family of calls works with; owned by CloudService.
struct CloudContext {
    CloudOptions options;
    CloudDatabase *db = nullptr;
    SmsOutbox *sms = nullptr;
    CaptchaStore *captcha = nullptr;
    AccessNode *node = nullptr;
    SessionAuth *auth = nullptr;
    std::function<QDateTime()> clock;
    QString publicOrigin; // "https://HOST:PORT" once listening

    QDateTime now() const { return clock(); }
    QString nowIso() const { return clock().toString(Qt::ISODate); }
};

// Records carry ids as texts with a kind prefix ("gw-3", "site-1", ...).
namespace CloudIds {
QString make(const char *prefix, qint64 id);
// -1 when text is not prefix followed by a positive number.
qint64 parse(const char *prefix, const QString &text);
} // namespace CloudIds
