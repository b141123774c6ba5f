/*
 * Sends the cloud requests and turns their replies into JSON objects or typed errors. _get and
 * _post go through _send, where _sendRaw does the network work and _decode judges status and
 * envelope. Copies made for another token or an owner share one network client with the instance
 * they came from, and disposing of a copy leaves that client open. Failures travel as ApiException
 * when the service answered and as NetworkError when no usable answer came; userFacingError and
 * failureOf turn them into text and kind for the callers.
 */
#include "app/api/api.h"

#include "app/api/api_internal.h"
#include "app/api/api_outcome.h"
#include "app/base/signal_wait.h"
#include "app/base/store_error.h"
#include "app/base/velmora_localizations.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStringDecoder>

Q_LOGGING_CATEGORY(lcApi, "velmora.api")

using namespace Qt::Literals::StringLiterals;

// ---- Errors ----

ApiException::ApiException(int code, QString message, bool mfaRequired, std::optional<QJsonObject> data)
    : code(code), message(std::move(message)), mfaRequired(mfaRequired), data(std::move(data)),
      _what(this->message.toUtf8())
{
}

// The pointer refers to bytes held by the exception, so it is valid as long as the exception
// lives.
const char *ApiException::what() const noexcept
{
    return _what.constData();
}

// what() is a fixed sentence fit for showing, while detail keeps the technical cause. Of the
// flags, failureOf lets cancelled win over timedOut, and timedOut over tls.
NetworkError::NetworkError(QString detail, bool timedOut, bool tls, bool cancelled)
    : std::runtime_error("网络异常，请稍后重试"), timedOut(timedOut), tls(tls), cancelled(cancelled),
      detail(std::move(detail))
{
}

// ---- The shared HTTP client ----

namespace {

// The service writes its messages in the language the person reads the client in.
QByteArray languageTag(const Settings &settings)
{
    switch (VelmoraLocalizations::forSettings(settings).language()) {
    case VelmoraLocalizations::Language::Chinese:
        return "zh-CN";
    case VelmoraLocalizations::Language::Korean:
        return "ko";
    case VelmoraLocalizations::Language::English:
        break;
    }
    return "en";
}

} // namespace

Api::Api(const Settings &settings)
    : _settings(settings), _baseUrl(settings.cloudBaseUrl), _acceptLanguage(languageTag(settings)),
      _network(std::make_shared<Network>(settings.tlsConfiguration(), settings.proxy)), _owns(true)
{
    // The address builders append paths that begin with a slash, so trailing slashes would double
    // up.
    while (_baseUrl.endsWith(u'/'))
        _baseUrl.chop(1);
}

// The copy shares the parent's network client and does not own it. It also takes over the owner
// scope, so requests of a copy made from a scoped instance end with the same owner.
Api::Api(const Api &parent, std::optional<QString> token)
    : _settings(parent._settings), _baseUrl(parent._baseUrl), _token(std::move(token)), _deviceId(parent._deviceId),
      _deviceName(parent._deviceName), _acceptLanguage(parent._acceptLanguage), _network(parent._network), _owns(false),
      _scope(parent._scope), _scoped(parent._scoped)
{
}

Api Api::forkedWithToken(const QString &token) const
{
    return Api(*this, token);
}

Api Api::scopedTo(QObject *owner) const
{
    Api scoped(*this, _token);
    scoped._scope = owner;
    // _scope reads as null both when no owner was given and when the owner is gone. This flag
    // tells the two apart, and _sendRaw refuses to send in the second case.
    scoped._scoped = true;
    return scoped;
}

void Api::dispose()
{
    // Closing reaches the copies as well, since they use the same client; a call on a copy does
    // nothing.
    if (_owns && _network)
        _network->close();
}

// ---- Failure texts ----

