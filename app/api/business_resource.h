#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

// A service inside the organization's network that the signed-in account may use.
struct BusinessResource {
    QString id;
    QString name;
    // "http", "https", "smb", "rdp", "ssh", ...
    QString protocol;
    QString host;
    int port = 0;
    QString path = QStringLiteral("/");
    QString siteId;
    QString siteName;
    QString note;

    // Reads "id", "name", "protocol", "host", "port", "path" (default "/"), "site_id",
    // "site_name", "note". Ids and ports may come as numbers or texts.
    static BusinessResource fromJson(const QJsonObject &json);

    // A record without id, name, protocol or host, or with a port outside 1-65535, is invalid.
    bool isValid() const;
    // Protocol "http" or "https".
    bool isWeb() const;
    // "{host}:{port}", followed by the path for web resources.
    QString displayTarget() const;
    // "{protocol}://{host}:{port}{path}" for a valid web resource, an IPv6 host in brackets;
    // "" when it is not web, does not parse, has no host or carries user information.
    QString webUrl() const;
};

// The latest reachability check of a resource recorded from some device.
struct BusinessResourceCheck {
    QString id;
    QString resourceId;
    QString deviceLabel;
    // "success", "unauthorized", "forbidden", "timeout", "refused", "not_found", "server_error", ...
    QString status;
    int httpStatus = 0;
    qint64 elapsedMs = 0;
    // As the server wrote it (ISO-8601).
    QString checkedAt;

    static BusinessResourceCheck fromJson(const QJsonObject &json);
    // checkedAt parsed; invalid when absent or unreadable.
    QDateTime checkedAtTime() const;
};
