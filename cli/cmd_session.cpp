// The session commands: login, logout, status, orgs, switch. They run on the same stores as the
// window program, so a session signed in here is the window's session and the other way round.
#include "app/api/account_records.h"
#include "app/api/api.h"
#include "app/base/secure_store.h"
#include "app/base/velmora_localizations.h"
#include "app/services/app_services.h"
#include "app/session/access_moved.h"
#include "app/session/identity_steps.h"
#include "app/session/session.h"
#include "app/tunnel/tunnel_keys.h"
#include "app/tunnel/tunnel_probe.h"
#include "app/tunnel/tunnel_service.h"
#include "cli/cli_command.h"
#include "cli/cli_commands.h"
#include "cli/cli_session.h"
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
    // The source is fixed for the whole login, so password, dynamic code and SMS code all come
    // from the same place. With standard input that is one line each, in the order asked: a first
    // line with the password, a second with the code.
    explicit SecretInput(bool fromStdin) : m_fromStdin(fromStdin) {}

    // nullopt when there is nothing more to read.
    std::optional<QString> ask(const QString &prompt)
    {
        // Prompts go to the error stream, which leaves standard output to the command's result.
        // The flush is needed because the prompt has no line end and the read that follows blocks.
        cliErr() << prompt << ": ";
        cliErr().flush();
        if (m_fromStdin) {
            // End of input gives nullopt, whereas an empty line gives an empty string; callers
            // that need a value have to test for both.
            std::string line;
            if (!std::getline(std::cin, line))
                return std::nullopt;
            // Input with CRLF line ends leaves a carriage return that would become part of the
            // password: "abc\r" is read as "abc". Other white space is kept, since it can belong
            // to a password.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            cliErr() << "\n";
            return QString::fromStdString(line);
        }
        return readHidden();
    }

    // Asked before the first prompt. When reading from standard input this is true even if nothing
    // is there; ask() then reports the end of input.
    bool canAsk() const { return m_fromStdin || terminal::stdinIsTerminal(); }

private:
    std::optional<QString> readHidden()
    {
        const std::optional<std::string> line = terminal::readLineHidden();
        // The Enter that ended the hidden line was not echoed, so the line break is written here,
        // before the result is looked at, and appears on failure too.
        cliErr() << "\n";
        cliErr().flush();
        if (!line)
            return std::nullopt;
        return QString::fromStdString(*line);
    }

    bool m_fromStdin;
};

// A tunnel status name as a person reads it; unknown names as they are.
QString tunnelStatusText(const QString &name)
{
    static const QHash<QString, const char *> texts{
        {QStringLiteral("disconnected"), QT_TRANSLATE_NOOP("Velmora", "未连接")},
        {QStringLiteral("connecting"), "连接中"},
        {QStringLiteral("connected"), "已连接"},
        {QStringLiteral("disconnecting"), "断开中…"},
        {QStringLiteral("error"), "异常"},
        {QStringLiteral("unknown"), QT_TRANSLATE_NOOP("Velmora", "无法确定")},
    };
    const auto it = texts.constFind(name);
    return it == texts.cend() ? name : cliText(*it);
}

// The two overloads write an absent value as null, so the status report keeps its keys whether or
// not a value is known.
QJsonValue orNull(const std::optional<QString> &v)
{
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}

QJsonValue orNull(const std::optional<int> &v)
{
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}

