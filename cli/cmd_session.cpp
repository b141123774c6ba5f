// The session commands: login, logout, status, orgs, switch. They run on the same stores as the
// window program, so a session signed in here is the window's session and the other way round.
#include "app/api/account_records.h"
#include "app/api/api.h"
#include "app/core/app_services.h"
#include "app/core/app_state.h"
#include "app/core/secure_store.h"
#include "app/core/velmora_localizations.h"
#include "app/tunnel/tunnel_probe.h"
#include "app/tunnel/tunnel_service.h"
#include "cli/cli_commands.h"
#include "cli/terminal_input.h"

#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

// Secrets come from the terminal without echo, or line by line from standard input; never from
// the command line, where other users and shell histories see them.
class SecretInput {
public:
    explicit SecretInput(bool fromStdin) : m_fromStdin(fromStdin) {}

    // nullopt when there is nothing more to read.
    std::optional<QString> ask(const QString &prompt)
    {
        cliErr() << prompt << ": ";
        cliErr().flush();
        if (m_fromStdin) {
            std::string line;
            if (!std::getline(std::cin, line))
                return std::nullopt;
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            cliErr() << "\n";
            return QString::fromStdString(line);
        }
        return readHidden();
    }

    bool canAsk() const { return m_fromStdin || terminal::stdinIsTerminal(); }

private:
    std::optional<QString> readHidden()
    {
        const std::optional<std::string> line = terminal::readLineHidden();
        cliErr() << "\n";
        cliErr().flush();
        if (!line)
            return std::nullopt;
        return QString::fromStdString(*line);
    }

    bool m_fromStdin;
};

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

QString shown(const Settings &settings, const QString &source)
{
    return VelmoraLocalizations::forSettings(settings).text(source);
}

// The text to print for a failure, in the user's language.
QString failureText(const Settings &settings, std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const StoreError &) {
        return shown(settings, QStringLiteral("无法保存安全登录信息，请重新打开客户端后重试"));
    } catch (...) {
        return shown(settings, Api::userFacingError(std::current_exception()));
    }
}

QJsonValue orNull(const std::optional<QString> &v)
{
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}

QJsonValue orNull(const std::optional<int> &v)
{
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}

// A command's task to its end, with its failure caught inside the coroutine (an exception that
// escaped it would never end the event loop).
QCoro::Task<> drive(QCoro::Task<int> task, int &rc, std::exception_ptr &error, QEventLoop &loop)
{
    try {
        rc = co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    loop.quit();
}

// Runs one command against the real services, turning failures into a message and exit code 1.
int runSession(const std::function<QCoro::Task<int>(AppServices &)> &body)
{
    AppServices::Parts parts = AppServices::realParts();
    parts.checkForUpdates = false;
    AppServices services(std::move(parts));
    int rc = 1;
    std::exception_ptr error;
    QEventLoop loop;
    auto task = drive(body(services), rc, error, loop);
    if (!task.isReady())
        loop.exec();
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const UsageError &e) {
            cliErr() << "velmora-cli: " << QString::fromUtf8(e.what()) << "\n";
            rc = 2;
        } catch (...) {
            cliErr() << "velmora-cli: " << failureText(services.settings(), std::current_exception()) << "\n";
            rc = 1;
        }
    }
    services.dispose();
    return rc;
}

QCoro::Task<AppState *> signedInState(AppServices &services)
{
    AppState *state = co_await services.readyAppState();
    if (!state->isLoggedIn())
        throw std::runtime_error("not signed in (velmora-cli login ACCOUNT)");
    co_return state;
}

