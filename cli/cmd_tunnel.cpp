// The tunnel commands: connect and disconnect. They obtain this computer's configuration the way
// the access screens do (the employee's own configuration with the account's key pair; the
// administrator's access client, created on first use and refreshed before each connect), hand it
// to the same TunnelService as the window program, and leave the tunnel running when they end.
#include "app/api/api.h"
#include "app/api/api_exception.h"
#include "app/core/access_revocation.h"
#include "app/core/app_services.h"
#include "app/core/app_state.h"
#include "app/core/privacy_consent.h"
#include "app/core/secure_store.h"
#include "app/core/velmora_localizations.h"
#include "app/tunnel/client_wg_config.h"
#include "app/tunnel/preparation_wait.h"
#include "app/tunnel/restricted_dst.h"
#include "app/tunnel/tunnel_keys.h"
#include "app/tunnel/tunnel_service.h"
#include "cli/cli_commands.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

#include <stdexcept>

namespace {

// A failure whose text is already the message to print.
class ConnectRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void refuse(const QString &message)
{
    throw ConnectRefused(message.toStdString());
}

QString shown(const Settings &settings, const QString &source)
{
    return VelmoraLocalizations::forSettings(settings).text(source);
}

// The per-context keys of the stored access client (administrators) and of the employee cache.
struct StoreKeys {
    explicit StoreKeys(const QString &context) : ctx(context) {}
    QString conf() const { return QStringLiteral("velmora_conf_") + ctx; }
    QString name() const { return QStringLiteral("velmora_confname_") + ctx; }
    QString id() const { return QStringLiteral("velmora_confid_") + ctx; }
    QString pub() const { return QStringLiteral("velmora_confpub_") + ctx; }
    QString restricted() const { return QStringLiteral("velmora_confrestr_") + ctx; }
    QString employeeConf() const { return QStringLiteral("velmora_emp_conf_") + ctx; }
    QString employeeRestricted() const { return QStringLiteral("velmora_emp_restr_") + ctx; }
    QString ctx;
};

std::optional<QString> readText(SecureStore &store, const QString &key)
{
    try {
        const auto v = store.read(key);
        if (v && !v->isEmpty())
            return v;
    } catch (const StoreError &) {
    }
    return std::nullopt;
}

// The text after "PrivateKey =" on the first line that starts with it.
std::optional<QString> confPrivateKey(const QString &conf)
{
    for (const QString &raw : conf.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1String("PrivateKey ="))) {
            const QString key = line.mid(12).trimmed();
            return key.isEmpty() ? std::nullopt : std::optional<QString>(key);
        }
    }
    return std::nullopt;
}

struct Connection {
    QString conf;
    QString name;
};

const std::function<bool()> kNeverCancelled = [] { return false; };

void printProgress(const std::optional<PrepProgress> &p)
{
    if (!p)
        return;
    cliErr() << QStringLiteral("正在为企业开通专属安全通道：接入节点已就绪 %1 / %2，已等待 %3 秒\n")
                    .arg(p->ready)
                    .arg(p->total)
                    .arg(std::chrono::duration_cast<std::chrono::seconds>(p->elapsed).count());
    cliErr().flush();
}

const std::function<void(std::optional<PrepProgress>)> kPrintProgress = printProgress;

class TunnelCommand {
public:
    TunnelCommand(AppServices &services, AppState &state) : m_services(services), m_state(state), m_keys(state.contextKey()) {}