// Carries a login past the password when the server wants a phone step. The pending login is taken
// by value and lives in this coroutine; the session and the input are references into login(),
// which waits for this task.
QCoro::Task<> finishStep(Session &state, SecretInput &input, LoginPending pending)
{
    Api &api = state.api();
    // An empty answer and the end of input are treated alike: both throw CliUsageError, which
    // gives exit code 2. The prompt is lowered because it lands in the middle of a sentence;
    // Chinese prompts are not changed by that.
    const auto need = [&input](const QString &prompt) {
        auto value = input.ask(prompt);
        if (!value || value->trimmed().isEmpty())
            throw CliUsageError(Cli::tr("未输入%1").arg(prompt.toLower()).toStdString());
        return value->trimmed();
    };
    // The code is sent before it is asked for, and a failed send throws before any prompt appears.
    if (pending.step == QLatin1String("sms")) {
        co_await api.smsSend(pending);
        cliErr() << Cli::tr("短信验证码已发送到 %1")
                        .arg(pending.phoneMasked.isEmpty() ? Cli::tr("已绑定的手机号") : pending.phoneMasked)
                 << "\n";
        const QString code = need(Cli::tr("短信验证码"));
        const QJsonObject reply = co_await api.smsVerify(pending, code);
        co_await state.finishLogin(pending, reply);
    } else if (pending.step == QLatin1String("phone")) {
        cliErr() << Cli::tr("该账号需要先绑定手机号。") << "\n";
        // The same number goes to phoneSend and phoneVerify, so it is asked once and kept.
        const QString phone = need(Cli::tr("手机号"));
        co_await api.phoneSend(pending, phone);
        const QString code = need(Cli::tr("短信验证码"));
        const QJsonObject reply = co_await api.phoneVerify(pending, phone, code);
        co_await state.finishLogin(pending, reply);
    } else {
        // Any other step ends the command with exit code 1 and leaves the login unfinished.
        throw std::runtime_error(Cli::tr("该登录需要命令行不提供的步骤，请使用窗口程序").toStdString());
    }
}

QCoro::Task<int> login(AppServices &services, QString account, bool fromStdin, bool acceptTerms)
{
    Session *state = co_await services.readySession();
    // Consent is settled before a password is asked for. With --accept-terms it is stored at once,
    // so it stays given even if the login then fails.
    if (!state->privacyAgreed()) {
        if (!acceptTerms) {
            cliErr() << shownText(services.settings(), QStringLiteral("请先阅读并同意用户许可协议和隐私政策")) << "\n"
                     << "  " << services.settings().webUrl << "/terms\n"
                     << "  " << services.settings().webUrl << "/privacy\n"
                     << Cli::tr("然后加上 --accept-terms 重新运行") << "\n";
            co_return 1;
        }
        co_await state->acceptConsent();
    }
    // An existing session is not replaced; the user has to log out first, and that path also takes
    // the tunnel down.
    if (state->isLoggedIn()) {
        cliErr() << Cli::tr("已登录为 %1（请先运行 velmora-cli logout）").arg(state->account()) << "\n";
        co_return 1;
    }
    SecretInput input(fromStdin);
    // Without a terminal and without --password-stdin there is nowhere to read a secret from,
    // which counts as bad usage, exit code 2.
    if (!input.canAsk())
        throw CliUsageError(Cli::tr("标准输入不是终端；加上 --password-stdin 可从中读取密钥").toStdString());
    const auto password = input.ask(Cli::tr("密码"));
    // runLogin has already refused an empty account, so the trimmed test catches one made of
    // spaces. The password is tested untrimmed, because spaces may be part of it.
    if (!password || password->isEmpty() || account.trimmed().isEmpty()) {
        cliErr() << shownText(services.settings(), QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "请输入账号和密码")))
                 << "\n";
        co_return 1;
    }

    // The need for a dynamic code is only noted in the handler and acted on after it, because C++
    // does not allow co_await inside a catch block. Any other API failure is thrown on to
    // runWithServices.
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
        cliErr() << shownText(services.settings(), QStringLiteral("请输入验证器上的 6 位动态码")) << "\n";
        const QString prompt = Cli::tr("动态码（6 位）");
        const auto code = input.ask(prompt);
        if (!code || code->trimmed().isEmpty())
            throw CliUsageError(Cli::tr("未输入%1").arg(prompt).toStdString());
        // The whole login is repeated with the code added, so account and password must still be
        // at hand. This call stands outside the try, so a wrong code ends the command with its
        // error; there is no second prompt.
        pending = co_await state->login(account, *password, code->trimmed());
    }
    // An empty pending login means that the server wanted no further step.
    if (pending)
        co_await finishStep(*state, input, *pending);

    // Success only for a session that was kept.
    if (!state->isLoggedIn()) {
        cliErr() << "velmora-cli: " << shownText(services.settings(), QString::fromUtf8(Session::kNoSessionMessage))
                 << "\n";
        co_return 1;
    }
    // The two-argument arg() fills both places in one pass, so an account name containing "%2" is
    // not filled in again.
    cliOut() << Cli::tr("已登录：%1（%2）").arg(state->account(), userTypeName(state->userType())) << "\n";
    co_return 0;
}