QCoro::Task<> finishStep(AppState &state, SecretInput &input, LoginPending pending)
{
    Api &api = state.api();
    const auto need = [&input](const QString &prompt) {
        auto value = input.ask(prompt);
        if (!value || value->trimmed().isEmpty())
            throw UsageError("no " + prompt.toLower().toStdString() + " given");
        return value->trimmed();
    };
    if (pending.step == QLatin1String("sms")) {
        co_await api.smsSend(pending);
        cliErr() << "SMS code sent to "
                 << (pending.phoneMasked.isEmpty() ? QStringLiteral("the bound phone") : pending.phoneMasked) << "\n";
        const QString code = need(QStringLiteral("SMS code"));
        const QJsonObject reply = co_await api.smsVerify(pending, code);
        co_await state.finishLogin(pending, reply);
    } else if (pending.step == QLatin1String("phone")) {
        cliErr() << "This account must bind a phone number first.\n";
        const QString phone = need(QStringLiteral("Phone"));
        co_await api.phoneSend(pending, phone);
        const QString code = need(QStringLiteral("SMS code"));
        const QJsonObject reply = co_await api.phoneVerify(pending, phone, code);
        co_await state.finishLogin(pending, reply);
    } else {
        throw std::runtime_error("this sign-in needs a step the command line does not offer; use the window");
    }
}

QCoro::Task<int> login(AppServices &services, QString account, bool fromStdin, bool acceptTerms)
{
    AppState *state = co_await services.readyAppState();
    if (!state->privacyAgreed()) {
        if (!acceptTerms) {
            cliErr() << shown(services.settings(), QStringLiteral("请先阅读并同意用户许可协议和隐私政策")) << "\n"
                     << "  " << services.settings().webUrl << "/terms\n"
                     << "  " << services.settings().webUrl << "/privacy\n"
                     << "then run again with --accept-terms\n";
            co_return 1;
        }
        co_await state->acceptConsent();
    }
    if (state->isLoggedIn()) {
        cliErr() << "already signed in as " << state->account() << " (velmora-cli logout first)\n";
        co_return 1;
    }
    SecretInput input(fromStdin);
    if (!input.canAsk())
        throw UsageError("standard input is not a terminal; pass --password-stdin to read secrets from it");
    const auto password = input.ask(QStringLiteral("Password"));
    if (!password || password->isEmpty() || account.trimmed().isEmpty()) {
        cliErr() << shown(services.settings(), QStringLiteral("请输入账号和密码")) << "\n";
        co_return 1;
    }

    std::optional<LoginPending> pending;
    bool mfa = false;
    try {
        pending = co_await state->login(account, *password);
    } catch (const ApiException &e) {
        if (!e.mfaRequired)
            throw;
        mfa = true;
    }
    if (mfa) {
        cliErr() << shown(services.settings(), QStringLiteral("请输入验证器上的 6 位动态码")) << "\n";
        const auto code = input.ask(QStringLiteral("Authenticator code"));
        if (!code || code->trimmed().isEmpty())
            throw UsageError("no authenticator code given");
        pending = co_await state->login(account, *password, code->trimmed());
    }
    if (pending)
        co_await finishStep(*state, input, *pending);

    // Success only for a session that was kept.
    if (!state->isLoggedIn()) {
        cliErr() << "velmora-cli: " << shown(services.settings(), QString::fromUtf8(AppState::kNoSessionMessage))
                 << "\n";
        co_return 1;
    }
    cliOut() << "signed in as " << state->account() << " (" << userTypeName(state->userType()) << ")\n";
    co_return 0;
}

QCoro::Task<int> logout(AppServices &services, bool force)
{
    AppState *state = co_await services.readyAppState();
    if (!state->isLoggedIn()) {
        cliOut() << "not signed in\n";
        co_return 0;
    }
    TunnelService *tunnel = co_await services.syncedTunnelService();
    const bool down = co_await tunnel->disconnectForSwitch();
    if (!down && !force) {
        cliErr() << shown(services.settings(), QStringLiteral("无法确认 VPN 已断开，请重试")) << "\n"
                 << "  velmora-cli logout --force signs out anyway\n";
        co_return 1;
    }
    co_await state->logout();
    cliOut() << "signed out\n";
    co_return 0;
}

QCoro::Task<QJsonObject> tunnelStatus(AppServices &services)
{
    TunnelService *tunnel = co_await services.syncedTunnelService();
    QJsonObject t;
    t.insert(QStringLiteral("status"), tunnelStatusName(tunnel->status()));
    t.insert(QStringLiteral("lastError"), orNull(tunnel->lastError()));
    const auto at = tunnel->connectedAt();
    t.insert(QStringLiteral("connectedAt"),
             at ? QJsonValue(at->toUTC().toString(Qt::ISODate)) : QJsonValue(QJsonValue::Null));
    const auto handshake = co_await services.tunnelProbe().lastHandshake();
    t.insert(QStringLiteral("handshakeAgeS"),
             handshake ? QJsonValue(static_cast<qint64>(handshake->secsTo(services.clock().now())))
                       : QJsonValue(QJsonValue::Null));
    t.insert(QStringLiteral("stale"), tunnel->handshakeStale());
    co_return t;
}