QString Api::userFacingError(const std::exception &error)
{
    // The specific types are tested first. NetworkError is itself a runtime_error, so testing that
    // first would lose its shown text, such as a proxy message.
    if (const auto *api = dynamic_cast<const ApiException *>(&error))
        return api->message;
    if (const auto *network = dynamic_cast<const NetworkError *>(&error))
        return network->shown.isEmpty() ? kNetworkErrorText : network->shown;
    // Other standard exceptions, such as the invalid_argument thrown by pathSegment, get the
    // general network text here, whereas failureOf keeps their own wording.
    if (const auto *runtime = dynamic_cast<const std::runtime_error *>(&error)) {
        const QString text = QString::fromUtf8(runtime->what());
        if (!text.trimmed().isEmpty())
            return text;
    }
    return kNetworkErrorText;
}

QString Api::userFacingError(const std::exception_ptr &error)
{
    // A null pointer must not reach rethrow_exception, which has no defined behaviour for it.
    if (!error)
        return kNetworkErrorText;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return userFacingError(e);
    } catch (...) {
    }
    return kNetworkErrorText;
}

// ---- Addresses ----

QUrl Api::_v1(const QString &path) const
{
    return QUrl(_baseUrl + u"/api/v1"_s + path);
}

QUrl Api::_c(const QString &path) const
{
    return QUrl(_baseUrl + u"/api/v1/console"_s + path);
}

// Kind "admin" with step "verify" gives /api/v1/console/login/verify; for other kinds it is
// /api/v1/auth/verify.
QUrl Api::_stepUri(const QString &kind, const QString &step) const
{
    return kind == u"admin"_s ? _c(u"/login/"_s + step) : _v1(u"/auth/"_s + step);
}

QUrl Api::_mePhoneUri(bool employee, const QString &action) const
{
    return employee ? _v1(u"/users/me/phone/"_s + action) : _c(u"/me/phone/"_s + action);
}

namespace api_detail {

QString pathSegment(const QString &value)
{
    // "." and ".." would move the request to another path, and URL normalisation undoes any
    // escaping of them; no record of the service has such an id.
    if (value == u"."_s || value == u".."_s)
        throw std::invalid_argument("an id cannot be \".\" or \"..\"");
    // A slash is encoded too, so "a/b" becomes "a%2Fb" and stays one path segment.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QUrl withQuery(QUrl uri, const QList<std::pair<QString, QString>> &items)
{
    if (items.isEmpty())
        return uri;
    QStringList parts;
    for (const auto &[key, value] : items) {
        // Every reserved character is encoded, "+" included: public keys are base64 and a
        // literal "+" reads as a space on the server.
        parts << QString::fromLatin1(QUrl::toPercentEncoding(key)) + u'=' +
                     QString::fromLatin1(QUrl::toPercentEncoding(value));
    }
    // The parts are fully encoded by now, so the query is set strictly and needs no correction by
    // QUrl.
    uri.setQuery(parts.join(u'&'), QUrl::StrictMode);
    return uri;
}

// Writes the members in the order in which body yields them, where a QJsonObject would sort the
// keys. An empty body gives "{}".
QByteArray encodeBody(const ApiBody &body)
{
    QByteArray out = "{";
    bool first = true;
    for (const auto &[key, value] : body) {
        if (!first)
            out += ',';
        first = false;
        out += jsonValueText(QJsonValue(key));
        out += ':';
        out += jsonValueText(value);
    }
    out += '}';
    return out;
}

QByteArray jsonValueText(const QJsonValue &value)
{
    // QJsonDocument writes only arrays and objects; a one-element array gives the value's text.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // The text "a" is wrapped as ["a"]; cutting the first and last byte leaves it quoted and
    // escaped.
    return wrapped.mid(1, wrapped.size() - 2);
}

namespace {
constexpr char kOversizedProperty[] = "velmoraOversized";
}

// Limits a reply to maxBytes by aborting it and marking it, and replyOversized reads the mark
// later. It has to be attached before the reply is waited for, because it works through the
// reply's signals.
void capReplySize(QNetworkReply *reply, qint64 maxBytes)
{
    const auto cut = [reply] {
        if (reply->property(kOversizedProperty).toBool())
            return;
        // The mark is set before abort(), which emits finished() itself: code woken by that signal
        // already finds it, and a second signal does not abort again.
        reply->setProperty(kOversizedProperty, true);
        reply->abort();
    };
    // A declared length above the limit ends the transfer as soon as the headers arrive, before
    // the body is loaded.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, maxBytes, cut] {
        const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
        if (declared.isValid() && declared.toLongLong() > maxBytes)
            cut();
    });
    // Catches replies that declare no length or the wrong one. Exactly maxBytes still passes.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [maxBytes, cut](qint64 received, qint64) {
        if (received > maxBytes)
            cut();
    });
}

