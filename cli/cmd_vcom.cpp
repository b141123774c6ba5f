// velmora-cli vcom: the serial mappings of the signed-in context. `add`, `remove` and `restart`
// change them as the serial devices screen does; `run` hosts their bridges in the foreground until
// interrupted; `list` shows them with the state, detail and counters of the bridges that the window
// program or a `vcom run` is hosting (read from their status files); `trace` streams the bytes of
// one of them (or their Modbus RTU frames) from its host until interrupted.
#include "app/api/api.h"
#include "app/base/signal_wait.h"
#include "app/base/velmora_localizations.h"
#include "app/services/app_services.h"
#include "app/session/session.h"
#include "app/vcom/modbus_rtu.h"
#include "app/vcom/modbus_text.h"
#include "app/vcom/serial_device.h"
#include "app/vcom/vcom_service.h"
#include "app/vcom/vcom_status_board.h"
#include "app/vcom/vcom_trace_server.h"
#include "cli/cli_command.h"
#include "cli/cli_commands.h"
#include "cli/cli_session.h"
#include "cli/interrupt.h"

#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace {

// The usage with one line per verb, in the run's language.
QString usage()
{
    QString text =
        cliUsage("vcom list [--json] | add DEVICE_ID | remove COM | restart COM | run | trace COM [--modbus] [--json]");
    // QT_TRANSLATE_NOOP only marks the strings for extraction; the lookup happens in the loop
    // below through cliText, once the language of the run is known.
    const std::pair<const char *, const char *> verbs[] = {
        {"list", QT_TRANSLATE_NOOP("Velmora", "本账号和企业的 COM 口：状态、详情和字节数")},
        {"add", QT_TRANSLATE_NOOP("Velmora", "把网关 DEVICE_ID（编号或序列号）的串口映射为一个新的本机 COM 口")},
        {"remove", QT_TRANSLATE_NOOP("Velmora", "删除本机 COM 口及其端口对")},
        {"restart", QT_TRANSLATE_NOOP("Velmora", "重启 COM 的转发（在运行转发的程序里）")},
        {"run", QT_TRANSLATE_NOOP("Velmora", "在这里运行每个 COM 口的转发，直到被中断")},
        {"trace",
         QT_TRANSLATE_NOOP("Velmora", "持续显示 COM 口收发的字节（--modbus：解析的 Modbus RTU 帧），直到被中断")},
    };
    // Padding to ten columns lines the summaries up: "list" gets six spaces and "restart" three. A
    // longer verb would not be cut, only break the alignment.
    for (const auto &[verb, summary] : verbs)
        text += QStringLiteral("  ") + QString::fromLatin1(verb).leftJustified(10) + cliText(summary) +
                QStringLiteral("\n");
    return text;
}

// Common start of the verbs that work on mappings: it waits for the signed-in session and the
// tunnel, then loads the mappings of that session's context. The returned pointer belongs to
// services and must not be deleted. Callers here pass false for withBridges; even `run` does,
// because it must look for other hosts before it starts anything.
QCoro::Task<VcomService *> loadedService(AppServices &services, bool withBridges)
{
    Session *state = co_await signedInState(services);
    // The bridges follow the tunnel: its adoption of a running tunnel ends before the command
    // does, so no request to the tunnel service is left waiting when the program exits.
    auto adopting = services.syncedTunnelService();
    co_await std::move(adopting);
    VcomService &vcom = services.vcomService();
    // Set before load(), so the choice is already in place when the mappings arrive.
    vcom.setStartsBridges(withBridges);
    auto loading = vcom.load(state->contextKey());
    co_await std::move(loading);
    co_return &vcom;
}

QString byteText(qint64 n)
{
    return VcomStatusBoard::byteCount(n);
}

