// The check for a newer Windows build on the product's download site.

#include "app/api/api.h"
#include "app/api/api_internal.h"
#include "app/base/signal_wait.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace {

// Splits at "." and "+" alike and turns a part that is not a whole number into 0, so "1.4.2+7"
// gives 1, 4, 2, 7 while "1.4.2-beta" gives 1, 4, 0. An empty text gives a single 0.
QList<qint64> versionParts(const QString &version)
{
    static const QRegularExpression separators(u"[+.]"_s);
    QList<qint64> parts;
    const QStringList texts = version.trimmed().split(separators);
    for (const QString &text : texts) {
        bool ok = false;
        const qint64 n = text.trimmed().toLongLong(&ok);
        parts.append(ok ? n : 0);
    }
    return parts;
}

} // namespace

// The first differing part decides, compared as numbers: "1.10" is newer than "1.9.5" because 10 >
// 9. Equal versions are not newer.
bool Api::isNewerVersion(const QString &candidate, const QString &current)
{
    const QList<qint64> a = versionParts(candidate);
    const QList<qint64> b = versionParts(current);
    const qsizetype n = std::max(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        // The shorter version is padded with zeros, so "1.2" and "1.2.0" compare equal.
        const qint64 x = i < a.size() ? a.at(i) : 0;
        const qint64 y = i < b.size() ? b.at(i) : 0;
        if (x != y)
            return x > y;
    }
    return false;
}

// checkUpdate applies this both to the manifest's address and to the download address found inside
// it. An empty domain refuses everything.
bool Api::isAllowedUpdateUrl(const QString &text, const QString &domain)
{
    const QString trimmed = text.trimmed();
    const QString expected = domain.trimmed().toLower();
    if (trimmed.isEmpty() || expected.isEmpty())
        return false;
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return false;
    if (url.scheme().toLower() != u"https"_s)
        return false;
    if (!url.userInfo().isEmpty() || !url.userName().isEmpty() || !url.password().isEmpty())
        return false;
    const QString host = url.host().toLower();
    if (host.isEmpty())
        return false;
    // The added dot keeps the match on a label boundary: for "example.com", "dl.example.com"
    // passes and "notexample.com" does not.
    return host == expected || host.endsWith(u'.' + expected);
}

// Exactly 64 hex digits in either case, the text form of a 32-byte digest; surrounding spaces are
// ignored.
bool Api::isValidUpdateSha256(const QString &text)
{
    static const QRegularExpression hex64(u"^[0-9A-Fa-f]{64}$"_s);
    return hex64.match(text.trimmed()).hasMatch();
}

void RequestAbort::abort()
{
    // Set before the reply is aborted, because abort() can emit finished at once and resume
    // checkUpdate, which must already see the flag. Emptying m_reply first makes a repeated call
    // harmless to the reply.
    m_aborted = true;
    if (QNetworkReply *reply = std::exchange(m_reply, nullptr))
        reply->abort();
}

// Every failure, like having nothing newer, ends in nullopt; only the debug log tells some of them
// apart. The parameters are taken by value so that they live in the coroutine across the wait.
QCoro::Task<std::optional<UpdateOffer>> Api::checkUpdate(QString current, std::shared_ptr<RequestAbort> abort) const
{
    // Nothing of this client is touched after the request: callers start the check and go on.
    const QString domain = _settings.productDomain;
    const QString manifest = _settings.webUrl + u"/downloads/version.json"_s;
    if (!isAllowedUpdateUrl(manifest, domain) || (abort && abort->aborted()))
        co_return std::nullopt;

    // A client of its own, gone when this returns, whichever way; after an abort it goes at the
    // next turn of the event loop, away from the reply's own stack.
    const auto release = [abort](QNetworkAccessManager *m) {
        if (abort && abort->aborted())
            m->deleteLater();
        else
            delete m;
    };
    std::unique_ptr<QNetworkAccessManager, decltype(release)> nam(new QNetworkAccessManager, release);
    // A redirect is not followed: its 3xx status fails the test for 200 below, so the manifest
    // comes only from the address checked above.
    nam->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    nam->setProxyFactory(new CloudProxyFactory(_network->proxy));
    QNetworkRequest request{QUrl(manifest.trimmed())};
    request.setSslConfiguration(_network->tls);
    // The manager owns the reply, which may be destroyed during the wait; the QPointer then reads
    // as null.
    QPointer<QNetworkReply> reply = nam->get(request);
    api_detail::capReplySize(reply.data(), kMaxReplyBytes);
    if (abort)
        abort->m_reply = reply.data();

    auto finishing = waitForReply(reply.data(), kUpdateTimeout);
    const WaitEnd end = co_await std::move(finishing);
    // From here on an abort only sets the flag and can no longer reach a reply that is about to go
    // with its manager.
    if (abort)
        abort->m_reply = nullptr;
    // Must precede any use of the reply, which may be null here.
    if (!reply || end == WaitEnd::senderGone || (abort && abort->aborted()))
        co_return std::nullopt;
    if (end == WaitEnd::timedOut) {
        reply->abort();
        qCDebug(lcApi) << "update check timed out";
        co_return std::nullopt;
    }
    // Without an HTTP response the attribute is empty and reads as 0, so network errors also end
    // at the test for 200.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (api_detail::replyOversized(reply.data())) {
        qCDebug(lcApi) << "update check: manifest larger than" << kMaxReplyBytes << "bytes";
        co_return std::nullopt;
    }
    if (status != 200) {
        qCDebug(lcApi) << "update check: status" << status << reply->errorString();
        co_return std::nullopt;
    }
    const QByteArray body = reply->readAll();

    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        co_return std::nullopt;
    // A missing or mistyped "latest" becomes an empty object, so the one test below covers both
    // levels.
    const QJsonValue windows = doc.object().value(u"latest"_s).toObject().value(u"windows"_s);
    if (!windows.isObject())
        co_return std::nullopt;
    const QJsonObject entry = windows.toObject();
    const QJsonValue versionValue = entry.value(u"version"_s);
    const QJsonValue urlValue = entry.value(u"url"_s);
    if (!versionValue.isString() || !urlValue.isString())
        co_return std::nullopt;
    const QString version = versionValue.toString().trimmed();
    const QString url = urlValue.toString().trimmed();
    if (version.isEmpty())
        co_return std::nullopt;
    if (!isAllowedUpdateUrl(url, domain) || !isNewerVersion(version, current))
        co_return std::nullopt;

    UpdateOffer offer{version, url, {}};
    const QJsonValue shaValue = entry.value(u"sha256"_s);
    // An absent, null or blank digest still gives an offer, with sha256 left empty; one of another
    // type or a malformed one drops the whole offer.
    if (!shaValue.isUndefined() && !shaValue.isNull()) {
        if (!shaValue.isString())
            co_return std::nullopt;
        const QString sha = shaValue.toString().trimmed();
        if (!sha.isEmpty()) {
            if (!isValidUpdateSha256(sha))
                co_return std::nullopt;
            offer.sha256 = sha.toLower();
        }
    }
    qCDebug(lcApi) << "update offered:" << version;
    co_return offer;
}