// Takes the tunnel down first and ends the session afterwards, so that a failure can still leave
// the user signed in. A confirmed stop gives exit code 0. An unconfirmed stop keeps the session
// and gives 1; with --force the session ends, but the exit code is still 1.
QCoro::Task<int> logout(AppServices &services, bool force)
{
    Session *state = co_await services.readySession();
    // Logging out twice is no failure, so scripts can call this without asking for the status
    // first.
    if (!state->isLoggedIn()) {
        cliOut() << Cli::tr("未登录") << "\n";
        co_return 0;
    }
    TunnelService *tunnel = co_await services.syncedTunnelService();
    const bool down = co_await tunnel->disconnectForSwitch();
    const Settings &s = services.settings();
    // The session is kept here, so the user can try again.
    if (!down && !force) {
        cliErr() << "velmora-cli: " << Cli::tr("无法确认隧道已断开，未退出登录。") << "\n";
        if (const auto why = tunnel->lastError())
            cliErr() << "  " << shownText(s, *why) << "\n";
        cliErr() << "  " << Cli::tr("velmora-cli logout --force 可强制退出登录") << "\n";
        co_return 1;
    }
    // Reached only when the tunnel is confirmed down or --force was given.
    co_await state->logout();
    if (!down) {
        // Signed out as asked, but the tunnel was not seen to stop: say so, and how to end it.
        cliOut() << Cli::tr("已退出登录") << "\n";
        cliErr() << "velmora-cli: " << Cli::tr("无法确认隧道已断开：隧道可能仍在运行，内网流量仍会经过它。") << "\n";
        if (const auto why = tunnel->lastError())
            cliErr() << "  " << shownText(s, *why) << "\n";
        cliErr() << "  " << Cli::tr("隧道服务恢复运行后，用下面的命令结束隧道：") << "\n"
                 << "  velmora-cli disconnect\n";
        // Not 0, although the logout itself was done: a script has to learn that the tunnel may
        // still carry traffic.
        co_return 1;
    }
    cliOut() << Cli::tr("已退出登录") << "\n";
    co_return 0;
}

// Builds the "tunnel" part of the status report from the local service. status() adds the "access"
// and "accessReason" keys afterwards, since those need the cloud.
QCoro::Task<QJsonObject> tunnelStatus(AppServices &services)
{
    TunnelService *tunnel = co_await services.syncedTunnelService();
    QJsonObject t;
    t.insert(QStringLiteral("status"), tunnelStatusName(tunnel->status()));
    t.insert(QStringLiteral("lastError"), orNull(tunnel->lastError()));
    t.insert(QStringLiteral("usedByOtherUser"), tunnel->usedByOtherUser());
    t.insert(QStringLiteral("stopUnconfirmed"), tunnel->stopUnconfirmed());
    const auto at = tunnel->connectedAt();
    t.insert(QStringLiteral("connectedAt"),
             at ? QJsonValue(at->toUTC().toString(Qt::ISODate)) : QJsonValue(QJsonValue::Null));
    // Only this user's own tunnel has a handshake to tell of; another user's is not this one's.
    std::optional<QDateTime> handshake;
    if (tunnel->status() == TunnelStatus::connected)
        handshake = co_await services.tunnelProbe().lastHandshake();
    // The age counts from the handshake to now: a handshake at 12:00:00 read at 12:00:45 gives 45.
    // It is null when the tunnel is not connected or no handshake is known.
    t.insert(QStringLiteral("handshakeAgeS"),
             handshake ? QJsonValue(static_cast<qint64>(handshake->secsTo(services.clock().now())))
                       : QJsonValue(QJsonValue::Null));
    t.insert(QStringLiteral("stale"), tunnel->handshakeStale());
    co_return t;
}