// Builds one JSON row per mapping and uses the rows for both outputs; the text form reads its
// columns back from them, so a renamed key has to change in both places.
QCoro::Task<int> list(AppServices &services, bool json)
{
    auto loading = loadedService(services, false);
    VcomService *vcom = co_await std::move(loading);
    const Settings &settings = services.settings();
    QJsonArray rows;
    const QList<VcomMapping> mappings = vcom->mappings();
    for (const VcomMapping &m : mappings) {
        // No entry means that no program hosts this mapping. The row then falls back to state
        // "stopped", empty detail and since, and zero counters.
        const std::optional<VcomStatusBoard::Entry> entry = VcomStatusBoard::read(settings.dataDir, m.com);
        QJsonObject row = m.toJson();
        row.insert(QStringLiteral("path"), vcom->comPortPath(m.com));
        row.insert(QStringLiteral("state"), entry ? entry->status.state : QStringLiteral("stopped"));
        row.insert(QStringLiteral("detail"), entry ? entry->status.detail : QString());
        row.insert(QStringLiteral("rx"), entry ? entry->status.rx : 0);
        row.insert(QStringLiteral("tx"), entry ? entry->status.tx : 0);
        row.insert(QStringLiteral("since"), entry ? entry->since.toString(Qt::ISODate) : QString());
        // Keeps "no host" apart from a state that a host itself reported, which the state text
        // alone could not do.
        row.insert(QStringLiteral("hosted"), bool(entry));
        rows.append(row);
    }
    // Comes before the empty check so that a script gets an empty JSON array, not a sentence, when
    // there are no mappings.
    if (json) {
        cliOut() << QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Indented));
        co_return 0;
    }
    if (rows.isEmpty()) {
        cliOut() << shownText(settings, QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "没有已添加的 COM 口"))) << "\n";
        co_return 0;
    }
    for (const QJsonValue &value : std::as_const(rows)) {
        const QJsonObject r = value.toObject();
        QString state = r.value(QStringLiteral("state")).toString();
        // Only the text form replaces the fallback state with a translated "not running"; JSON
        // readers see "stopped" together with hosted = false.
        if (!r.value(QStringLiteral("hosted")).toBool())
            state = shownText(settings, QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "未运行")));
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

// Finds the gateway among the account's serial devices by id or serial number, then maps it. An
// unknown id ends with code 1 before the mappings are loaded.
QCoro::Task<int> add(AppServices &services, QString deviceId)
{
    Session *state = co_await signedInState(services);
    auto fetching = state->api().serialDevices(state->userType() == UserType::employee);
    const QList<QJsonObject> devices = co_await std::move(fetching);
    std::optional<SerialDevice> device;
    for (const QJsonObject &json : devices) {
        SerialDevice d = SerialDevice::fromJson(json);
        // The serial number counts only when the device has one, so a device without it cannot
        // match through two empty strings.
        if (d.id == deviceId || (!d.sn.isEmpty() && d.sn == deviceId))
            device = d;
    }
    if (!device) {
        cliErr() << "velmora-cli: "
                 << shownText(services.settings(),
                              QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "没有这台带串口的设备：")))
                 << deviceId << "\n";
        co_return 1;
    }
    auto loading = loadedService(services, false);
    VcomService *vcom = co_await std::move(loading);
    auto adding = vcom->addMapping(*device);
    const QString com = co_await std::move(adding);
    // The sentence is translated with its placeholders still in it, since the lookup needs the
    // fixed source text. {com} is filled before {name}, so a device name that happens to contain
    // "{com}" is printed unchanged.
    cliOut() << shownText(services.settings(), QStringLiteral("已创建 {com} ↔ {name}，上位机软件里选 {com} 即可"))
                    .replace(QStringLiteral("{com}"), com)
                    .replace(QStringLiteral("{name}"), device->name)
             << "\n"
             << vcom->comPortPath(com) << "\n";
    co_return 0;
}

// The comparison is exact and case-sensitive; runVcom upper-cases the argument first, so "com3"
// arrives here as "COM3".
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
        cliErr() << "velmora-cli: "
                 << shownText(services.settings(), QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "没有这个 COM 口：")))
                 << com << "\n";
        co_return 1;
    }
    // removeMapping runs as a task, and its exception is rethrown at the co_await, so the await
    // has to sit inside the try. As the message says, the mapping is gone by then and only the
    // port pair is left, yet the command still ends with code 1.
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
    cliOut() << shownText(services.settings(), QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "已删除 {com}")))
                    .replace(QStringLiteral("{com}"), com)
             << "\n";
    co_return 0;
}