    // Employee access: the configuration issued for the account's own key pair, cached for the
    // times the cloud cannot answer.
    QCoro::Task<Connection> employeeConnection()
    {
        SecureStore &store = m_services.secureStore();
        const std::optional<QString> cached = readText(store, m_keys.employeeConf());
        const QString name = !m_state.displayName().isEmpty() ? m_state.displayName()
                             : !m_state.account().isEmpty()   ? m_state.account()
                                                              : QStringLiteral("我的接入");
        const TunnelKeyPair pair = co_await m_services.tunnelKeys().forAccount(m_state.contextKey());
        Api &api = m_state.api();
        const QString publicKey = pair.pub;
        std::exception_ptr failure;
        try {
            // Named, not temporaries: g++ 12 ends a temporary converted for a coroutine's parameter
            // too early when the call is an operand of co_await.
            const std::function<QCoro::Task<QJsonObject>()> request = [&api, publicKey] { return api.clientWGConfig(publicKey); };
            const QJsonObject reply =
                co_await waitWhilePreparing<QJsonObject>(m_services.clock(), request, kNeverCancelled, kPrintProgress);
            const ClientWgConfig cfg = ClientWgConfig::fromJson(reply);
            if (cfg.endpoint.isEmpty() || cfg.peerPublicKey.isEmpty() || cfg.address.isEmpty())
                refuse(shown(m_services.settings(), QStringLiteral("无法建立连接：配置不完整（缺网关/地址），请联系管理员检查该账号的站点与设备")));
            const QString text = cfg.toConf(pair.priv);
            try {
                store.write(m_keys.employeeConf(), text);
                store.write(m_keys.employeeRestricted(), RestrictedDst::encode(cfg.restricted));
            } catch (const StoreError &) {
            }
            m_state.clearAccessRevoked();
            co_return Connection{text, name};
        } catch (const ConnectRefused &) {
            throw;
        } catch (...) {
            failure = std::current_exception();
        }
        // No co_await inside a handler: classify first, act after.
        std::optional<AccessRevocation> revocation;
        bool useCache = false;
        QString message;
        try {
            std::rethrow_exception(failure);
        } catch (const ApiException &e) {
            revocation = AppState::classifyRevocation(e, m_state.membershipId().has_value());
            useCache = !revocation && e.code >= 500 && cached;
            message = shown(m_services.settings(), QStringLiteral("无法建立连接：")) + e.message;
        } catch (const std::exception &e) {
            useCache = cached.has_value();
            const QString text = QString::fromUtf8(e.what());
            message = text.contains(QStringLiteral("专属安全通道"))
                          ? text
                          : shown(m_services.settings(), QStringLiteral("无法建立连接：")) + Api::userFacingError(e);
        }
        if (revocation) {
            try {
                store.remove(m_keys.employeeConf());
                store.remove(m_keys.employeeRestricted());
            } catch (const StoreError &) {
            }
            co_await m_state.enforceRevocation(*revocation, m_services.tunnelService());
            refuse(shown(m_services.settings(), revocation->message));
        }
        if (useCache)
            co_return Connection{*cached, name};
        refuse(message);
    }

