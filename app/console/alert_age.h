#pragma once

#include "app/api/console_records.h"
#include "app/base/velmora_localizations.h"

#include <QDateTime>
#include <QString>

// How long an alert has been open, phrased by the localization's "ago" ("20 分钟前"); "" when its
// opened_at is absent or not an ISO-8601 time.
QString alertAge(const Alert &alert, const QDateTime &now, const VelmoraLocalizations &texts);
