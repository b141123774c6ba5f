// The tunnel commands: connect and disconnect. They obtain this computer's configuration through
// the same access models as the access screens (the employee's own configuration with the
// account's key pair; the administrator's access client, created on first use and refreshed
// before each connect), hand it to the same TunnelService as the window program, and leave the
// tunnel running when they end.
#include "app/access/admin_access.h"
#include "app/access/employee_access.h"
#include "app/api/api.h"
#include "app/base/secure_store.h"
#include "app/base/velmora_localizations.h"
#include "app/services/app_services.h"
#include "app/session/privacy_consent.h"
#include "app/session/session.h"
#include "app/tunnel/tunnel_keys.h"
#include "app/tunnel/tunnel_service.h"
#include "cli/cli_command.h"
#include "cli/cli_commands.h"
#include "cli/cli_session.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>

namespace {

void printProgress(const std::optional<PrepProgress> &p, std::optional<std::pair<int, qint64>> &last)
{
    if (!p)
        return;
    const qint64 seconds = std::chrono::duration_cast<std::chrono::seconds>(p->elapsed).count();
    if (last && last->first == p->ready && last->second == seconds)
        return;
    last = std::make_pair(p->ready, seconds);
    // The preparing card of the screens, as lines on standard error.
    cliErr() << Cli::tr("正在为企业开通专属安全通道：接入节点已就绪 %1 / %2，已等待 %3 秒")
                    .arg(p->ready)
                    .arg(p->total)
                    .arg(seconds)
             << "\n";
    cliErr().flush();
}

void printNotice(const Settings &settings, const QString &source)
{
    cliErr() << "velmora-cli: " << shownText(settings, source) << "\n";
    cliErr().flush();
}

struct Connection {
    std::optional<QString> conf;
    QString name;
    QStringList notices; // Chinese source texts, told once the attempt has ended
};

// The employee's configuration, fetched with the preparation wait; the cache stands in when the
// cloud cannot answer.
QCoro::Task<Connection> employeeConnection(AppServices &services, Session &state, TunnelService &tunnel)
{
    EmployeeAccess access(state, tunnel, services.secureStore(), services.tunnelKeys(), services.clock());
    std::optional<std::pair<int, qint64>> last;
    Connection c;
    QObject::connect(&access, &EmployeeAccess::noticeRequested, &access,
                     [&c](const QString &text) { c.notices.append(text); });
    QObject::connect(&access, &EmployeeAccess::changed, &access,
                     [&access, &last] { printProgress(access.progress(), last); });
    co_await access.fetch();
    if (!access.conf()) {
        if (const auto error = access.error())
            c.notices.append(QStringLiteral("获取接入配置失败：") + *error);
        co_return c;
    }
    c.conf = access.conf();
    c.name = access.connectionName();
    co_return c;
}

// The administrator computer's access client: created on first use (or when asked to start over),
// refreshed from the cloud before connecting, or the stored configuration when the cloud is away.
QCoro::Task<Connection> adminConnection(AppServices &services, Session &state, TunnelService &tunnel, bool regenerate)
{
    AdminAccess access(state, tunnel, services.secureStore(), services.clock());
    std::optional<std::pair<int, qint64>> last;
    Connection c;
    QObject::connect(&access, &AdminAccess::noticeRequested, &access,
                     [&c](const QString &text) { c.notices.append(text); });
    QObject::connect(&access, &AdminAccess::changed, &access,
                     [&access, &last] { printProgress(access.progress(), last); });
    access.loadConf();
    if (regenerate || !access.conf()) {
        if (!co_await access.generate())
            co_return c;
    }
    const std::optional<QString> text = co_await access.prepareConnect();
    if (!text || text->isEmpty()) {
        if (access.stale())
            c.notices.append(QStringLiteral("本机接入配置已失效"));
        co_return c;
    }
    c.conf = text;
    c.name = access.connectionName();
    co_return c;
}

// Why an attempt got no configuration. A revocation it ran into comes first and alone: every
// failure after it follows from it, as the screens show the revoked card in place of the rest.
void tellWhyNotConnected(const Settings &settings, Session &state, const Connection &c, bool regenerate)
{
    if (!state.isLoggedIn()) {
        // Kept by the session for `status` to tell once more.
        if (const auto reason = state.notices().signedOutReason()) {
            printNotice(settings, *reason);
            return;
        }
    } else if (const auto revoked = state.notices().accessRevoked()) {
        printNotice(settings, *revoked);
        return;
    } else if (const auto banner = state.notices().takeBanner()) {
        printNotice(settings, *banner);
        return;
    }
    for (const QString &notice : c.notices) {
        printNotice(settings, notice);
        if (notice == QLatin1String("本机接入配置已失效") && !regenerate)
            cliErr() << "  velmora-cli connect --regenerate\n";
    }
}

QCoro::Task<int> connectSteps(AppServices &services, bool regenerate, bool acceptDisclosure)
{
    Session *state = co_await services.readySession();
    const Settings &settings = services.settings();
    if (!state->isLoggedIn()) {
        // Signed out by the check at start (a revocation): that is the news, kept for `status` too.
        if (const auto reason = state->notices().signedOutReason())
            printNotice(settings, *reason);
        else
            cliErr() << "velmora-cli: " << Cli::tr("未登录（velmora-cli login ACCOUNT）") << "\n";
        co_return 1;
    }
    // The check at start moved the session (a revoked or expired membership: back to the personal
    // identity) or found this device revoked: say so, and connect nothing the person did not ask for.
    if (const auto revoked = state->notices().accessRevoked()) {
        printNotice(settings, *revoked);
        co_return 1;
    }
    if (const auto banner = state->notices().takeBanner()) {
        printNotice(settings, *banner);
        co_return 1;
    }
    TunnelPrivacyDisclosure &disclosure = services.tunnelDisclosure();
    if (!disclosure.isAccepted()) {
        if (!acceptDisclosure) {
            cliErr() << "velmora-cli: "
                     << Cli::tr("安全隧道会把本机发往企业网络的流量经企业的接入节点转发；同意请加上 "
                                "--accept-disclosure 重新运行")
                     << "\n";
            co_return 1;
        }
        disclosure.setAccepted();
    }
    TunnelService *tunnel = co_await services.syncedTunnelService();
    if (tunnel->status() == TunnelStatus::connected) {
        cliOut() << Cli::tr("已经连接") << "\n";
        co_return 0;
    }

    // Not a conditional expression: g++ 12 destroys a co_await result of one inside ?: twice.
    Connection c;
    if (state->userType() == UserType::employee)
        c = co_await employeeConnection(services, *state, *tunnel);
    else
        c = co_await adminConnection(services, *state, *tunnel, regenerate);
    if (!c.conf) {
        tellWhyNotConnected(services.settings(), *state, c, regenerate);
        co_return 1;
    }
    cliErr() << Cli::tr("正在连接 %1 …").arg(c.name) << "\n";
    cliErr().flush();
    const bool ok = co_await tunnel->connect(*c.conf, c.name);
    if (!ok) {
        cliErr() << "velmora-cli: "
                 << shownText(services.settings(), tunnel->lastError().value_or(QStringLiteral("请重试"))) << "\n";
        co_return 1;
    }
    cliOut() << Cli::tr("已连接") << "\n";
    co_return 0;
}

QCoro::Task<int> connectTunnel(AppServices &services, bool regenerate, bool acceptDisclosure)
{
    // The tunnel service is asked for a tunnel left running (to adopt it) while the session is
    // checked with the cloud, not after; the command ends only once that answer is in, whatever
    // the steps' end.
    services.tunnelService();
    auto connecting = connectSteps(services, regenerate, acceptDisclosure);
    const int code = co_await std::move(connecting);
    co_await services.syncedTunnelService();
    co_return code;
}

QCoro::Task<int> disconnectTunnel(AppServices &services)
{
    TunnelService *tunnel = co_await services.syncedTunnelService();
    co_await tunnel->disconnect();
    if (tunnel->status() == TunnelStatus::unknown) {
        cliErr() << "velmora-cli: " << Cli::tr("无法确认隧道已断开：隧道可能仍在运行。") << "\n"
                 << "  " << shownText(services.settings(), tunnel->lastError().value_or(QStringLiteral("请重试")))
                 << "\n";
        co_return 1;
    }
    if (tunnel->status() != TunnelStatus::disconnected) {
        cliErr() << "velmora-cli: "
                 << shownText(services.settings(), tunnel->lastError().value_or(QStringLiteral("请重试"))) << "\n";
        co_return 1;
    }
    cliOut() << Cli::tr("已断开") << "\n";
    co_return 0;
}

} // namespace

int runConnect(const CliArgs &args)
{
    const bool regenerate = args.isSet("regenerate");
    const bool accept = args.isSet("accept-disclosure");
    if (!args.operands().isEmpty()) {
        cliErr() << cliUsage("connect [--regenerate] [--accept-disclosure]");
        return 2;
    }
    return runWithServices([=](AppServices &s) { return connectTunnel(s, regenerate, accept); });
}

int runDisconnect(const CliArgs &args)
{
    if (!args.operands().isEmpty()) {
        cliErr() << cliUsage("disconnect");
        return 2;
    }
    return runWithServices([](AppServices &s) { return disconnectTunnel(s); });
}
