/*
 * Turns the fields of a device record into translated display strings, keeping no changing state.
 * The site, state and status texts test awaitsFirstOnline() first, so a device still waiting for
 * its first contact does not show wording meant for one in service. Absent values fall back to a
 * dash or a placeholder phrase, unknown codes to their raw text.
 */
#include "app/screens/console/device_texts.h"

#include "app/base/velmora_localizations.h"
#include "app/base/velmora_translator.h"

#include <chrono>

namespace deviceText {

namespace {
QString t(const char *source)
{
    return velmoraTr(QString::fromUtf8(source));
}
} // namespace

QString age(const QString &iso, const QDateTime &now, const VelmoraLocalizations &language)
{
    if (iso.isEmpty())
        return QStringLiteral("—");
    const QDateTime at = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!at.isValid())
        return QStringLiteral("—");
    // The span is positive when iso lies before now: 12:00:00 seen at 12:05:00 gives 300000 ms. A
    // time ahead of now gives a negative span.
    return language.ago(std::chrono::milliseconds(at.msecsTo(now)));
}

QString cardSubtitle(const Device &d)
{
    if (d.awaitsFirstOnline()) {
        if (!d.prebindSiteName.isEmpty())
            return Velmora::tr("已预约到：") + d.prebindSiteName;
        return Velmora::tr("等待首次上线");
    }
    return d.siteName.isEmpty() ? Velmora::tr("未分配站点") : d.siteName;
}

QString stateText(const Device &d)
{
    if (d.awaitsFirstOnline())
        return Velmora::tr("等待首次上线");
    return d.online ? Velmora::tr("在线") : Velmora::tr("离线");
}

QString siteLine(const Device &d)
{
    if (d.awaitsFirstOnline())
        return d.prebindSiteName.isEmpty() ? Velmora::tr("未分配") : Velmora::tr("已预约到：") + d.prebindSiteName;
    return d.siteName.isEmpty() ? Velmora::tr("未分配") : d.siteName;
}

QString statusText(const Device &d)
{
    if (d.awaitsFirstOnline())
        return Velmora::tr("等待首次上线");
    if (d.status == u"active")
        return Velmora::tr("正常");
    if (d.status == u"suspended")
        return Velmora::tr("已停用");
    if (d.status == u"stock")
        return Velmora::tr("在库");
    return d.status;
}

bool offlineAfterOnline(const Device &d)
{
    if (d.state == u"offline")
        return true;
    // Any other non-empty state gives false, whatever online says. With an empty state, a
    // suspended or stock device gives false too.
    return d.state.isEmpty() && !d.online && d.status == u"active";
}

QString natTypeText(const QString &natType)
{
    // The table holds source texts and t() translates at each call, so this static does not freeze
    // the language of the first call.
    static const std::pair<const char *, const char *> kinds[] = {
        {"full_cone", QT_TRANSLATE_NOOP("Velmora", "全锥形")},
        {"restricted_cone", QT_TRANSLATE_NOOP("Velmora", "受限锥形")},
        {"port_restricted", QT_TRANSLATE_NOOP("Velmora", "端口受限锥形")},
        {"port_restricted_cone", QT_TRANSLATE_NOOP("Velmora", "端口受限锥形")},
        {"symmetric", QT_TRANSLATE_NOOP("Velmora", "对称型")},
        {"open", QT_TRANSLATE_NOOP("Velmora", "开放")},
        {"blocked", QT_TRANSLATE_NOOP("Velmora", "UDP 不通")},
    };
    if (natType.isEmpty())
        return QStringLiteral("—");
    for (const auto &[code, text] : kinds) {
        if (natType == QLatin1String(code))
            return t(text);
    }
    // The comparison is exact and case-sensitive, so "Full_Cone" comes back unchanged.
    return natType;
}

} // namespace deviceText