// Collects everything into one JSON object first, then prints that object or a text made from the
// same state. Being signed out, or having a tunnel in trouble, is a result and not a failure, so
// both forms return 0.
QCoro::Task<int> status(AppServices &services, bool json)
{
    Session *state = co_await services.readySession();
    const bool signedIn = state->isLoggedIn();
    // Every plan key is written, with null for what is not known. These keys use underscores,
    // unlike the rest of the report, and readers of the JSON depend on the exact names.
    QJsonObject plan;
    plan.insert(QStringLiteral("plan_code"), orNull(state->plan().code));
    plan.insert(QStringLiteral("plan_name"), orNull(state->plan().name));
    plan.insert(QStringLiteral("plan_status"), orNull(state->plan().status));
    plan.insert(QStringLiteral("plan_expires_at"), orNull(state->plan().expiresAt));
    plan.insert(QStringLiteral("licensed_soft"), orNull(state->plan().licensedSoft));
    plan.insert(QStringLiteral("licensed_hw"), orNull(state->plan().licensedHw));
    plan.insert(QStringLiteral("licensed_devices"), orNull(state->plan().licensedDevices));
    plan.insert(QStringLiteral("device_count"), orNull(state->plan().deviceCount));

    QJsonObject o;
    // While signed out, the account, display name, role and context key are written as null, so
    // that no leftover or empty value passes for a real one.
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
    o.insert(QStringLiteral("accessRevokedNotice"), orNull(state->notices().accessRevoked()));
    // Told once: the reason a session ended goes with this report.
    const std::optional<QString> signedOutReason = signedIn ? std::nullopt : state->notices().takeSignedOutReason();
    // The value was taken into a local because the text form below prints it too, and the notice
    // can be taken only once.
    o.insert(QStringLiteral("signedOutReason"), orNull(signedOutReason));
    o.insert(QStringLiteral("bannerNotice"), orNull(state->notices().banner()));
    o.insert(QStringLiteral("appVersion"), state->appVersion());
    // Kept apart from the report until the access result is known: insert() stores a copy, so keys
    // added after it would not reach the output.
    QJsonObject tunnelReport = co_await tunnelStatus(services);
    // Whether the running tunnel's access is still this computer's: the local service cannot tell
    // (a tunnel whose key another computer took stays up, with no traffic), the cloud can, in one
    // question. Asked for this user's own connected tunnel when this computer holds its key (an
    // employee's key pair, an administrator's access client); else null: not asked.
    std::optional<access_moved::KeyCheck> access;
    // All three must hold before the cloud is asked. A tunnel of another user of this computer
    // says nothing about this account's key.
    const bool ownTunnelUp = signedIn &&
                             tunnelReport.value(QStringLiteral("status")).toString() == QLatin1String("connected") &&
                             !tunnelReport.value(QStringLiteral("usedByOtherUser")).toBool();
    const std::optional<QString> clientId = state->activeAdminClientId();
    const std::optional<QString> clientKey = state->activeAdminServerPub();
    // Every user type but employee goes this way and is checked by client id and server key. If
    // either is missing or empty, nothing is asked and the access stays null.
    if (ownTunnelUp && state->userType() != UserType::employee && clientId && !clientId->isEmpty() && clientKey &&
        !clientKey->isEmpty()) {
        Api api = state->api();
        access = co_await access_moved::checkClientKey(api, *clientId, *clientKey);
    }
    if (ownTunnelUp && state->userType() == UserType::employee) {
        // An employee is checked by the public half of the key pair stored for the current
        // context. No stored pair leaves the access null, while a store that cannot be read gives
        // "unknown" with the reason, so that the rest of the status is still shown. The cloud is
        // asked outside the try, because the handler is only for the store.
        std::optional<TunnelKeyPair> pair;
        try {
            pair = services.tunnelKeys().stored(state->contextKey());
        } catch (const std::exception &e) {
            access = access_moved::KeyCheck{access_moved::KeyCheck::State::unknown, QString::fromUtf8(e.what())};
        }
        if (pair) {
            Api api = state->api();
            access = co_await access_moved::checkKey(api, pair->pub);
        }
    }
    using KeyState = access_moved::KeyCheck::State;
    // Gives null for "not asked" and a name for each answer. The switch has no default, so a
    // compiler that warns about unhandled enumerators can point here when a state is added;
    // "unknown" leaves the switch and takes the return below it.
    const auto accessName = [&access]() -> QJsonValue {
        if (!access)
            return QJsonValue(QJsonValue::Null);
        switch (access->state) {
        case KeyState::current:
            return QStringLiteral("current");
        case KeyState::moved:
            return QStringLiteral("moved");
        case KeyState::unknown:
            break;
        }
        return QStringLiteral("unknown");
    };
    tunnelReport.insert(QStringLiteral("access"), accessName());
    // The reason is given only with "unknown"; the other two answers need none.
    tunnelReport.insert(QStringLiteral("accessReason"), access && access->state == KeyState::unknown
                                                            ? QJsonValue(access->reason)
                                                            : QJsonValue(QJsonValue::Null));
    o.insert(QStringLiteral("tunnel"), tunnelReport);

    if (json) {
        cliOut() << QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)) << "\n";
        co_return 0;
    }
    const Settings &s = services.settings();
    if (!signedIn) {
        cliOut() << Cli::tr("未登录") << "\n";
        if (signedOutReason)
            cliOut() << "  " << shownText(s, *signedOutReason) << "\n";
    } else {
        cliOut() << Cli::tr("账号：%1（%2，%3）").arg(state->account(), userTypeName(state->userType()), state->role())
                 << "\n";
        // No membership id means the personal identity, the same rule that orgs and switchTo
        // follow.
        cliOut() << Cli::tr("身份：%1")
                        .arg(state->membershipId() ? Cli::tr("企业成员身份 %1").arg(*state->membershipId())
                                                   : Cli::tr("个人身份"))
                 << "\n";
        cliOut() << Cli::tr("企业：%1").arg(state->orgName().value_or(QStringLiteral("-"))) << "\n";
        // The plan's name is preferred, then its code, then a dash.
        cliOut()
            << Cli::tr("套餐：%1").arg(state->plan().name.value_or(state->plan().code.value_or(QStringLiteral("-"))))
            << "\n";
        if (const auto notice = state->notices().accessRevoked())
            cliOut() << Cli::tr("已失去权限：%1").arg(shownText(s, *notice)) << "\n";
        if (const auto banner = state->notices().banner())
            cliOut() << Cli::tr("通知：%1").arg(shownText(s, *banner)) << "\n";
    }
    // The text is made from the finished report, so it shows the same tunnel state as --json.
    const QJsonObject t = o.value(QStringLiteral("tunnel")).toObject();
    const QString tunnelState = t.value(QStringLiteral("status")).toString();
    // The order matters: a moved key has to win over the plain status, which would still say
    // connected. The first two cases cannot both hold, since the access is not asked for when
    // another user has the tunnel.
    if (t.value(QStringLiteral("usedByOtherUser")).toBool())
        cliOut() << Cli::tr("隧道：正由本机的另一位用户使用") << "\n";
    else if (access && access->state == KeyState::moved)
        cliOut() << Cli::tr("隧道：接入已转移到另一台电脑") << "\n";
    else
        cliOut() << Cli::tr("隧道：%1").arg(tunnelStatusText(tunnelState)) << "\n";
    if (access && access->state == KeyState::moved) {
        // An administrator's client takes a new key on this computer; an employee's takes this
        // computer's key again.
        const bool admin = state->userType() != UserType::employee;
        cliOut() << "  " << Cli::tr("本机隧道仍在运行，但已不再传输流量；结束它，或重新连接以把接入转回本机：") << "\n"
                 << "  velmora-cli disconnect\n"
                 << (admin ? "  velmora-cli connect --regenerate\n" : "  velmora-cli connect\n");
    } else if (access && access->state == KeyState::unknown) {
        // A failed question to the cloud is shown as a doubt beside the tunnel state and does not
        // replace it.
        cliOut() << "  " << Cli::tr("无法向云端确认接入是否仍在本机：%1").arg(shownText(s, access->reason)) << "\n";
    }
    // Why it cannot be told, or why the tunnel went.
    if (const QString why = t.value(QStringLiteral("lastError")).toString(); !why.isEmpty())
        cliOut() << "  " << shownText(s, why) << "\n";
    if (tunnelState == QLatin1String("unknown"))
        cliOut() << "  " << Cli::tr("隧道可能仍在运行。") << "\n";
    co_return 0;
}

