// velmora-cli vcom: the serial mappings of the signed-in context. `add`, `remove` and `restart`
// change them as the serial devices screen does; `run` hosts their bridges in the foreground until
// interrupted; `list` shows them with the state, detail and counters of the bridges that the window
// program or a `vcom run` is hosting (read from their status files).
#include "app/api/api.h"
#include "app/base/velmora_localizations.h"
#include "app/services/app_services.h"
#include "app/session/session.h"
#include "app/vcom/serial_device.h"
#include "app/vcom/vcom_service.h"
#include "app/vcom/vcom_status_board.h"
#include "cli/cli_commands.h"
#include "cli/cli_session.h"
#include "cli/interrupt.h"

#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

namespace {

// The usage with one line per verb, in the run's language.
QString usage()
{
    QString text = cliUsage("vcom list [--json] | add DEVICE_ID | remove COM | restart COM | run");
    const std::pair<const char *, const char *> verbs[] = {
        {"list", "本账号和企业的 COM 口：状态、详情和字节数"},
        {"add", "把网关 DEVICE_ID（编号或序列号）的串口映射为一个新的本机 COM 口"},
        {"remove", "删除本机 COM 口及其端口对"},
        {"restart", "重启 COM 的转发（在运行转发的程序里）"},
        {"run", "在这里运行每个 COM 口的转发，直到被中断"},
    };
    for (const auto &[verb, summary] : verbs)
        text += QStringLiteral("  ") + QString::fromLatin1(verb).leftJustified(10) + cliText(summary) +
                QStringLiteral("\n");
    return text;
}

QCoro::Task<VcomService *> loadedService(AppServices &services, bool withBridges)
{
    Session *state = co_await signedInState(services);
    // The bridges follow the tunnel: its adoption of a running tunnel ends before the command
    // does, so no request to the tunnel service is left waiting when the program exits.
    auto adopting = services.syncedTunnelService();
    co_await std::move(adopting);
    VcomService &vcom = services.vcomService();
    vcom.setStartsBridges(withBridges);
    auto loading = vcom.load(state->contextKey());
    co_await std::move(loading);
    co_return &vcom;
}

QString byteText(qint64 n)
{
    return VcomStatusBoard::byteCount(n);
}

QCoro::Task<int> list(AppServices &services, bool json)
{
    auto loading = loadedService(services, false);
    VcomService *vcom = co_await std::move(loading);
    const Settings &settings = services.settings();
    QJsonArray rows;
    const QList<VcomMapping> mappings = vcom->mappings();
    for (const VcomMapping &m : mappings) {
        const std::optional<VcomStatusBoard::Entry> entry = VcomStatusBoard::read(settings.dataDir, m.com);
        QJsonObject row = m.toJson();
        row.insert(QStringLiteral("path"), vcom->comPortPath(m.com));
        row.insert(QStringLiteral("state"), entry ? entry->status.state : QStringLiteral("stopped"));
        row.insert(QStringLiteral("detail"), entry ? entry->status.detail : QString());
        row.insert(QStringLiteral("rx"), entry ? entry->status.rx : 0);
        row.insert(QStringLiteral("tx"), entry ? entry->status.tx : 0);
        row.insert(QStringLiteral("since"), entry ? entry->since.toString(Qt::ISODate) : QString());
        row.insert(QStringLiteral("hosted"), bool(entry));
        rows.append(row);
    }
    if (json) {
        cliOut() << QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Indented));
        co_return 0;
    }
    if (rows.isEmpty()) {
        cliOut() << shownText(settings, QStringLiteral("没有已添加的 COM 口")) << "\n";
        co_return 0;
    }
    for (const QJsonValue &value : std::as_const(rows)) {
        const QJsonObject r = value.toObject();
        QString state = r.value(QStringLiteral("state")).toString();
        if (!r.value(QStringLiteral("hosted")).toBool())
            state = shownText(settings, QStringLiteral("未运行"));
        cliOut() << r.value(QStringLiteral("com")).toString() << "  "
                 << r.value(QStringLiteral("device_name")).toString() << "  " << state << "  ↑ "
                 << byteText(r.value(QStringLiteral("rx")).toInteger()) << " ↓ "
                 << byteText(r.value(QStringLiteral("tx")).toInteger());
        const QString detail = r.value(QStringLiteral("detail")).toString();
        if (!detail.isEmpty())
            cliOut() << " · " << shownText(settings, detail);
        cliOut() << "  " << r.value(QStringLiteral("path")).toString() << "\n";
    }
    co_return 0;
}

