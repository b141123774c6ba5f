/*
 * Loads the business resources with their latest checks and turns both into the texts shown to a
 * person. The resources are required and the checks optional: a failed read of the checks ends up
 * as checksError in the catalog, not as an exception. The list of checks is reduced to one entry
 * per resource id before it is stored, and the status line is built from that entry. Names,
 * targets and device labels from the cloud go through plainCloudText before they are joined into a
 * line.
 */
#include "app/resources/business_catalog.h"

#include "app/base/probe_input.h"
#include "app/base/velmora_translator.h"

#include <exception>

using namespace Qt::StringLiterals;

// nullopt does not tell "never checked" from "the checks could not be read"; checksError does.
std::optional<BusinessResourceCheck> BusinessCatalog::checkFor(const QString &resourceId) const
{
    const auto it = latestChecks.constFind(resourceId);
    if (it == latestChecks.cend())
        return std::nullopt;
    return *it;
}

QHash<QString, BusinessResourceCheck> latestChecksById(const QList<BusinessResourceCheck> &checks)
{
    QHash<QString, BusinessResourceCheck> latest;
    for (const BusinessResourceCheck &check : checks) {
        if (check.resourceId.isEmpty())
            continue;
        const auto it = latest.find(check.resourceId);
        if (it == latest.end()) {
            latest.insert(check.resourceId, check);
            continue;
        }
        const QDateTime kept = it->checkedAtTime();
        const QDateTime candidate = check.checkedAtTime();
        // A check without a readable time never replaces one already kept, and the strict > keeps
        // the first of equals: of 09:30, 09:31 and another 09:31, the second entry stays.
        if (candidate.isValid() && (!kept.isValid() || candidate > kept))
            *it = check;
    }
    return latest;
}

namespace {

// Fills the caller's catalog by reference, so it must outlive the await; both callers keep it in
// their own coroutine frame. On failure latestChecks is left as it was: empty on a first fetch,
// the earlier checks on a refresh.
QCoro::Task<> readChecks(Api api, QString membership, BusinessCatalog &catalog)
{
    std::exception_ptr error;
    try {
        auto reading = api.businessResourceChecks(membership);
        const QList<BusinessResourceCheck> checks = co_await std::move(reading);
        catalog.latestChecks = latestChecksById(checks);
        catalog.checksError.reset();
    } catch (...) {
        error = std::current_exception();
    }
    if (error)
        catalog.checksError = Api::userFacingError(error);
}

} // namespace

QCoro::Task<BusinessCatalog> fetchBusinessCatalog(Api api, QString membership)
{
    BusinessCatalog catalog;
    auto listing = api.businessResources(membership);
    // A throw here leaves before the checks are requested.
    catalog.resources = co_await std::move(listing);
    auto checking = readChecks(api, membership, catalog);
    co_await std::move(checking);
    co_return catalog;
}

// Works on its own copy, so the caller's catalog stays unchanged until it takes the result.
QCoro::Task<BusinessCatalog> refreshBusinessChecks(Api api, QString membership, BusinessCatalog catalog)
{
    auto checking = readChecks(api, membership, catalog);
    co_await std::move(checking);
    BusinessCatalog result = catalog;
    co_return result;
}

QString plainCloudText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const auto category = c.category();
        const bool control = category == QChar::Other_Control || category == QChar::Other_Format ||
                             c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
        // One space per replaced character, so words that a line break kept apart do not run
        // together.
        out += control ? QChar(u' ') : c;
    }
    return out;
}

QString businessResourceSubtitle(const BusinessResource &resource)
{
    QString line = plainCloudText(resource.displayTarget());
    const QString site = plainCloudText(resource.siteName).trimmed();
    // A blank site adds nothing, which avoids a dangling separator.
    if (!site.isEmpty())
        line += u" · "_s + site;
    return line;
}

QString businessCheckStatusLabel(const QString &status)
{
    static const QHash<QString, const char *> labels{
        {u"success"_s, QT_TRANSLATE_NOOP("Velmora", "检查通过")},
        {u"unauthorized"_s, QT_TRANSLATE_NOOP("Velmora", "服务有响应，需要业务登录")},
        {u"forbidden"_s, QT_TRANSLATE_NOOP("Velmora", "业务拒绝访问")},
        {u"timeout"_s, QT_TRANSLATE_NOOP("Velmora", "检查超时")},
        {u"refused"_s, QT_TRANSLATE_NOOP("Velmora", "服务端口拒绝连接")},
        {u"not_found"_s, QT_TRANSLATE_NOOP("Velmora", "业务地址不存在")},
        {u"server_error"_s, QT_TRANSLATE_NOOP("Velmora", "业务应用异常")},
    };
    const auto it = labels.constFind(status);
    // The table holds source texts and the translation happens on each call. A status not in the
    // table, compared with case, reads as an unfinished check.
    return velmoraTr(QString::fromUtf8(it == labels.cend() ? QT_TRANSLATE_NOOP("Velmora", "未完成检查") : *it));
}

QString businessCheckTime(const BusinessResourceCheck &check)
{
    const QDateTime at = check.checkedAtTime();
    if (at.isValid())
        return at.toLocalTime().toString(u"yyyy-MM-dd HH:mm"_s);
    // Sixteen characters reach the minutes of a text shaped like "2026-01-02 09:30"; no conversion
    // to local time happens here.
    return plainCloudText(check.checkedAt.left(16));
}

QString businessCheckText(const BusinessCatalog &catalog, const QString &resourceId)
{
    const std::optional<BusinessResourceCheck> check = catalog.checkFor(resourceId);
    // A kept check is shown even when checksError is set, so after a failed refresh the earlier
    // result remains visible.
    if (!check) {
        if (catalog.checksError)
            return Velmora::tr("业务检查记录读取失败，当前可达性未知");
        return Velmora::tr("目录已授权 · 尚未从这台电脑检查可达性");
    }
    QStringList parts{businessCheckStatusLabel(check->status)};
    const QString device = plainCloudText(check->deviceLabel).trimmed();
    if (!device.isEmpty())
        parts << device;
    const QString time = businessCheckTime(*check);
    if (!time.isEmpty())
        parts << time;
    QString text = parts.join(u" · "_s);
    // A status of 0 or below adds no HTTP part. The code is filled in after translation, because
    // the translation is looked up by the text with its placeholder.
    if (check->httpStatus >= 1)
        text += velmoraTr(QStringLiteral(QT_TRANSLATE_NOOP("Velmora", " · HTTP {code}")))
                    .replace(u"{code}"_s, QString::number(check->httpStatus));
    return text;
}

QString businessResourceAddress(const BusinessResource &resource)
{
    if (resource.isWeb()) {
        const QString url = resource.webUrl();
        if (!url.isEmpty())
            return url;
    }
    // Also reached by a web resource whose webUrl is empty. The colon test tells an IPv6 host from
    // a name: a bare ::1 with port 22 becomes [::1]:22, so the port stays distinct from the
    // address.
    const QString bare = normalizeHost(plainCloudText(resource.host).trimmed());
    const QString host = bare.contains(u':') ? u'[' + bare + u']' : bare;
    return host + u':' + QString::number(resource.port);
}