// Restarts nothing in this process: it leaves a request under the data directory for the program
// that hosts the bridge. Code 0 therefore means that the request was made, not that the bridge is
// running again.
QCoro::Task<int> restart(AppServices &services, QString com)
{
    auto loading = loadedService(services, false);
    VcomService *vcom = co_await std::move(loading);
    if (!knownCom(vcom, com)) {
        cliErr() << "velmora-cli: "
                 << shownText(services.settings(), QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "没有这个 COM 口：")))
                 << com << "\n";
        co_return 1;
    }
    // False is reported as no running bridge for this COM port.
    if (!VcomStatusBoard::requestRestart(services.settings().dataDir, com)) {
        cliErr() << "velmora-cli: "
                 << shownText(services.settings(), QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "没有正在运行的转发")))
                 << "\n";
        co_return 1;
    }
    cliOut() << shownText(services.settings(), QStringLiteral(QT_TRANSLATE_NOOP("Velmora", "已请求重启 {com}")))
                    .replace(QStringLiteral("{com}"), com)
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
            // A single hosted mapping stops the whole run: with COM3, COM4 and COM5 mapped and
            // COM4 hosted elsewhere, none is started and the message names COM4.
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
    // Reached only when no mapping had a host, which is why the service was loaded with its
    // bridges held back.
    auto starting = vcom->startBridges();
    co_await std::move(starting);
    // Created after the check above, which reads the same data directory, so this run cannot take
    // its own status for another host's. As a local of the coroutine it lives through the wait for
    // the interrupt and goes away on return.
    VcomStatusBoard board(*vcom, services.settings().dataDir);
    auto interrupted = waitForInterrupt();
    co_await std::move(interrupted);
    co_return 0;
}

// What trace prints, as the records come.
class TracePrinter {
public:
    // Fixes the mode for the whole trace: with a format the chunks go through a Modbus decoder,
    // without one they are printed as bytes. Each mode has a text and a JSON form.
    TracePrinter(bool json, std::optional<modbus::LineFormat> format) : _json(json)
    {
        if (format)
            _decoder.emplace(*format);
        // The bytes as text: the saved file's format, its header first (a redirect makes the file).
        if (!json && !format) {
            cliOut() << QString::fromStdString(trace::formatText({}));
            cliOut().flush();
        }
    }

