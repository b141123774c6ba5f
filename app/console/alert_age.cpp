/*
 * Parses the alert's opening time and hands the span up to now to the localization for phrasing.
 */
#include "app/console/alert_age.h"

#include <chrono>

QString alertAge(const Alert &alert, const QDateTime &now, const VelmoraLocalizations &texts)
{
    if (alert.openedAt.isEmpty())
        return {};
    QDateTime opened = QDateTime::fromString(alert.openedAt, Qt::ISODateWithMs);
    if (!opened.isValid())
        opened = QDateTime::fromString(alert.openedAt, Qt::ISODate);
    if (!opened.isValid())
        return {};
    // Negative when the alert opened after now.
    return texts.ago(std::chrono::milliseconds(opened.msecsTo(now)));
}
