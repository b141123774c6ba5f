#include "app/tunnel/employee_access.h"

#include "app/api/api.h"
#include "app/api/api_exception.h"
#include "app/core/app_state.h"
#include "app/core/clock.h"
#include "app/core/secure_store.h"
#include "app/tunnel/client_wg_config.h"
#include "app/tunnel/preparation_wait.h"
#include "app/tunnel/tunnel_keys.h"
#include "app/tunnel/tunnel_service.h"

#include <QJsonObject>
#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcEmployeeAccess, "velmora.access.employee")

namespace {

// A configuration answer that cannot make a working tunnel.
class IncompleteConfig : public std::runtime_error {
public:
    IncompleteConfig() : std::runtime_error(EmployeeAccess::incompleteMessage().toStdString()) {}
};

struct Failure {
    bool isApi = false;
    bool incomplete = false;
    int code = 0;
    QString message; // the ApiException's message, or the text to show for another failure
    std::optional<AccessRevocation> revocation;
};

Failure classify(const std::exception_ptr &error, bool hasMembership)
{
    Failure f;
    try {
        std::rethrow_exception(error);
    } catch (const ApiException &e) {
        f.isApi = true;
        f.code = e.code;
        f.message = e.message;
        f.revocation = AppState::classifyRevocation(e, hasMembership);
    } catch (const IncompleteConfig &e) {
        f.incomplete = true;
        f.message = QString::fromUtf8(e.what());
    } catch (const StoreError &) {
        // The key pair could not be read or made; the store's own text is not for the person.
        f.message = QStringLiteral("无法保存安全登录信息，请重新打开客户端后重试");
    } catch (const std::exception &e) {
        f.message = Api::userFacingError(e);
    } catch (...) {
        f.message = Api::userFacingError(error);
    }
    return f;
}

// The configuration text made from an answer, or IncompleteConfig.
ClientWgConfig completeConfig(const QJsonObject &reply)
{
    ClientWgConfig cfg = ClientWgConfig::fromJson(reply);
    if (cfg.endpoint.isEmpty() || cfg.peerPublicKey.isEmpty() || cfg.address.isEmpty())
        throw IncompleteConfig();
    return cfg;
}

} // namespace

EmployeeAccess::EmployeeAccess(AppState &state, TunnelService &tunnel, SecureStore &store, TunnelKeys &keys,
                               Clock &clock, QObject *parent)
    : QObject(parent), m_state(state), m_tunnel(tunnel), m_store(store), m_keys(keys), m_clock(clock)
{
}

EmployeeAccess::~EmployeeAccess() = default;

QString EmployeeAccess::incompleteMessage()
{
    return QStringLiteral("配置不完整（缺网关/地址），请联系管理员检查该账号的站点与设备");
}

QString EmployeeAccess::connectionName() const
{
    if (!m_state.displayName().isEmpty())
        return m_state.displayName();
    if (!m_state.account().isEmpty())
        return m_state.account();
    return tr("我的接入");
}

QString EmployeeAccess::key(const char *prefix) const
{
    return QString::fromLatin1(prefix) + m_state.contextKey();
}

std::optional<QString> EmployeeAccess::cachedConf() const
{
    try {
        const std::optional<QString> text = m_store.read(key(kConfPrefix));
        if (text && !text->isEmpty())
            return text;
    } catch (const StoreError &e) {
        qCWarning(lcEmployeeAccess) << "cached configuration unreadable:" << e.what();
    }
    return std::nullopt;
}

QList<RestrictedDst> EmployeeAccess::cachedRestricted() const
{
    try {
        const std::optional<QString> text = m_store.read(key(kRestrictedPrefix));
        if (text)
            return RestrictedDst::listFrom(QJsonValue(*text));
    } catch (const StoreError &e) {
        qCWarning(lcEmployeeAccess) << "cached restrictions unreadable:" << e.what();
    }
    return {};
}

void EmployeeAccess::writeCache(const QString &text, const QList<RestrictedDst> &restricted)
{
    try {
        m_store.write(key(kConfPrefix), text);
        m_store.write(key(kRestrictedPrefix), RestrictedDst::encode(restricted));
    } catch (const StoreError &e) {
        qCWarning(lcEmployeeAccess) << "configuration cache not written:" << e.what();
    }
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

    std::optional<QString> fallback = m_conf;
    QList<RestrictedDst> fallbackRestricted = m_restricted;
    if (!fallback) {
        fallback = cachedConf();
        fallbackRestricted = cachedRestricted();
    }

    Api &api = m_state.api();
    Clock &clock = m_clock;
    TunnelKeys &keys = m_keys;
    const QString context = m_state.contextKey();
    QString text;
    QList<RestrictedDst> restricted;
    std::exception_ptr failure;
    try {
        const TunnelKeyPair pair = co_await keys.forAccount(context);
        if (!self)
            co_return;
        m_cancelled = false;
        const QString pub = pair.pub;
        // Made apart from the co_await: g++ 12 destroys temporaries of a full expression that
        // holds a co_await twice, and the lambdas hold QPointers.
        auto waiting = waitWhilePreparing<QJsonObject>(
            clock,
            [&api, pub, self]() -> QCoro::Task<QJsonObject> {
                // Once the page is gone its session may be too: ask nothing more.
                if (!self)
                    throw std::runtime_error(preparation::cancelledMessage().toStdString());
                return api.clientWGConfig(pub);
            }, [self] { return !self || self->m_cancelled; },
            [self](std::optional<PrepProgress> progress) {
                if (!self)
                    return;
                self->m_progress = progress;
                Q_EMIT self->changed();
            });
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
        writeCache(text, restricted);
        m_state.clearAccessRevoked();
        m_conf = text;
        m_restricted = restricted;
    } else {
        const Failure f = classify(failure, m_state.membershipId().has_value());
        if (f.revocation) {
            clearCache();
            m_conf.reset();
            m_restricted.clear();
            m_error.reset();
            Q_EMIT changed();
            auto enforcing = m_state.enforceRevocation(*f.revocation, m_tunnel);
            co_await std::move(enforcing);
            if (!self)
                co_return;
        } else if (f.isApi) {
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
    std::optional<QString> fallback = cachedConf();
    if (!fallback)
        fallback = m_conf;

    Api &api = m_state.api();
    TunnelKeys &keys = m_keys;
    const QString context = m_state.contextKey();
    QString text;
    QList<RestrictedDst> restricted;
    std::exception_ptr failure;
    try {
        const TunnelKeyPair pair = co_await keys.forAccount(context);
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
        writeCache(text, restricted);
        m_state.clearAccessRevoked();
        m_conf = text;
        m_restricted = restricted;
        m_error.reset();
        Q_EMIT changed();
        co_return text;
    }

    const Failure f = classify(failure, m_state.membershipId().has_value());
    if (f.incomplete) {
        Q_EMIT noticeRequested(tr("无法建立连接：") + tr(f.message.toUtf8().constData()));
        co_return std::nullopt;
    }
    if (f.revocation) {
        clearCache();
        m_conf.reset();
        m_restricted.clear();
        Q_EMIT changed();
        auto enforcing = m_state.enforceRevocation(*f.revocation, m_tunnel);
        co_await std::move(enforcing);
        co_return std::nullopt;
    }
    if ((!f.isApi || f.code >= 500) && fallback)
        co_return fallback;
    Q_EMIT noticeRequested(tr("无法建立连接：") + tr(f.message.toUtf8().constData()));
    co_return std::nullopt;
}

void EmployeeAccess::cancelPreparation()
{
    m_cancelled = true;
    m_progress.reset();
    Q_EMIT changed();
}