bool replyOversized(const QNetworkReply *reply)
{
    return reply->property(kOversizedProperty).toBool();
}

// Chooses the text for a failure on the way through an HTTP proxy, from the most specific cause to
// the least. A refused account comes before an unreachable proxy, and an empty result means the
// failure is not put down to the proxy.
QString proxyFailureText(QNetworkReply::NetworkError error, const QString &detail, bool accountRefused,
                         const QNetworkProxy &httpProxy)
{
    const QString proxy = CloudProxyFactory::nameOf(httpProxy);
    if (accountRefused || error == QNetworkReply::ProxyAuthenticationRequiredError)
        return kProxyAuthText.arg(proxy);
    // Some proxies (tinyproxy) answer a wrong account with 401 rather than 407, which Qt reports as
    // a protocol error: with an account given, that is the account refused.
    if (!httpProxy.user().isEmpty() && detail == QLatin1String("Error communicating with HTTP proxy"))
        return kProxyAuthText.arg(proxy);
    // The cause may show in the error code or just in Qt's message, so both are compared. The
    // message test depends on Qt's exact English wording.
    const bool unreachable = error == QNetworkReply::ProxyConnectionRefusedError ||
                             error == QNetworkReply::ProxyNotFoundError || error == QNetworkReply::ProxyTimeoutError ||
                             detail == QLatin1String("Proxy connection refused") ||
                             detail == QLatin1String("Proxy server not found") ||
                             detail == QLatin1String("Proxy server connection timed out");
    if (unreachable)
        return kProxyUnreachableText.arg(proxy);
    // An unknown network error counts as a refusal by the proxy, since this function is called for
    // requests that go through one.
    switch (error) {
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::UnknownProxyError:
    case QNetworkReply::UnknownNetworkError:
        return kProxyRefusedText.arg(proxy);
    default:
        // With no text here, NetworkError::shown stays empty and the general network text is
        // displayed instead.
        return {};
    }
}

} // namespace api_detail

using namespace api_detail;

// ---- Request and decoding ----

QList<std::pair<QByteArray, QByteArray>> Api::_headers() const
{
    QList<std::pair<QByteArray, QByteArray>> headers;
    headers.append(std::pair<QByteArray, QByteArray>("Content-Type", "application/json"));
    headers.append(std::pair<QByteArray, QByteArray>("Accept-Language", _acceptLanguage));
    // Rejects control characters, because a line break inside a value would end the header early.
    // A rejected value is left out with a warning and the request still goes out without that
    // header.
    const auto safe = [](const QString &value) {
        for (QChar ch : value) {
            if (ch.unicode() < 0x20 || ch.unicode() == 0x7f)
                return false;
        }
        return true;
    };
    if (!_deviceId.isEmpty()) {
        if (safe(_deviceId))
            headers.append(std::pair<QByteArray, QByteArray>("X-Device-Id", _deviceId.toUtf8()));
        else
            qCWarning(lcApi) << "device id holds control characters; not sent";
    }
    if (_token && !_token->isEmpty()) {
        if (safe(*_token))
            headers.append(std::pair<QByteArray, QByteArray>("Authorization", "Bearer " + _token->toUtf8()));
        else
            qCWarning(lcApi) << "token holds control characters; not sent";
    }
    return headers;
}