QCoro::Task<int> add(AppServices &services, QString deviceId)
{
    Session *state = co_await signedInState(services);
    auto fetching = state->api().serialDevices(state->userType() == UserType::employee);
    const QList<QJsonObject> devices = co_await std::move(fetching);
    std::optional<SerialDevice> device;
    for (const QJsonObject &json : devices) {
        SerialDevice d = SerialDevice::fromJson(json);
        if (d.id == deviceId || (!d.sn.isEmpty() && d.sn == deviceId))
            device = d;
    }
    if (!device) {
        cliErr() << "velmora-cli: " << shownText(services.settings(), QStringLiteral("没有这台带串口的设备："))
                 << deviceId << "\n";
        co_return 1;
    }
    auto loading = loadedService(services, false);
    VcomService *vcom = co_await std::move(loading);
    auto adding = vcom->addMapping(*device);
    const QString com = co_await std::move(adding);
    cliOut() << shownText(services.settings(), QStringLiteral("已创建 {com} ↔ {name}，上位机软件里选 {com} 即可"))
                    .replace(QStringLiteral("{com}"), com)
                    .replace(QStringLiteral("{name}"), device->name)
             << "\n"
             << vcom->comPortPath(com) << "\n";
    co_return 0;
}

bool knownCom(VcomService *vcom, const QString &com)
{
    const QList<VcomMapping> mappings = vcom->mappings();
    return std::any_of(mappings.begin(), mappings.end(), [&](const VcomMapping &m) { return m.com == com; });
}

QCoro::Task<int> remove(AppServices &services, QString com)
{
    auto loading = loadedService(services, false);
    VcomService *vcom = co_await std::move(loading);
    if (!knownCom(vcom, com)) {
        cliErr() << "velmora-cli: " << shownText(services.settings(), QStringLiteral("没有这个 COM 口：")) << com
                 << "\n";
        co_return 1;
    }
    try {
        auto removing = vcom->removeMapping(com);
        co_await std::move(removing);
    } catch (const std::exception &e) {
        cliErr() << "velmora-cli: "
                 << shownText(services.settings(), QStringLiteral("端口对清理失败：{error}（映射已移除，请手动删除）"))
                        .replace(QStringLiteral("{error}"), shownText(services.settings(), QString::fromUtf8(e.what())))
                 << "\n";
        co_return 1;
    }
    cliOut() << shownText(services.settings(), QStringLiteral("已删除 {com}")).replace(QStringLiteral("{com}"), com)
             << "\n";
    co_return 0;
}

QCoro::Task<int> restart(AppServices &services, QString com)
{
    auto loading = loadedService(services, false);
    VcomService *vcom = co_await std::move(loading);
    if (!knownCom(vcom, com)) {
        cliErr() << "velmora-cli: " << shownText(services.settings(), QStringLiteral("没有这个 COM 口：")) << com
                 << "\n";
        co_return 1;
    }
    if (!VcomStatusBoard::requestRestart(services.settings().dataDir, com)) {
        cliErr() << "velmora-cli: " << shownText(services.settings(), QStringLiteral("没有正在运行的转发")) << "\n";
        co_return 1;
    }
    cliOut() << shownText(services.settings(), QStringLiteral("已请求重启 {com}")).replace(QStringLiteral("{com}"), com)
             << "\n";
    co_return 0;
}

QCoro::Task<int> run(AppServices &services)
{
    // One host per mapping: another one (the window program, another `vcom run`) keeps its bridges.
    auto loading = loadedService(services, false);
    VcomService *vcom = co_await std::move(loading);
    {
        QStringList hosted;
        const QList<VcomMapping> mappings = vcom->mappings();
        for (const VcomMapping &m : mappings) {
            if (VcomStatusBoard::read(services.settings().dataDir, m.com))
                hosted << m.com;
        }
        if (!hosted.isEmpty()) {
            cliErr() << "velmora-cli: "
                     << shownText(services.settings(), QStringLiteral("另一个程序已在运行这些 COM 口的转发：") +
                                                           hosted.join(QStringLiteral(", ")))
                     << "\n";
            co_return 1;
        }
    }
    auto starting = vcom->startBridges();
    co_await std::move(starting);
    VcomStatusBoard board(*vcom, services.settings().dataDir);
    auto interrupted = waitForInterrupt();
    co_await std::move(interrupted);
    co_return 0;
}

} // namespace

int runVcom(const CliArgs &args)
{
    const QString verb = args.operands().value(0);
    const QStringList rest = args.operands().mid(1);
    const bool json = args.isSet("json");
    if (verb == QLatin1String("list") && rest.isEmpty())
        return runWithServices([json](AppServices &s) { return list(s, json); });
    // --json is list's only.
    if (json) {
        cliErr() << usage();
        return 2;
    }
    if (verb == QLatin1String("add") && rest.size() == 1)
        return runWithServices([id = rest.first()](AppServices &s) { return add(s, id); });
    if (verb == QLatin1String("remove") && rest.size() == 1)
        return runWithServices([com = rest.first().toUpper()](AppServices &s) { return remove(s, com); });
    if (verb == QLatin1String("restart") && rest.size() == 1)
        return runWithServices([com = rest.first().toUpper()](AppServices &s) { return restart(s, com); });
    if (verb == QLatin1String("run") && rest.isEmpty())
        return runWithServices([](AppServices &s) { return run(s); });
    cliErr() << usage();
    return 2;
}