    // Administrator access: creates this computer's access client on first use (or when asked to
    // start over) and refreshes the stored configuration before connecting.
    QCoro::Task<Connection> adminConnection(bool regenerate)
    {
        SecureStore &store = m_services.secureStore();
        if (regenerate || !readText(store, m_keys.conf()))
            co_await generate();
        const std::optional<QString> conf = readText(store, m_keys.conf());
        const std::optional<QString> clientId = readText(store, m_keys.id());
        const std::optional<QString> serverPub = readText(store, m_keys.pub());
        const QString name = readText(store, m_keys.name()).value_or(QStringLiteral("本机"));
        if (!conf || !clientId || !serverPub)
            refuse(shown(m_services.settings(), QStringLiteral("本机接入配置不完整，请重新生成配置")));
        const std::optional<QString> priv = confPrivateKey(*conf);
        if (!priv)
            refuse(shown(m_services.settings(), QStringLiteral("无法建立连接：本机密钥缺失，请删除本机配置后重新生成")));
        m_state.setActiveAdminClient(*clientId, *serverPub);

        Api &api = m_state.api();
        std::exception_ptr failure;
        try {
            co_await api.me();
            const QJsonObject reply = co_await api.clientConfRefresh(*clientId, *serverPub);
            const ClientWgConfig cfg = ClientWgConfig::fromJson(reply);
            if (cfg.endpoint.isEmpty())
                refuse(shown(m_services.settings(), QStringLiteral("无法建立连接：后端未返回有效接入端点，请联系管理员")));
            m_state.clearAccessRevoked();
            if (reply.contains(QStringLiteral("restricted")))
                store.write(m_keys.restricted(), RestrictedDst::encode(cfg.restricted));
            const QString text = cfg.toConf(*priv);
            if (text != *conf)
                store.write(m_keys.conf(), text);
            co_return Connection{text, name};
        } catch (const ConnectRefused &) {
            throw;
        } catch (...) {
            failure = std::current_exception();
        }
        std::optional<AccessRevocation> revocation;
        bool useStored = false;
        QString message;
        try {
            std::rethrow_exception(failure);
        } catch (const ApiException &e) {
            revocation = AppState::classifyRevocation(e, m_state.membershipId().has_value());
            if (e.code == 400 && e.message.contains(QStringLiteral("重新生成")))
                message = shown(m_services.settings(), QStringLiteral("本机接入配置已失效")) +
                          QStringLiteral(" (velmora-cli connect --regenerate)");
            else if (e.code == 404)
                message = shown(m_services.settings(), QStringLiteral("本机终端配置已失效或被移除，请重新配置")) +
                          QStringLiteral(" (velmora-cli connect --regenerate)");
            else if (e.code >= 500)
                useStored = true;
            else
                message = shown(m_services.settings(), QStringLiteral("无法建立连接：")) + e.message;
        } catch (const StoreError &) {
            message = shown(m_services.settings(), QStringLiteral("无法保存安全登录信息，请重新打开客户端后重试"));
        } catch (const std::exception &) {
            // The cloud cannot be reached: the stored configuration still connects.
            useStored = true;
        }
        if (revocation) {
            co_await m_state.enforceRevocation(*revocation, m_services.tunnelService());
            refuse(shown(m_services.settings(), revocation->message));
        }
        if (useStored)
            co_return Connection{*conf, name};
        refuse(message);
    }

private:
    QCoro::Task<> generate()
    {
        SecureStore &store = m_services.secureStore();
        const QString defaultName = QStringLiteral("本机-%1").arg(QDateTime::currentMSecsSinceEpoch() % 100000);
        Api &api = m_state.api();
        const QString owner = m_state.account();
        QJsonObject reply;
        std::exception_ptr failure;
        try {
            const std::function<QCoro::Task<QJsonObject>()> request = [&api, defaultName, owner] {
                return api.createClient(defaultName, owner);
            };
            reply = co_await waitWhilePreparing<QJsonObject>(m_services.clock(), request, kNeverCancelled, kPrintProgress);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            std::optional<AccessRevocation> revocation;
            QString message;
            try {
                std::rethrow_exception(failure);
            } catch (const ApiException &e) {
                revocation = AppState::classifyRevocation(e, m_state.membershipId().has_value());
                message = shown(m_services.settings(), QStringLiteral("生成失败：")) + e.message;
            } catch (const std::exception &e) {
                const QString text = QString::fromUtf8(e.what());
                message = text.contains(QStringLiteral("专属安全通道"))
                              ? text
                              : shown(m_services.settings(), QStringLiteral("生成失败：")) + Api::userFacingError(e);
            }
            if (revocation) {
                co_await m_state.enforceRevocation(*revocation, m_services.tunnelService());
                refuse(shown(m_services.settings(), revocation->message));
            }
            refuse(message);
        }
        const QString conf = reply.value(QStringLiteral("conf")).toString();
        if (conf.isEmpty())
            refuse(shown(m_services.settings(), QStringLiteral("生成失败：")) +
                   shown(m_services.settings(), QStringLiteral("后端未返回配置")));
        const QJsonObject client = reply.value(QStringLiteral("client")).toObject();
        const QString id = client.value(QStringLiteral("id")).isString()
                               ? client.value(QStringLiteral("id")).toString()
                               : QString::number(client.value(QStringLiteral("id")).toInteger());
        const QString name = client.value(QStringLiteral("name")).toString().isEmpty()
                                 ? defaultName
                                 : client.value(QStringLiteral("name")).toString();
        const QString pub = client.value(QStringLiteral("wg_public_key")).toString();
        const QList<RestrictedDst> restricted = RestrictedDst::listFrom(reply.value(QStringLiteral("restricted")));
        store.write(m_keys.conf(), conf);
        store.write(m_keys.name(), name);
        store.write(m_keys.id(), id);
        store.write(m_keys.pub(), pub);
        store.write(m_keys.restricted(), RestrictedDst::encode(restricted));
        m_state.setActiveAdminClient(id, pub);
        m_state.clearAccessRevoked();
    }

