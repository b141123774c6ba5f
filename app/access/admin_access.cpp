/*
 * Obtains a WireGuard configuration for this computer from the cloud, keeps it in memory and in
 * the secure store, and hands its text to the tunnel. generate makes a new client and replaces
 * what was kept; prepareConnect and refreshEndpoint both go through fetchRefreshed and
 * applyRefreshed, which rebuild the text around the private key already held. Both refresh paths
 * compare m_generation and the context key before and after the cloud call and drop an answer that
 * comes too late. Code that resumes after a co_await checks its QPointer before it touches a
 * member again.
 */
#include "app/access/admin_access.h"

#include "app/api/api.h"
#include "app/api/api_exception.h"
#include "app/base/clock.h"
#include "app/base/secure_store.h"
#include "app/session/identity_steps.h"
#include "app/session/session.h"
#include "app/tunnel/client_wg_config.h"
#include "app/tunnel/tunnel_service.h"

#include <QJsonObject>
#include <QLoggingCategory>
#include <QPointer>

#include "shared/wg_config_text.h"

Q_LOGGING_CATEGORY(lcAdminAccess, "velmora.access")

namespace {

std::optional<QString> nonEmpty(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

AdminAccess::AdminAccess(Session &state, TunnelService &tunnel, SecureStore &store, Clock &clock, QObject *parent)
    : AccessModel(state, tunnel, store, clock, parent)
{
}

AdminAccess::~AdminAccess() = default;

QString AdminAccess::connectionName() const
{
    // The name is missing until a configuration was generated or loaded, and the tunnel still
    // needs a label then.
    return m_name && !m_name->isEmpty() ? *m_name : tr("本机");
}

std::optional<QString> AdminAccess::clientId() const
{
    return m_state.activeAdminClientId();
}

std::optional<QString> AdminAccess::serverPub() const
{
    return m_state.activeAdminServerPub();
}

QStringList AdminAccess::storeKeys() const
{
    return {key(kConfPrefix), key(kNamePrefix), key(Session::kActiveClientIdPrefix),
            key(Session::kActiveClientPubPrefix), key(kRestrictedPrefix)};
}

void AdminAccess::writeKey(const char *prefix, const QString &value)
{
    m_store.write(key(prefix), value);
}

void AdminAccess::notice(const QString &text)
{
    Q_EMIT noticeRequested(text);
}

std::optional<QString> AdminAccess::confValue(const QString &conf)
{
    const QStringList lines = conf.split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        // The prefix is 12 characters long, its space included, so "PrivateKey = abc=" yields
        // "abc=" with the trailing "=" of the key kept. A line written "PrivateKey=abc" does not
        // match. The first matching line decides, even when nothing follows the sign.
        if (line.startsWith(QLatin1String("PrivateKey =")))
            return nonEmpty(line.mid(12).trimmed());
    }
    return std::nullopt;
}

void AdminAccess::loadConf()
{
    // Each value is read on its own, so an unreadable name or restriction list does not hide a
    // readable configuration.
    m_conf = readText(kConfPrefix, "access configuration");
    m_name = readText(kNamePrefix, "access configuration");
    const std::optional<QString> restricted = readText(kRestrictedPrefix, "access configuration");
    m_restricted = restricted ? RestrictedDst::listFrom(QJsonValue(*restricted)) : QList<RestrictedDst>{};
    // Drops only this model's own mark. stale() stays true while the session's notices still say
    // that the access moved.
    m_stale = false;
    m_state.readActiveAdminClient();
    Q_EMIT changed();
}

QCoro::Task<> AdminAccess::load()
{
    QPointer<AdminAccess> self(this);
    loadConf();
    if (!m_conf)
        co_return;
    // The refresh follows even when checkStale has just marked the configuration stale, since
    // neither of them depends on the other's result.
    co_await checkStale();
    if (!self)
        co_return;
    co_await refreshEndpoint();
}

bool AdminAccess::stale() const
{
    return m_stale || m_state.notices().accessMoved().has_value();
}

QCoro::Task<> AdminAccess::checkStale()
{
    QPointer<AdminAccess> self(this);
    Api &api = m_state.api();
    QList<QJsonObject> clients;
    try {
        // The list is only needed to look for a mismatch, so a failed call leaves the stale mark
        // as it was.
        clients = co_await api.clients();
    } catch (...) {
        co_return;
    }
    if (!self)
        co_return;
    const QString owner = m_state.account();
    QString serverKey;
    for (const QJsonObject &json : std::as_const(clients)) {
        const AccessClient client = AccessClient::fromJson(json);
        // The first windows client of this account decides and later ones are not looked at.
        // Without a match serverKey stays empty.
        if (client.owner == owner && client.platform == QLatin1String("windows")) {
            serverKey = client.serverKey;
            break;
        }
    }
    const QString stored = serverPub().value_or(QString());
    // With "A" stored and "B" in the cloud the configuration is stale. It is stale too when the
    // cloud lists no windows client, because "A" differs from the empty key. The empty test covers
    // the case where both are empty, which would otherwise compare as equal. A match does not
    // clear an earlier mark.
    if (stored.isEmpty() || stored != serverKey) {
        m_stale = true;
        Q_EMIT changed();
    }
}

QCoro::Task<bool> AdminAccess::generate()
{
    // A second call while one is running, or while generateAndConnect is connecting, returns false
    // without a notice and creates no second client.
    if (m_busy)
        co_return false;
    QPointer<AdminAccess> self(this);
    m_busy = true;
    // A cancel left over from an earlier wait would end this one.
    m_cancelled = false;
    Q_EMIT changed();

    // Keeps the last five digits of the millisecond clock: 1700000012345 gives "本机-12345". Leading
    // zeros are lost, so a remainder of 42 gives "本机-42", and the same number comes round again
    // after 100 seconds.
    const QString defaultName = QStringLiteral("本机-%1").arg(m_clock.now().toMSecsSinceEpoch() % 100000);
    const QString owner = m_state.account();
    Api &api = m_state.api();
    QJsonObject reply;
    std::exception_ptr failure;
    try {
        // Made apart from the co_await: g++ 12 destroys temporaries of a full expression that
        // holds a co_await twice.
        auto waiting = waitForAccessNodes([&api, defaultName, owner] { return api.createClient(defaultName, owner); });
        reply = co_await std::move(waiting);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return false;

    if (failure) {
        const AccessFailure f = classify(failure);
        // A revocation is tested first because it also arrives as an API error and would otherwise
        // be shown as a plain generation failure. A wait that was cancelled or timed out shows its
        // own text without the failure prefix.
        if (f.revocation) {
            auto enforcing = enforceRevocation(m_state, *f.revocation, m_tunnel);
            co_await std::move(enforcing);
        } else if (f.waitEnded) {
            notice(tr(f.message.toUtf8().constData()));
        } else {
            notice(tr("生成失败：") + tr(f.message.toUtf8().constData()));
        }
        // Enforcing the revocation suspends again, so the check made after the request no longer
        // covers the writes below.
        if (!self)
            co_return false;
        m_busy = false;
        Q_EMIT changed();
        co_return false;
    }

    const QString conf = reply.value(QStringLiteral("conf")).toString();
    // This check and the next come before any write, so an empty or refused answer leaves the
    // stored and the shown configuration as they were.
    if (conf.isEmpty()) {
        notice(tr("生成失败：") + tr("后端未返回配置"));
        m_busy = false;
        Q_EMIT changed();
        co_return false;
    }
    try {
        WgConfigText::check(conf);
    } catch (const WgConfigError &e) {
        qCWarning(lcAdminAccess) << "generated configuration refused at" << e.key;
        notice(tr("生成失败：") + tr(e.what()));
        m_busy = false;
        Q_EMIT changed();
        co_return false;
    }
    const AccessClient client = AccessClient::fromJson(reply.value(QStringLiteral("client")).toObject());
    const QString id = client.id;
    // The name the cloud returns wins over the one that was asked for; the default only fills a
    // gap.
    const QString name = client.name.isEmpty() ? defaultName : client.name;
    const QString pub = client.serverKey;
    const QList<RestrictedDst> restricted = RestrictedDst::listFrom(reply.value(QStringLiteral("restricted")));

    // The cloud replaced this user's key already, so what was stored is useless either way: show the
    // new configuration even when it cannot be kept, and say so.
    bool stored = true;
    try {
        // The first write that fails skips the remaining ones. The session's id and key are still
        // set afterwards, and either failure makes the result false.
        writeKey(kConfPrefix, conf);
        writeKey(kNamePrefix, name);
        writeKey(kRestrictedPrefix, RestrictedDst::encode(restricted));
    } catch (const StoreError &e) {
        qCWarning(lcAdminAccess) << "access configuration not stored:" << e.what();
        stored = false;
    }
    if (!m_state.setActiveAdminClient(id, pub))
        stored = false;
    m_conf = conf;
    m_name = name;
    m_restricted = restricted;
    m_stale = false;
    m_busy = false;
    m_state.notices().clearAccessRevoked();
    // A new key for this computer's client: the access is here again.
    m_state.clearAccessMoved();
    Q_EMIT changed();
    if (!stored)
        notice(tr("生成失败：") + tr("无法保存安全登录信息，请重新打开客户端后重试"));
    // False here can go with a new configuration in m_conf: it is shown but not kept.
    // generateAndConnect then stops without connecting.
    co_return stored;
}

QCoro::Task<bool> AdminAccess::generateAndConnect()
{
    QPointer<AdminAccess> self(this);
    const bool generated = co_await generate();
    if (!self || !generated || !m_conf)
        co_return false;
    // generate lowered the flag when it finished, so it is raised again to keep another generate
    // out while the tunnel connects.
    m_busy = true;
    Q_EMIT changed();
    // Local copies, because a forget or a reload during the connect can change the members.
    const QString text = *m_conf;
    const QString label = connectionName();
    TunnelService &tunnel = m_tunnel;
    auto connecting = tunnel.connect(text, label);
    const bool connected = co_await std::move(connecting);
    // The tunnel's result stands even when the model is gone; only the notice and the busy flag
    // are skipped.
    if (!self)
        co_return connected;
    if (!connected && tunnel.lastError())
        notice(tr(tunnel.lastError()->toUtf8().constData()));
    m_busy = false;
    Q_EMIT changed();
    co_return connected;
}

QCoro::Task<QJsonObject> AdminAccess::fetchRefreshed(bool checkOnly)
{
    // Everything taken from the model is read before the first co_await. The coroutine then runs
    // on locals alone and can finish after the model is destroyed; the callers check for that.
    Api &api = m_state.api();
    const QString clientId = this->clientId().value_or(QString());
    const QString pub = serverPub().value_or(QString());
    // Only the failure of this call matters: it throws before the refresh is asked for, and the
    // caller classifies it like any other cloud error.
    const QJsonObject me = co_await api.me();
    Q_UNUSED(me);
    auto refreshing = api.clientConfRefresh(clientId, pub, checkOnly);
    QJsonObject reply = co_await std::move(refreshing);
    co_return reply;
}

std::optional<QString> AdminAccess::applyRefreshed(const QJsonObject &reply, const QString &privateKey)
{
    const ClientWgConfig cfg = ClientWgConfig::fromJson(reply);
    // The caller decides what a missing endpoint means: prepareConnect reports it, refreshEndpoint
    // ignores it.
    if (cfg.endpoint.isEmpty())
        return std::nullopt;
    // Made before anything is kept: a refused configuration (WgConfigError) changes nothing.
    const QString text = cfg.toConf(privateKey);
    m_state.notices().clearAccessRevoked();
    // An answer without this field leaves the known restrictions in place, while one with an empty
    // list clears them.
    if (reply.contains(QStringLiteral("restricted"))) {
        try {
            writeKey(kRestrictedPrefix, RestrictedDst::encode(cfg.restricted));
        } catch (const StoreError &e) {
            qCWarning(lcAdminAccess) << "restricted destinations not stored:" << e.what();
        }
        m_restricted = cfg.restricted;
    }
    // An unchanged text costs no store write. When the write fails the new text is still used in
    // memory, and a later loadConf brings back whatever the store holds.
    if (text != m_conf) {
        try {
            writeKey(kConfPrefix, text);
        } catch (const StoreError &e) {
            qCWarning(lcAdminAccess) << "refreshed configuration not stored:" << e.what();
        }
        m_conf = text;
    }
    Q_EMIT changed();
    return text;
}

QCoro::Task<std::optional<QString>> AdminAccess::prepareConnect()
{
    if (!m_conf || !clientId() || !serverPub()) {
        notice(tr("本机接入配置不完整，请重新生成配置"));
        co_return std::nullopt;
    }
    const std::optional<QString> privateKey = confValue(*m_conf);
    if (!privateKey) {
        notice(tr("无法建立连接：本机密钥缺失，请删除本机配置后重新生成"));
        co_return std::nullopt;
    }
    QPointer<AdminAccess> self(this);
    // Remembered to recognize a late answer. If the generation is 3 here and forget runs during
    // the call, it is 4 afterwards and the answer is dropped instead of restoring the deleted
    // configuration.
    const quint64 generation = m_generation;
    const QString context = m_state.contextKey();
    QJsonObject reply;
    std::exception_ptr failure;
    try {
        auto fetching = fetchRefreshed(false);
        reply = co_await std::move(fetching);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return std::nullopt;
    // Forgotten, or another context, meanwhile: that answer is for a configuration that is gone.
    if (generation != m_generation || context != m_state.contextKey())
        co_return std::nullopt;

    if (!failure) {
        std::optional<QString> text;
        try {
            // A refused text ends the connect instead of falling back to the stored one: the cloud
            // did answer, and the person is told why.
            text = applyRefreshed(reply, *privateKey);
        } catch (const WgConfigError &e) {
            qCWarning(lcAdminAccess) << "refreshed configuration refused at" << e.key;
            notice(tr("无法建立连接：") + tr(e.what()));
            co_return std::nullopt;
        }
        if (!text)
            notice(tr("无法建立连接：后端未返回有效接入端点，请联系管理员"));
        co_return text;
    }

    const AccessFailure f = classify(failure);
    if (!f.isApi) {
        // The cloud cannot be reached: the stored configuration still connects. Returned as a copy:
        // g++ 12 moves a member named in co_return.
        const std::optional<QString> stored = m_conf;
        co_return stored;
    }
    if (f.revocation) {
        auto enforcing = enforceRevocation(m_state, *f.revocation, m_tunnel);
        co_await std::move(enforcing);
        co_return std::nullopt;
    }
    // The message is what tells this case from other 400 answers, which fall through to the
    // general notice at the end. Here only the stale mark is set, with no notice.
    if (f.code == 400 && f.message.contains(QStringLiteral("重新生成"))) {
        m_stale = true;
        Q_EMIT changed();
        co_return std::nullopt;
    }
    if (f.code == 404) {
        m_stale = true;
        Q_EMIT changed();
        notice(tr("本机终端配置已失效或被移除，请重新配置"));
        co_return std::nullopt;
    }
    // A server-side failure says nothing about this client, so 502 connects with the stored text,
    // while 403 without a revocation ends in the notice below.
    if (f.code >= 500) {
        const std::optional<QString> stored = m_conf;
        co_return stored;
    }
    notice(tr("无法建立连接：") + tr(f.message.toUtf8().constData()));
    co_return std::nullopt;
}

QCoro::Task<> AdminAccess::refreshEndpoint()
{
    // The same preconditions as in prepareConnect, but a missing part is passed over silently
    // because nobody asked to connect.
    if (!m_conf || !clientId() || !serverPub())
        co_return;
    const std::optional<QString> privateKey = confValue(*m_conf);
    if (!privateKey)
        co_return;
    QPointer<AdminAccess> self(this);
    const quint64 generation = m_generation;
    const QString context = m_state.contextKey();
    QJsonObject reply;
    std::exception_ptr failure;
    try {
        auto fetching = fetchRefreshed(true);
        reply = co_await std::move(fetching);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || generation != m_generation || context != m_state.contextKey())
        co_return;
    if (!failure) {
        try {
            // The returned text is not needed: applyRefreshed has already stored and shown it, or
            // has changed nothing.
            applyRefreshed(reply, *privateKey);
        } catch (const WgConfigError &e) {
            qCWarning(lcAdminAccess) << "refreshed configuration refused at" << e.key;
        }
        co_return;
    }
    const AccessFailure f = classify(failure);
    // Other failures are dropped and the configuration stays. A revocation is still enforced,
    // since this call may be the first to learn of it.
    if (f.revocation) {
        auto enforcing = enforceRevocation(m_state, *f.revocation, m_tunnel);
        co_await std::move(enforcing);
    }
}

QCoro::Task<> AdminAccess::forget()
{
    // Raised before the disconnect suspends, so a refresh already under way is dropped from this
    // moment on, even if the tunnel then refuses to stop and the configuration is kept.
    ++m_generation;
    QPointer<AdminAccess> self(this);
    TunnelService &tunnel = m_tunnel;
    co_await tunnel.disconnect();
    if (!self)
        co_return;
    // A tunnel that would not stop keeps its configuration, so the card that can stop it stays.
    if (tunnel.status() != TunnelStatus::disconnected) {
        if (tunnel.lastError())
            notice(tr(tunnel.lastError()->toUtf8().constData()));
        co_return;
    }
    for (const char *prefix : {kConfPrefix, kNamePrefix, kRestrictedPrefix}) {
        // Caught for each key separately, so one failed removal does not keep the others. The copy
        // in memory is cleared in either case.
        try {
            m_store.remove(key(prefix));
        } catch (const StoreError &e) {
            qCWarning(lcAdminAccess) << "access configuration not removed:" << e.what();
        }
    }
    m_state.setActiveAdminClient(QString(), QString());
    m_conf.reset();
    m_name.reset();
    m_restricted.clear();
    m_stale = false;
    Q_EMIT changed();
}

QCoro::Task<> AdminAccess::recheckAccess()
{
    QPointer<AdminAccess> self(this);
    std::optional<AccessRevocation> revocation;
    try {
        auto verifying = m_state.verifyAccountAccess(clientId(), serverPub());
        revocation = co_await std::move(verifying);
    } catch (...) {
        // A failed check is no proof of a revocation. The flow goes on to refreshEndpoint, which
        // can still find one in its own answer.
        qCDebug(lcAdminAccess) << "access check failed";
    }
    if (!self)
        co_return;
    if (revocation) {
        auto enforcing = enforceRevocation(m_state, *revocation, m_tunnel);
        co_await std::move(enforcing);
        co_return;
    }
    co_await refreshEndpoint();
}
