#pragma once

#include "app/api/api.h"
#include "app/api/business_resource.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The business resources ("我的业务") the signed-in account may use, with the latest reachability
// check of each.
struct BusinessCatalog {
    QList<BusinessResource> resources;
    // The latest check per resource id.
    QHash<QString, BusinessResourceCheck> latestChecks;
    // Set when the checks could not be read (the resources still could): what went wrong.
    std::optional<QString> checksError;

    std::optional<BusinessResourceCheck> checkFor(const QString &resourceId) const;
};

// The latest check of each resource: the one checked last; between checks of the same time (or
// without a readable time), the one listed first, as the service lists the newest first.
QHash<QString, BusinessResourceCheck> latestChecksById(const QList<BusinessResourceCheck> &checks);

// Reads the resources, then their checks, through api (for membership, "" for none). Throws what
// the resource call throws; a failure of the checks only sets checksError.
QCoro::Task<BusinessCatalog> fetchBusinessCatalog(Api api, QString membership);
// Reads the checks alone into catalog (after a new check was recorded), the same way.
QCoro::Task<BusinessCatalog> refreshBusinessChecks(Api api, QString membership, BusinessCatalog catalog);

// The line under a resource's name: its target and site joined with " · ".
QString businessResourceSubtitle(const BusinessResource &resource);
// What the last check of a resource says, translated: "检查通过 · 张三的电脑 · 2026-01-02 09:30 · HTTP 200",
// or why there is none.
QString businessCheckText(const BusinessCatalog &catalog, const QString &resourceId);
// The label of a recorded check status ("success" → "检查通过", ...), translated.
QString businessCheckStatusLabel(const QString &status);
// The local time of a check to the minute ("yyyy-MM-dd HH:mm"); the service's text cut to 16
// characters when it is not a readable time.
QString businessCheckTime(const BusinessResourceCheck &check);
// The address "复制访问地址" copies: the web address of a web resource, else host:port (an IPv6
// host in brackets). Control characters are dropped.
QString businessResourceAddress(const BusinessResource &resource);
// Cloud text made safe to show on one line: control and format characters become spaces.
QString plainCloudText(const QString &text);