    AppServices &m_services;
    AppState &m_state;
    StoreKeys m_keys;
};

int runTunnel(const std::function<QCoro::Task<int>(AppServices &)> &body)
{
    AppServices services;
    int rc = 1;
    auto guarded = [&]() -> QCoro::Task<int> {
        try {
            co_return co_await body(services);
        } catch (const ConnectRefused &e) {
            cliErr() << "velmora-cli: " << QString::fromUtf8(e.what()) << "\n";
        } catch (const StoreError &) {
            cliErr() << "velmora-cli: " << shown(services.settings(), QStringLiteral("无法保存安全登录信息，请重新打开客户端后重试"))
                     << "\n";
        } catch (const std::exception &e) {
            cliErr() << "velmora-cli: " << shown(services.settings(), Api::userFacingError(e)) << "\n";
        }
        co_return 1;
    };
    rc = QCoro::waitFor(guarded());
    services.dispose();
    return rc;
}

QCoro::Task<int> connectTunnel(AppServices &services, bool regenerate, bool acceptDisclosure)
{
    AppState *state = co_await services.readyAppState();
    if (!state->isLoggedIn()) {
        cliErr() << "velmora-cli: not signed in (velmora-cli login ACCOUNT)\n";
        co_return 1;
    }
    TunnelPrivacyDisclosure &disclosure = services.tunnelDisclosure();
    if (!disclosure.isAccepted()) {
        if (!acceptDisclosure) {
            cliErr() << "velmora-cli: the secure tunnel routes this computer's traffic for the organization's networks "
                        "through the organization's access node; run again with --accept-disclosure to agree\n";
            co_return 1;
        }
        disclosure.setAccepted();
    }
    TunnelService *tunnel = co_await services.syncedTunnelService();
    if (tunnel->status() == TunnelStatus::connected) {
        cliOut() << "already connected\n";
        co_return 0;
    }

    TunnelCommand command(services, *state);
    // Not a conditional expression: g++ 12 destroys a co_await result of one inside ?: twice.
    Connection c;
    if (state->userType() == UserType::employee)
        c = co_await command.employeeConnection();
    else
        c = co_await command.adminConnection(regenerate);
    cliErr() << "connecting " << c.name << " ...\n";
    cliErr().flush();
    const bool ok = co_await tunnel->connect(c.conf, c.name);
    if (!ok) {
        cliErr() << "velmora-cli: " << shown(services.settings(), tunnel->lastError().value_or(QStringLiteral("请重试")))
                 << "\n";
        co_return 1;
    }
    cliOut() << "connected\n";
    co_return 0;
}

QCoro::Task<int> disconnectTunnel(AppServices &services)
{
    TunnelService *tunnel = co_await services.syncedTunnelService();
    co_await tunnel->disconnect();
    if (tunnel->status() != TunnelStatus::disconnected) {
        cliErr() << "velmora-cli: " << shown(services.settings(), tunnel->lastError().value_or(QStringLiteral("请重试")))
                 << "\n";
        co_return 1;
    }
    cliOut() << "disconnected\n";
    co_return 0;
}

} // namespace

int runConnect(const QStringList &args)
{
    bool regenerate = false;
    bool accept = false;
    for (const QString &a : args) {
        if (a == QLatin1String("--regenerate")) {
            regenerate = true;
        } else if (a == QLatin1String("--accept-disclosure")) {
            accept = true;
        } else {
            cliErr() << "usage: velmora-cli connect [--regenerate] [--accept-disclosure]\n";
            return 2;
        }
    }
    return runTunnel([=](AppServices &s) { return connectTunnel(s, regenerate, accept); });
}

int runDisconnect(const QStringList &args)
{
    if (!args.isEmpty()) {
        cliErr() << "usage: velmora-cli disconnect\n";
        return 2;
    }
    return runTunnel([](AppServices &s) { return disconnectTunnel(s); });
}