QJsonObject Api::_unwrap(const QJsonObject &reply)
{
    const QJsonValue data = reply.value(u"data"_s);
    return data.isObject() ? data.toObject() : reply;
}

// Keeps the first non-empty token found: "token", then "access_token", then "token" inside "data".
// If there is none, the present token stays, so a reply without one does not sign the person out.
void Api::_takeToken(const QJsonObject &reply)
{
    for (const QString &key : {u"token"_s, u"access_token"_s}) {
        const QString value = reply.value(key).toString();
        if (!value.isEmpty()) {
            _token = value;
            return;
        }
    }
    const QString nested = reply.value(u"data"_s).toObject().value(u"token"_s).toString();
    if (!nested.isEmpty())
        _token = nested;
}

namespace {

QString charsetOf(const QByteArray &contentType)
{
    const QList<QByteArray> params = contentType.split(';');
    // Starts at 1 to skip the media type. From application/json; charset="UTF-8" the result is
    // utf-8, with quotes removed and in lower case; without a charset it is empty.
    for (qsizetype i = 1; i < params.size(); ++i) {
        const QByteArray param = params.at(i).trimmed();
        const qsizetype eq = param.indexOf('=');
        if (eq < 0 || param.left(eq).trimmed().toLower() != "charset")
            continue;
        QByteArray value = param.mid(eq + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return QString::fromLatin1(value).trimmed().toLower();
    }
    return {};
}

QString decodeText(const QByteArray &contentType, const QByteArray &body)
{
    const QString charset = charsetOf(contentType);
    // A charset not listed below is decoded with the system's encoding.
    QStringConverter::Encoding encoding = QStringConverter::System;
    // JSON is UTF-8 unless the reply says otherwise.
    if (charset.isEmpty() || charset == u"utf-8"_s || charset == u"utf8"_s)
        encoding = QStringConverter::Utf8;
    else if (charset == u"iso-8859-1"_s || charset == u"latin1"_s || charset == u"latin-1"_s ||
             charset == u"iso_8859-1"_s || charset == u"l1"_s)
        encoding = QStringConverter::Latin1;
    else if (charset == u"us-ascii"_s || charset == u"ascii"_s)
        encoding = QStringConverter::Latin1; // a superset of ASCII that never fails
    QStringDecoder decoder(encoding);
    return decoder.decode(body);
}

// The envelope's code counts only as a JSON number; "200" in quotes is no outcome code.
std::optional<int> envelopeCode(const QJsonValue &value)
{
    return value.isDouble() ? json::optInt(value) : std::nullopt;
}

} // namespace

// Returns the whole envelope on success and throws ApiException otherwise. Success needs both a
// 2xx status and an envelope code that is absent, null or 200.
QJsonObject Api::_decode(int status, const QByteArray &contentType, const QByteArray &body)
{
    const QString text = decodeText(contentType, body);
    QJsonObject object;
    bool parsed = false;
    // Only a body with nothing in it is the empty object; white space alone is no JSON.
    const bool empty = text.isEmpty();
    if (!empty) {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
        if (error.error == QJsonParseError::NoError && doc.isObject()) {
            object = doc.object();
            parsed = true;
        }
    }
    const bool success = status >= 200 && status < 300;
    // Just a success status insists on valid JSON. A failure with an HTML page goes on with an
    // empty object and ends up as a message like "HTTP 502".
    if (success && !empty && !parsed)
        throw ApiException(status, kInvalidReplyText);

    const QJsonValue code = object.value(u"code"_s);
    const std::optional<int> codeNumber = envelopeCode(code);
    // Envelopes that carry no outcome write "code": null.
    if (success && (code.isUndefined() || code.isNull() || codeNumber == 200))
        return object;

    QString message = json::text(object.value(u"error"_s));
    if (message.isEmpty())
        message = json::text(object.value(u"message"_s));
    if (message.isEmpty())
        message = u"HTTP "_s + QString::number(status);
    // A 200 reply with code 4001 throws 4001, while a 503 stays 503 whatever code its body holds.
    // PrepProgress depends on that 503.
    const int errorCode = success && codeNumber ? *codeNumber : status;
    const bool mfa = json::isTrue(object.value(u"mfa_required"_s));
    const QJsonValue data = object.value(u"data"_s);
    // The exception carries the inner "data" object when there is one, else the whole envelope, so
    // a reader finds its keys at the top level in both layouts.
    throw ApiException(errorCode, message, mfa, data.isObject() ? data.toObject() : object);
}

QList<Device> Api::decodeDeviceList(int status, const QByteArray &contentType, const QByteArray &body)
{
    // The reader takes UTF-8 only; another charset, like any reply it does not take, goes the
    // general way, which gives the same records or throws the same error.
    const QString charset = charsetOf(contentType);
    if (status >= 200 && status < 300 && (charset.isEmpty() || charset == u"utf-8"_s || charset == u"utf8"_s)) {
        if (std::optional<QList<Device>> devices = Device::listFromJsonText(body))
            return std::move(*devices);
    }
    const QJsonObject reply = _decode(status, contentType, body);
    return recordsFrom<Device>(json::objects(reply.value(u"devices"_s)));
}

QCoro::Task<QJsonObject> Api::_send(QByteArray method, QUrl uri, QByteArray body,
                                    std::chrono::milliseconds timeout) const
{
    auto sending = _sendRaw(std::move(method), std::move(uri), std::move(body), timeout);
    const RawReply reply = co_await std::move(sending);
    co_return _decode(reply.status, reply.contentType, reply.body);
}

// Sends one request and returns status, content type and body without judging them, so a 404 is a
// normal result here. It throws NetworkError when no HTTP status arrived, on a timeout or when the
// reply is gone, and ApiException when the reply was too large.
QCoro::Task<Api::RawReply> Api::_sendRaw(QByteArray method, QUrl uri, QByteArray body,
                                         std::chrono::milliseconds timeout) const
{
    QNetworkRequest request(uri);
    request.setSslConfiguration(_network->tls);
    // Redirects are not followed: a 302 comes back as it is, and _decode then throws it as an
    // error with that status.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const auto &[name, value] : _headers())
        request.setRawHeader(name, value);

    // With the owner already gone nothing is sent, and the error is flagged as cancelled so that
    // callers can tell it from a network fault.
    if (_scoped && !_scope)
        throw NetworkError(u"owner gone before the request"_s, false, false, true);
    QNetworkAccessManager *nam = _network->manager();
    // Remembered before sending, so that a change after the wait shows that the proxy turned the
    // account down in the meantime.
    const int proxyAccountRefusals = _network->proxyAccountRefusals;
    QPointer<QNetworkReply> reply = method == "GET" ? nam->get(request) : nam->sendCustomRequest(request, method, body);
    // Destroying the owner during the wait aborts the transfer. The reply is the receiver, so the
    // connection ends with it.
    if (_scope)
        QObject::connect(_scope.data(), &QObject::destroyed, reply.data(), &QNetworkReply::abort);
    api_detail::capReplySize(reply.data(), kMaxReplyBytes);
    // The query may carry a public key or a membership id; the path is enough to follow calls.
    const QString where = uri.path();

    auto finishing = waitForReply(reply.data(), timeout);
    const WaitEnd end = co_await std::move(finishing);
    // The reply may have been deleted during the wait, and the QPointer is then null. This test
    // must come before any other use of it.
    if (!reply || end == WaitEnd::senderGone)
        throw NetworkError(u"request closed"_s, false, false, true);
    if (end == WaitEnd::timedOut) {
        // The wait has ended but the transfer has not, so it is aborted here before the reply is
        // released.
        reply->abort();
        reply->deleteLater();
        qCDebug(lcApi) << method << where << "timed out after" << timeout.count() << "ms";
        throw NetworkError(u"no reply within %1 ms"_s.arg(timeout.count()), true);
    }
    // Tested before the status: a reply cut by the size limit may already have a 200, and its
    // partial body would be taken for the full one.
    if (api_detail::replyOversized(reply.data())) {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        reply->deleteLater();
        qCDebug(lcApi) << method << where << "reply larger than" << kMaxReplyBytes << "bytes: aborted";
        throw ApiException(status, kInvalidReplyText);
    }

    const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    // The HTTP status decides, not error(), because Qt also reports an error for 4xx and 5xx
    // answers, whose bodies hold the service's message. Without a status no HTTP answer was
    // received.
    if (!statusAttr.isValid() || statusAttr.toInt() <= 0) {
        const QString detail = reply->errorString();
        reply->deleteLater();
        qCDebug(lcApi) << method << where << "failed:" << error << detail;
        const bool tls = error == QNetworkReply::SslHandshakeFailedError;
        const bool timedOut = error == QNetworkReply::TimeoutError;
        const bool cancelled = error == QNetworkReply::OperationCanceledError;
        NetworkError failure(detail, timedOut, tls, cancelled);
        // A proxy text is set just when this address goes through an HTTP proxy; direct requests
        // keep the general text.
        if (const auto proxy = CloudProxyFactory::httpProxyFor(_network->proxy, uri))
            failure.shown = api_detail::proxyFailureText(
                error, detail, _network->proxyAccountRefusals != proxyAccountRefusals, *proxy);
        throw failure;
    }
    RawReply raw;
    raw.status = statusAttr.toInt();
    raw.contentType = reply->rawHeader("Content-Type");
    raw.body = reply->readAll();
    reply->deleteLater();
    qCDebug(lcApi) << method << where << "->" << raw.status;
    co_return raw;
}

QCoro::Task<QJsonObject> Api::_get(QUrl uri, std::chrono::milliseconds timeout) const
{
    co_return co_await _send("GET", std::move(uri), QByteArray(), timeout);
}

QCoro::Task<QJsonObject> Api::_post(QUrl uri, ApiBody body, std::chrono::milliseconds timeout) const
{
    co_return co_await _send("POST", std::move(uri), encodeBody(body), timeout);
}

// Sorts a caught exception into the Failure that an Outcome carries. The catch order matters, as
// the general std::exception branch would otherwise take the typed errors and lose their code,
// data and kind.
Failure failureOf(const std::exception_ptr &error)
{
    Failure failure;
    try {
        if (error)
            std::rethrow_exception(error);
        // Reached for a null pointer alone, since rethrowing leaves the block; the kind keeps its
        // default.
        failure.text = kNetworkErrorText;
    } catch (const ApiException &e) {
        failure.kind = FailureKind::service;
        failure.text = e.message;
        failure.code = e.code;
        failure.mfaRequired = e.mfaRequired;
        // Data is never absent in a Failure: an exception without any gives an empty object.
        failure.data = e.data.value_or(QJsonObject());
    } catch (const NetworkError &e) {
        // Cancellation is tested first, so an aborted request is not reported as a timeout or a
        // TLS fault even if several flags are set.
        failure.kind = e.cancelled  ? FailureKind::cancelled
                       : e.timedOut ? FailureKind::timeout
                       : e.tls      ? FailureKind::tls
                                    : FailureKind::network;
        failure.text = e.shown.isEmpty() ? kNetworkErrorText : e.shown;
    } catch (const StoreError &e) {
        failure.kind = FailureKind::store;
        // A blank store message stays blank, whereas the next branch replaces one with the network
        // text.
        failure.text = QString::fromUtf8(e.what()).trimmed();
    } catch (const std::exception &e) {
        failure.kind = FailureKind::local;
        failure.text = QString::fromUtf8(e.what()).trimmed();
        if (failure.text.isEmpty())
            failure.text = kNetworkErrorText;
    } catch (...) {
        // Covers thrown values that do not derive from std::exception and so have no message to
        // read.
        failure.kind = FailureKind::local;
        failure.text = kNetworkErrorText;
    }
    return failure;
}
