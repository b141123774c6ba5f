#pragma once

#include "app/api/console_records.h"

#include <QDateTime>
#include <QString>

class VelmoraLocalizations;

// The texts the devices tab and the device detail sheet show for a device (translated).
namespace deviceText {

// The elapsed time from the ISO-8601 time iso to now through the localization's "ago" phrase;
// "—" when iso is absent or not a time.
QString age(const QString &iso, const QDateTime &now, const VelmoraLocalizations &language);

// The card's second line: the reserved site while awaiting first online, else the site.
QString cardSubtitle(const Device &d);

// "在线" / "离线" / "等待首次上线".
QString stateText(const Device &d);

// The detail sheet's "站点" line.
QString siteLine(const Device &d);

// The detail sheet's "管理状态" line: "等待首次上线", "正常", "已停用", "在库" or the raw status.
QString statusText(const Device &d);

// The detail sheet's "NAT 类型" line: the kind of NAT the cloud names ("full_cone", "symmetric", ...)
// in words, "—" when none is known, the cloud's own word when it is none of those.
QString natTypeText(const QString &natType);

// Was online once and is not now: state "offline", or no state, not online and active.
bool offlineAfterOnline(const Device &d);

} // namespace deviceText
