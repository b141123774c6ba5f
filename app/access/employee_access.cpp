/*
 * Gets the employee's WireGuard configuration by sending the public half of the account's key pair
 * to the cloud and building the text locally with the private half. fetch fills what is shown and
 * waits while access nodes are prepared; prepareConnect asks once and returns the text to connect
 * with. A good answer goes through keep, which updates cache, notices and members together. When
 * the cloud cannot answer both fall back to an earlier text, but a revocation deletes that text
 * before it is enforced.
 */
#include "app/access/employee_access.h"

#include "app/api/api.h"
#include "app/api/api_exception.h"
#include "app/base/clock.h"
#include "app/base/secure_store.h"
#include "app/session/identity_steps.h"
#include "app/session/session.h"
#include "app/tunnel/client_wg_config.h"
#include "app/tunnel/tunnel_keys.h"
#include "app/tunnel/tunnel_service.h"

#include <QJsonObject>
#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcEmployeeAccess, "velmora.access.employee")

namespace {

// The configuration text made from an answer, or IncompleteConfig.
ClientWgConfig completeConfig(const QJsonObject &reply)
{
    ClientWgConfig cfg = ClientWgConfig::fromJson(reply);
    // All three parts are required before a text is built, so a partial answer cannot replace a
    // working cached configuration.
    if (cfg.endpoint.isEmpty() || cfg.peerPublicKey.isEmpty() || cfg.address.isEmpty())
        throw IncompleteConfig();
    return cfg;
}

} // namespace

EmployeeAccess::EmployeeAccess(Session &state, TunnelService &tunnel, SecureStore &store, TunnelKeys &keys,
                               Clock &clock, QObject *parent)
    : AccessModel(state, tunnel, store, clock, parent), m_keys(keys)
{
}

EmployeeAccess::~EmployeeAccess() = default;

QString EmployeeAccess::incompleteMessage()
{
    // Takes the text from the exception itself, so this message and the one a failed connect shows
    // cannot drift apart.
    return QString::fromUtf8(IncompleteConfig().what());
}

QString EmployeeAccess::connectionName() const
{
    if (!m_state.displayName().isEmpty())
        return m_state.displayName();
    if (!m_state.account().isEmpty())
        return m_state.account();
    return tr("我的接入");
}

std::optional<QString> EmployeeAccess::cachedConf() const
{
    return readText(kConfPrefix, "cached configuration");
}

QList<RestrictedDst> EmployeeAccess::cachedRestricted() const
{
    const std::optional<QString> text = readText(kRestrictedPrefix, "cached restrictions");
    return text ? RestrictedDst::listFrom(QJsonValue(*text)) : QList<RestrictedDst>{};
}

void EmployeeAccess::writeCache(const QString &text, const QList<RestrictedDst> &restricted)
{
    // One rewrite of the store for both, and none when the cloud gave what is cached already (the
    // usual connect): each rewrite waits for the disk.
    const QString confKey = key(kConfPrefix);
    const QString restrictedKey = key(kRestrictedPrefix);
    const QString encoded = RestrictedDst::encode(restricted);
    try {
        // Each value is compared and written separately inside one transaction, so a change in the
        // restrictions alone leaves the configuration entry untouched.
        m_store.transact([&](SecureStore::Transaction &t) {
            if (t.read(confKey) != text)
                t.write(confKey, text);
            if (t.read(restrictedKey) != encoded)
                t.write(restrictedKey, encoded);
        });
    } catch (const StoreError &e) {
        qCWarning(lcEmployeeAccess) << "configuration cache not written:" << e.what();
    }
}

void EmployeeAccess::keep(const QString &text, const QList<RestrictedDst> &restricted)
{
    // writeCache logs a store failure instead of throwing, so the fresh configuration is shown and
    // used even when it could not be cached. The callers emit changed() themselves.
    writeCache(text, restricted);
    m_state.notices().clearAccessRevoked();
    // The cloud took this computer's key again: the access is back here.
    m_state.clearAccessMoved();
    m_conf = text;
    m_restricted = restricted;
}

void EmployeeAccess::dropForRevocation()
{
    // The cache goes as well as the members, otherwise the next fetch or prepareConnect would find
    // it as a fallback.
    clearCache();
    m_conf.reset();
    m_restricted.clear();
}

void EmployeeAccess::clearCache()
{
    for (const char *prefix : {kConfPrefix, kRestrictedPrefix}) {
        try {
            m_store.remove(key(prefix));
        } catch (const StoreError &e) {
            qCWarning(lcEmployeeAccess) << "configuration cache not removed:" << e.what();
        }
    }
}