QCoro::Task<int> status(AppServices &services, bool json)
{
    AppState *state = co_await services.readyAppState();
    const bool signedIn = state->isLoggedIn();
    QJsonObject plan;
    plan.insert(QStringLiteral("plan_code"), orNull(state->planCode()));
    plan.insert(QStringLiteral("plan_name"), orNull(state->planName()));
    plan.insert(QStringLiteral("plan_status"), orNull(state->planStatus()));
    plan.insert(QStringLiteral("plan_expires_at"), orNull(state->planExpiresAt()));
    plan.insert(QStringLiteral("licensed_soft"), orNull(state->licensedSoft()));
    plan.insert(QStringLiteral("licensed_hw"), orNull(state->licensedHw()));
    plan.insert(QStringLiteral("licensed_devices"), orNull(state->licensedDevices()));
    plan.insert(QStringLiteral("device_count"), orNull(state->deviceCount()));

    QJsonObject o;
    o.insert(QStringLiteral("signedIn"), signedIn);
    o.insert(QStringLiteral("consent"), state->privacyAgreed());
    o.insert(QStringLiteral("account"), signedIn ? QJsonValue(state->account()) : QJsonValue(QJsonValue::Null));
    o.insert(QStringLiteral("displayName"), signedIn ? QJsonValue(state->displayName()) : QJsonValue(QJsonValue::Null));
    o.insert(QStringLiteral("userType"), userTypeName(state->userType()));
    o.insert(QStringLiteral("role"), signedIn ? QJsonValue(state->role()) : QJsonValue(QJsonValue::Null));
    o.insert(QStringLiteral("orgName"), orNull(state->orgName()));
    o.insert(QStringLiteral("orgId"), orNull(state->orgId()));
    o.insert(QStringLiteral("membershipId"), orNull(state->membershipId()));
    o.insert(QStringLiteral("contextKey"), signedIn ? QJsonValue(state->contextKey()) : QJsonValue(QJsonValue::Null));
    o.insert(QStringLiteral("phoneMasked"), state->phoneMasked());
    o.insert(QStringLiteral("plan"), plan);
    o.insert(QStringLiteral("accessRevokedNotice"), orNull(state->accessRevokedNotice()));
    // Told once: the reason a session ended goes with this report.
    const std::optional<QString> signedOutReason = signedIn ? std::nullopt : state->takeSignedOutReason();
    o.insert(QStringLiteral("signedOutReason"), orNull(signedOutReason));
    o.insert(QStringLiteral("bannerNotice"), orNull(state->bannerNotice()));
    o.insert(QStringLiteral("appVersion"), state->appVersion());
    const QJsonObject tunnelReport = co_await tunnelStatus(services);
    o.insert(QStringLiteral("tunnel"), tunnelReport);

    if (json) {
        cliOut() << QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)) << "\n";
        co_return 0;
    }
    const Settings &s = services.settings();
    if (!signedIn) {
        cliOut() << "not signed in\n";
        if (signedOutReason)
            cliOut() << "  " << shown(s, *signedOutReason) << "\n";
    } else {
        cliOut() << "account:   " << state->account() << " (" << userTypeName(state->userType()) << ", "
                 << state->role() << ")\n";
        cliOut() << "identity:  "
                 << (state->membershipId() ? QStringLiteral("membership ") + *state->membershipId()
                                           : QStringLiteral("personal"))
                 << "\n";
        cliOut() << "org:       " << state->orgName().value_or(QStringLiteral("-")) << "\n";
        cliOut() << "plan:      " << state->planName().value_or(state->planCode().value_or(QStringLiteral("-")))
                 << "\n";
        if (const auto notice = state->accessRevokedNotice())
            cliOut() << "revoked:   " << shown(s, *notice) << "\n";
        if (const auto banner = state->bannerNotice())
            cliOut() << "notice:    " << shown(s, *banner) << "\n";
    }
    const QJsonObject t = o.value(QStringLiteral("tunnel")).toObject();
    cliOut() << "tunnel:    " << t.value(QStringLiteral("status")).toString() << "\n";
    co_return 0;
}