    void line(const VcomTraceServer::Line &line)
    {
        // A gap in the stream is reported in every mode, so a reader does not take the records on
        // either side of it as adjacent.
        if (line.type == VcomTraceServer::Line::Type::Missed) {
            if (_json)
                // Machine output: printed as it is.
                cliOut() << QString::fromUtf8(
                                QJsonDocument(QJsonObject{{QStringLiteral("missed_chunks"), qint64(line.missedChunks)},
                                                          {QStringLiteral("missed_bytes"), qint64(line.missedBytes)}})
                                    .toJson(QJsonDocument::Compact))
                         << "\n";
            else
                cliOut() << Cli::tr("（跟不上：漏掉 %1 段，共 %2 字节）").arg(line.missedChunks).arg(line.missedBytes)
                         << "\n";
            cliOut().flush();
            return;
        }
        // Other line types are dropped silently; the header never gets here because traceCom keeps
        // it.
        if (line.type != VcomTraceServer::Line::Type::Chunk)
            return;
        // A chunk need not match a frame: feed() returns the frames that are complete so far,
        // possibly none, and the decoder holds the rest for later chunks, tick() or finish().
        if (_decoder) {
            frames(_decoder->feed(line.chunk));
            return;
        }
        // The first chunk printed becomes time zero for the offsets of the text lines.
        if (_firstUs < 0)
            _firstUs = line.chunk.timeUs;
        const std::string text =
            (_json ? trace::chunkJson(line.chunk) : trace::formatLine(line.chunk, _firstUs)) + "\n";
        cliOut() << QString::fromStdString(text);
        // Flushed after each record so that a pipe or a redirected file follows the trace live.
        cliOut().flush();
    }
    // Frames whose silence has passed.
    void tick()
    {
        // An RTU frame ends by silence, so the last one before a pause would stay in the decoder
        // until more bytes came. The timer in traceCom calls this to release it, which relies on
        // nowUs() and the chunk times sharing one clock.
        if (_decoder)
            frames(_decoder->flush(trace::ByteTrace::nowUs()));
    }
    // Prints what the decoder still holds at the end of the trace; call it after the last line().
    void finish()
    {
        if (_decoder)
            frames(_decoder->finish());
    }

private:
    void frames(const std::vector<modbus::Frame> &frames)
    {
        for (const modbus::Frame &frame : frames) {
            if (_json) {
                cliOut() << QString::fromStdString(modbus::frameJson(frame)) << "\n";
                continue;
            }
            // Offsets count from the first frame printed. If that began at 5000000 µs, it shows
            // +0.000000, and one beginning at 6250000 µs shows +1.250000.
            if (_firstUs < 0)
                _firstUs = frame.firstUs;
            cliOut() << QString::fromStdString(trace::formatUtc(frame.firstUs)) << QStringLiteral(" +")
                     << QString::number(double(frame.firstUs - _firstUs) / 1e6, 'f', 6) << " "
                     << (frame.direction == trace::Direction::ToGateway ? "->" : "<-") << QStringLiteral(" #")
                     << frame.id << "  " << modbus_text::summary(frame, [](const char *s) { return cliText(s); })
                     << "\n";
        }
        cliOut().flush();
    }

    bool _json;
    // Empty when bytes are traced; otherwise it carries partial frames from one chunk to the next.
    std::optional<modbus::Decoder> _decoder;
    // Start of the first printed record in microseconds; negative until there is one.
    int64_t _firstUs = -1;
};

