/*
 * Turns the exceptions of cloud calls into facts a caller can branch on, and runs a cloud request
 * that may have to wait for the access nodes. The waiting loop publishes its state in m_progress
 * and polls m_cancelled, which cancelPreparation sets from outside. Store reads build their key
 * from the session context current at the call, so the same prefix reads another value once the
 * context changes.
 */
#include "app/access/access_model.h"

#include "app/access/preparation_wait.h"
#include "app/api/api.h"
#include "app/api/api_exception.h"
#include "app/base/secure_store.h"
#include "app/session/session.h"

#include <QLoggingCategory>
#include <QPointer>

Q_LOGGING_CATEGORY(lcAccess, "velmora.access.model")

IncompleteConfig::IncompleteConfig()
    : std::runtime_error(
          QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "配置不完整（缺网关/地址），请联系管理员检查该账号的站点与设备"))
              .toStdString())
{
}

AccessFailure AccessFailure::classify(const std::exception_ptr &error, bool hasMembership)
{
    AccessFailure f;
    try {
        // The specific handlers come before std::exception: IncompleteConfig is a
        // std::runtime_error, so the general handler placed first would swallow it and leave
        // incomplete unset.
        std::rethrow_exception(error);
    } catch (const ApiException &e) {
        f.isApi = true;
        f.code = e.code;
        f.message = e.message;
        f.revocation = classifyRevocation(e, hasMembership);
    } catch (const preparation::Ended &e) {
        f.waitEnded = true;
        f.message = QString::fromUtf8(e.what());
    } catch (const IncompleteConfig &e) {
        f.incomplete = true;
        f.message = QString::fromUtf8(e.what());
    } catch (const StoreError &) {
        // A key pair could not be read or made; the store's own text is not for the person.
        f.message = QStringLiteral("无法保存安全登录信息，请重新打开客户端后重试");
    } catch (const std::exception &e) {
        f.message = Api::userFacingError(e);
    } catch (...) {
        f.message = Api::userFacingError(error);
    }
    return f;
}

AccessModel::AccessModel(Session &state, TunnelService &tunnel, SecureStore &store, Clock &clock, QObject *parent)
    : QObject(parent), m_state(state), m_tunnel(tunnel), m_store(store), m_clock(clock)
{
}

AccessModel::~AccessModel() = default;

void AccessModel::cancelPreparation()
{
    // Only raised here. A method that starts a new wait clears it first, as generate and fetch do;
    // otherwise the old cancel would end the new wait.
    m_cancelled = true;
    m_progress.reset();
    Q_EMIT changed();
}

QString AccessModel::key(const char *prefix) const
{
    return QString::fromLatin1(prefix) + m_state.contextKey();
}

std::optional<QString> AccessModel::readText(const char *prefix, const char *what) const
{
    try {
        const std::optional<QString> text = m_store.read(key(prefix));
        if (text && !text->isEmpty())
            return text;
    } catch (const StoreError &e) {
        qCWarning(lcAccess) << what << "unreadable:" << e.what();
    }
    return std::nullopt;
}

AccessFailure AccessModel::classify(const std::exception_ptr &error) const
{
    return AccessFailure::classify(error, m_state.membershipId().has_value());
}

QCoro::Task<QJsonObject> AccessModel::waitForAccessNodes(std::function<QCoro::Task<QJsonObject>()> request)
{
    // The callbacks can run after this model is destroyed, so they hold a guarded pointer instead
    // of this, and a vanished model counts as a cancel.
    QPointer<AccessModel> self(this);
    auto waiting = waitWhilePreparing<QJsonObject>(
        m_clock,
        [request, self]() -> QCoro::Task<QJsonObject> {
            // Once the page is gone its session may be too: ask nothing more.
            if (!self)
                throw preparation::Ended(preparation::cancelledMessage());
            return request();
        },
        [self] { return !self || self->m_cancelled; },
        [self](std::optional<PrepProgress> progress) {
            if (!self)
                return;
            self->m_progress = progress;
            Q_EMIT self->changed();
        });
    QJsonObject reply = co_await std::move(waiting);
    co_return reply;
}