// Lists the identities the account can switch to, asked through the personal API whatever identity
// is active now. With --json the server's reply is printed as received, before it is parsed into
// Organizations.
QCoro::Task<int> orgs(AppServices &services, bool json)
{
    Session *state = co_await signedInState(services);
    Api personal = state->personalApi();
    const QJsonObject reply = co_await personal.organizations();
    if (json) {
        cliOut() << QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact)) << "\n";
        co_return 0;
    }
    const Organizations orgs = Organizations::fromJson(reply);
    // The star marks the active identity. Without a membership id the personal line has it, and no
    // row below can match, because an empty optional equals no id.
    const bool personalActive = !state->membershipId();
    cliOut() << (personalActive ? "* " : "  ") << Cli::tr("个人身份") << "  " << orgs.identity.orgName << " ("
             << orgs.identity.kind << ")\n";
    for (const Membership &m : orgs.memberships) {
        const bool current = state->membershipId() == m.id;
        cliOut() << (current ? "* " : "  ") << m.id << "  " << m.orgName << "  " << m.status << "\n";
    }
    co_return 0;
}

// Changes the active identity to a membership id, or to the personal one for the word "personal".
// The id is not checked against the list that orgs prints.
QCoro::Task<int> switchTo(AppServices &services, QString target)
{
    Session *state = co_await signedInState(services);
    TunnelService *tunnel = co_await services.syncedTunnelService();
    const std::optional<QString> membership =
        target == QLatin1String("personal") ? std::nullopt : std::optional<QString>(target);
    // Two empty optionals compare equal, so "switch personal" in the personal identity ends here
    // too. It returns before the switch starts, which leaves a running tunnel untouched.
    if (membership == state->membershipId()) {
        cliOut() << Cli::tr("已在 %1").arg(target) << "\n";
        co_return 0;
    }
    // Made apart from its co_await: g++ 12 destroys the lambda temporaries of a full expression
    // holding a co_await twice.
    auto switching = switchOrganizationOrThrow(*state, membership, [tunnel] { return tunnel->disconnectForSwitch(); });
    const SwitchEnd end = co_await std::move(switching);
    if (end == SwitchEnd::sessionEnded) {
        // Signed out meanwhile, by another front end on the same store: nothing was switched.
        cliErr() << "velmora-cli: " << Cli::tr("未登录") << "\n";
        co_return 1;
    }
    // The name is read after the switch, so it is that of the new organization; the typed id
    // stands in when there is none.
    cliOut() << Cli::tr("已切换到 %1").arg(membership ? state->orgName().value_or(target) : Cli::tr("个人身份"))
             << "\n";
    co_return 0;
}

} // namespace