QCoro::Task<int> orgs(AppServices &services, bool json)
{
    AppState *state = co_await signedInState(services);
    Api personal = state->personalApi();
    const QJsonObject reply = co_await personal.organizations();
    if (json) {
        cliOut() << QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact)) << "\n";
        co_return 0;
    }
    const Organizations orgs = Organizations::fromJson(reply);
    const bool personalActive = !state->membershipId();
    cliOut() << (personalActive ? "* " : "  ") << "personal  " << orgs.identity.orgName << " (" << orgs.identity.kind
             << ")\n";
    for (const Membership &m : orgs.memberships) {
        const bool current = state->membershipId() == m.id;
        cliOut() << (current ? "* " : "  ") << m.id << "  " << m.orgName << "  " << m.status << "\n";
    }
    co_return 0;
}

QCoro::Task<int> switchTo(AppServices &services, QString target)
{
    AppState *state = co_await signedInState(services);
    TunnelService *tunnel = co_await services.syncedTunnelService();
    const std::optional<QString> membership =
        target == QLatin1String("personal") ? std::nullopt : std::optional<QString>(target);
    if (membership == state->membershipId()) {
        cliOut() << "already on " << target << "\n";
        co_return 0;
    }
    // Made apart from its co_await: g++ 12 destroys the lambda temporaries of a full expression
    // holding a co_await twice.
    auto switching = state->switchOrganization(membership, [tunnel] { return tunnel->disconnectForSwitch(); });
    co_await std::move(switching);
    cliOut() << "switched to " << (membership ? state->orgName().value_or(target) : QStringLiteral("personal")) << "\n";
    co_return 0;
}

} // namespace

int runLogin(const QStringList &args)
{
    QString account;
    bool fromStdin = false;
    bool acceptTerms = false;
    for (const QString &a : args) {
        if (a == QLatin1String("--password-stdin"))
            fromStdin = true;
        else if (a == QLatin1String("--accept-terms"))
            acceptTerms = true;
        else if (!a.startsWith(QLatin1String("--")) && account.isEmpty())
            account = a;
        else {
            cliErr() << "usage: velmora-cli login ACCOUNT [--password-stdin] [--accept-terms]\n";
            return 2;
        }
    }
    if (account.isEmpty()) {
        cliErr() << "usage: velmora-cli login ACCOUNT [--password-stdin] [--accept-terms]\n";
        return 2;
    }
    return runSession([=](AppServices &s) { return login(s, account, fromStdin, acceptTerms); });
}

int runLogout(const QStringList &args)
{
    if (args.size() > 1 || (args.size() == 1 && args.first() != QLatin1String("--force"))) {
        cliErr() << "usage: velmora-cli logout [--force]\n";
        return 2;
    }
    const bool force = !args.isEmpty();
    return runSession([force](AppServices &s) { return logout(s, force); });
}

int runStatus(const QStringList &args)
{
    if (args.size() > 1 || (args.size() == 1 && args.first() != QLatin1String("--json"))) {
        cliErr() << "usage: velmora-cli status [--json]\n";
        return 2;
    }
    const bool json = !args.isEmpty();
    return runSession([json](AppServices &s) { return status(s, json); });
}

int runOrgs(const QStringList &args)
{
    if (args.size() > 1 || (args.size() == 1 && args.first() != QLatin1String("--json"))) {
        cliErr() << "usage: velmora-cli orgs [--json]\n";
        return 2;
    }
    const bool json = !args.isEmpty();
    return runSession([json](AppServices &s) { return orgs(s, json); });
}

int runSwitch(const QStringList &args)
{
    if (args.size() != 1 || args.first().isEmpty()) {
        cliErr() << "usage: velmora-cli switch ID|personal\n";
        return 2;
    }
    const QString target = args.first();
    return runSession([target](AppServices &s) { return switchTo(s, target); });
}