QCoro::Task<> EmployeeAccess::fetch()
{
    QPointer<EmployeeAccess> self(this);
    m_loading = true;
    m_error.reset();
    Q_EMIT changed();

    // What is shown already comes first and the cache is read only when nothing is. Text and
    // restrictions are taken from the same source so that they belong together.
    std::optional<QString> fallback = m_conf;
    QList<RestrictedDst> fallbackRestricted = m_restricted;
    if (!fallback) {
        fallback = cachedConf();
        fallbackRestricted = cachedRestricted();
    }

    Api &api = m_state.api();
    TunnelKeys &keys = m_keys;
    const QString context = m_state.contextKey();
    QString text;
    QList<RestrictedDst> restricted;
    std::exception_ptr failure;
    try {
        const TunnelKeyPair pair = co_await keys.forAccount(context);
        // The key pair is awaited, and the lines below use members, so the model has to be checked
        // inside the try as well as after it.
        if (!self)
            co_return;
        m_cancelled = false;
        const QString pub = pair.pub;
        // Made apart from the co_await: g++ 12 destroys temporaries of a full expression that
        // holds a co_await twice.
        auto waiting = waitForAccessNodes([&api, pub] { return api.clientWGConfig(pub); });
        const QJsonObject reply = co_await std::move(waiting);
        const ClientWgConfig cfg = completeConfig(reply);
        text = cfg.toConf(pair.priv);
        restricted = cfg.restricted;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;

    if (!failure) {
        keep(text, restricted);
    } else {
        const AccessFailure f = classify(failure);
        // Tested before the other API errors: a revocation is one of them, and its 5xx or error
        // handling must not bring back a configuration that was just withdrawn.
        if (f.revocation) {
            dropForRevocation();
            m_error.reset();
            Q_EMIT changed();
            auto enforcing = enforceRevocation(m_state, *f.revocation, m_tunnel);
            co_await std::move(enforcing);
            if (!self)
                co_return;
        } else if (f.isApi) {
            // With a cached text, 503 shows the cache and 404 sets the error, because the cloud
            // did decide about this request. Without one, 503 sets the error too.
            if (f.code >= 500 && fallback) {
                m_conf = fallback;
                m_restricted = fallbackRestricted;
            } else {
                m_error = tr(f.message.toUtf8().constData());
            }
        } else if (fallback) {
            m_conf = fallback;
            m_restricted = fallbackRestricted;
        } else {
            m_error = tr(f.message.toUtf8().constData());
        }
    }
    m_loading = false;
    Q_EMIT changed();
}

QCoro::Task<std::optional<QString>> EmployeeAccess::prepareConnect()
{
    QPointer<EmployeeAccess> self(this);
    // The opposite order from fetch: the cache is asked first, and the shown text serves only when
    // the store gives none.
    std::optional<QString> fallback = cachedConf();
    if (!fallback)
        fallback = m_conf;

    // References and the context are taken before the first co_await, so the try block touches no
    // member and needs no check of self.
    Api &api = m_state.api();
    TunnelKeys &keys = m_keys;
    const QString context = m_state.contextKey();
    QString text;
    QList<RestrictedDst> restricted;
    std::exception_ptr failure;
    try {
        const TunnelKeyPair pair = co_await keys.forAccount(context);
        // Asked directly, without waitForAccessNodes, so a connect does not start a preparation
        // wait or change the progress shown.
        auto asking = api.clientWGConfig(pair.pub);
        const QJsonObject reply = co_await std::move(asking);
        const ClientWgConfig cfg = completeConfig(reply);
        text = cfg.toConf(pair.priv);
        restricted = cfg.restricted;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return std::nullopt;

    if (!failure) {
        keep(text, restricted);
        m_error.reset();
        Q_EMIT changed();
        co_return text;
    }

    const AccessFailure f = classify(failure);
    // Must come before the fallback test: an incomplete answer is no API error and would pass it,
    // and the person would connect with the cache without learning that the administrator has to
    // act.
    if (f.incomplete) {
        Q_EMIT noticeRequested(tr("无法建立连接：") + tr(f.message.toUtf8().constData()));
        co_return std::nullopt;
    }
    if (f.revocation) {
        dropForRevocation();
        Q_EMIT changed();
        auto enforcing = enforceRevocation(m_state, *f.revocation, m_tunnel);
        co_await std::move(enforcing);
        co_return std::nullopt;
    }
    // A failure outside the API, or a 502, returns the cached text. A 403 without a revocation
    // gets the notice even when a cache exists, as does a 502 with none.
    if ((!f.isApi || f.code >= 500) && fallback)
        co_return fallback;
    Q_EMIT noticeRequested(tr("无法建立连接：") + tr(f.message.toUtf8().constData()));
    co_return std::nullopt;
}