int runLogin(const CliArgs &args)
{
    // Any count of operands other than one leaves the account empty and so ends in the usage text,
    // which also covers an empty operand.
    const QString account = args.operands().size() == 1 ? args.operands().first() : QString();
    const bool fromStdin = args.isSet("password-stdin");
    const bool acceptTerms = args.isSet("accept-terms");
    if (account.isEmpty()) {
        cliErr() << cliUsage("login ACCOUNT [--password-stdin] [--accept-terms]");
        return 2;
    }
    // The values are captured by copy and copied again into the coroutine's parameters, so nothing
    // in it points back into the argument list.
    return runWithServices([=](AppServices &s) { return login(s, account, fromStdin, acceptTerms); });
}

int runLogout(const CliArgs &args)
{
    if (!args.operands().isEmpty()) {
        cliErr() << cliUsage("logout [--force]");
        return 2;
    }
    // Read before the services start; logout() uses it only when the tunnel's stop cannot be
    // confirmed.
    const bool force = args.isSet("force");
    return runWithServices([force](AppServices &s) { return logout(s, force); });
}

int runStatus(const CliArgs &args)
{
    // Operands are refused before the services are built, so a mistyped command does not use up
    // the one-time reason why a session ended.
    if (!args.operands().isEmpty()) {
        cliErr() << cliUsage("status [--json]");
        return 2;
    }
    const bool json = args.isSet("json");
    return runWithServices([json](AppServices &s) { return status(s, json); });
}

int runOrgs(const CliArgs &args)
{
    // The command takes no filter; an operand is a usage error, exit code 2.
    if (!args.operands().isEmpty()) {
        cliErr() << cliUsage("orgs [--json]");
        return 2;
    }
    const bool json = args.isSet("json");
    return runWithServices([json](AppServices &s) { return orgs(s, json); });
}

int runSwitch(const CliArgs &args)
{
    // Exactly one operand that is not empty is needed. It is passed on as typed, so surrounding
    // spaces or "Personal" with a capital would be taken for a membership id.
    if (args.operands().size() != 1 || args.operands().first().isEmpty()) {
        cliErr() << cliUsage("switch ID|personal");
        return 2;
    }
    const QString target = args.operands().first();
    return runWithServices([target](AppServices &s) { return switchTo(s, target); });
}