// Connects to the local socket of the program that hosts the bridge and prints its lines until an
// interrupt, which gives code 0, or until the host closes the stream, which gives code 1.
QCoro::Task<int> traceCom(AppServices &services, QString com, bool modbusFrames, bool json)
{
    auto loading = loadedService(services, false);
    VcomService *vcom = co_await std::move(loading);
    const Settings &settings = services.settings();
    std::optional<VcomMapping> mapping;
    const QList<VcomMapping> mappings = vcom->mappings();
    for (const VcomMapping &m : mappings) {
        if (m.com == com)
            mapping = m;
    }
    if (!mapping) {
        cliErr() << "velmora-cli: " << shownText(settings, QStringLiteral("没有这个 COM 口：")) << com << "\n";
        co_return 1;
    }
    std::optional<modbus::LineFormat> format;
    if (modbusFrames) {
        // The silence that separates frames depends on the line's speed and character format, so
        // it comes from the mapping's serial parameters. If they cannot be parsed, the command
        // ends before it connects.
        format = modbus::LineFormat::parse(mapping->frame.toStdString());
        if (!format) {
            cliErr() << "velmora-cli: "
                     << Cli::tr("无法从串口参数「%1」得出帧间隔，不能解析 Modbus RTU").arg(mapping->frame) << "\n";
            co_return 1;
        }
    }
    QLocalSocket socket;
    socket.connectToServer(VcomTraceServer::socketPath(settings.dataDir, com));
    // A local socket may be connected as soon as connectToServer returns. Waiting for the signal
    // then would use up the three seconds for nothing, so the state is tested first, and again
    // afterwards because the wait can also time out.
    if (socket.state() != QLocalSocket::ConnectedState) {
        auto connecting = waitForSignal(&socket, &QLocalSocket::connected, std::chrono::seconds(3));
        co_await std::move(connecting);
    }
    if (socket.state() != QLocalSocket::ConnectedState) {
        cliErr() << "velmora-cli: "
                 << Cli::tr("没有程序在运行 %1 的转发（先打开客户端或运行 velmora-cli vcom run）").arg(com) << "\n";
        co_return 1;
    }
    TracePrinter printer(json, format);
    // Destroyed when the host closes the stream: the wait below ends with it.
    auto *hostOpen = new QObject;
    // Turns null when the host's disconnect deletes the object, so the delete after the wait acts
    // on a live object or on null, never on a dangling pointer.
    QPointer<QObject> open(hostOpen);
    QByteArray pending;
    bool headerSeen = false;
    // Prints the complete lines and keeps an unfinished one for the next read. With "a\nb\nc"
    // pending, it parses "a" and "b", start ends at 4, and "c" remains. It captures locals by
    // reference, so it must not run once this coroutine has ended.
    const auto readLines = [&] {
        pending += socket.readAll();
        qsizetype start = 0;
        for (qsizetype eol = pending.indexOf('\n'); eol >= 0; eol = pending.indexOf('\n', start)) {
            const VcomTraceServer::Line line = VcomTraceServer::parseLine(pending.mid(start, eol - start));
            start = eol + 1;
            // The header is not printed; it is only remembered, to tell a trace that ended from
            // one that was refused.
            if (line.type == VcomTraceServer::Line::Type::Header)
                headerSeen = true;
            else
                printer.line(line);
        }
        pending.remove(0, start);
    };
    // hostOpen is the context object of both connections, so deleting it also disconnects them.
    QObject::connect(&socket, &QLocalSocket::readyRead, hostOpen, readLines);
    QObject::connect(&socket, &QLocalSocket::disconnected, hostOpen, [hostOpen] { hostOpen->deleteLater(); });
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, &ticks, [&] { printer.tick(); });
    // Every 20 ms, so a finished Modbus frame shows soon after its silence even when no bytes
    // follow.
    ticks.start(20);
    // Lines that came in before readyRead was connected have already had their signal, so they are
    // read here.
    readLines();
    auto waiting = waitForInterruptOr(hostOpen);
    const bool interrupted = co_await std::move(waiting);
    ticks.stop();
    // Cuts the signal handlers before the final read, so no line can be printed after finish() and
    // the abort() below does not call the disconnect handler.
    delete open.data();
    // Takes what is still buffered in the socket; it must precede finish(), or the last bytes
    // would miss their frame.
    readLines();
    printer.finish();
    socket.abort();
    if (!interrupted) {
        // The host ended the stream: its bridge stopped, or it refused the trace.
        const QString why = headerSeen ? Cli::tr("转发已结束，跟踪停止") : Cli::tr("转发的程序拒绝了跟踪");
        cliErr() << "velmora-cli: " << why << "\n";
        co_return 1;
    }
    co_return 0;
}

} // namespace

// Picks the verb from the first operand. Bad usage gives code 2 without starting the services,
// while failures inside the verbs give 1. With no operands verb is empty, matches nothing and
// falls through to the usage.
int runVcom(const CliArgs &args)
{
    const QString verb = args.operands().value(0);
    const QStringList rest = args.operands().mid(1);
    const bool json = args.isSet("json");
    const bool modbusFrames = args.isSet("modbus");
    if (verb == QLatin1String("list") && rest.isEmpty() && !modbusFrames)
        return runWithServices([json](AppServices &s) { return list(s, json); });
    // Upper-cased because mappings are compared exactly. Both options may be combined here:
    // decoded frames, printed as JSON.
    if (verb == QLatin1String("trace") && rest.size() == 1)
        return runWithServices([com = rest.first().toUpper(), modbusFrames, json](AppServices &s) {
            return traceCom(s, com, modbusFrames, json);
        });
    // --json is list's and trace's only, --modbus trace's.
    if (json || modbusFrames) {
        // Also catches `list --modbus` and a `trace` with the wrong number of operands when an
        // option is set, as neither matched above.
        cliErr() << usage();
        return 2;
    }
    // Unlike a COM name, the device id is passed on as typed, since add() compares it exactly with
    // the id and the serial number.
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
