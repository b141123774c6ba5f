/*
 * Measures the line to the gateway at intervals and keeps the recent samples in memory and in a
 * JSON file. Each sample runs through sampleNow(), which asks the injected sources in turn and
 * stops at the first reason not to connect. keep() then trims the list, writes the file and emits
 * changed(). The sources are awaited, so the object may be destroyed in the middle of a sample; a
 * shared flag tells the coroutine. read() and the text functions are static and need no running
 * sampler.
 */
#include "app/diagnostics/line_quality.h"

#include "app/base/clock.h"
#include "app/base/detach.h"
#include "app/base/velmora_translator.h"
#include "app/tunnel/restricted_dst.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {

// These keys go into the store file as notes. noteText() has wording for "timeout" and "refused";
// "dns", "no_reply" and "failed" share its closing text.
QString statusKey(ProbeStatus status)
{
    switch (status) {
    case ProbeStatus::timeout:
        return QStringLiteral("timeout");
    case ProbeStatus::refused:
        return QStringLiteral("refused");
    case ProbeStatus::dns:
        return QStringLiteral("dns");
    case ProbeStatus::noReply:
        return QStringLiteral("no_reply");
    default:
        return QStringLiteral("failed");
    }
}

// Whether the configuration sends address:port through the tunnel, as the ladder's route step judges.
bool routed(const TunnelRoutes &routes, const QString &host, quint16 port)
{
    const QString own = host + QStringLiteral("/32");
    bool carried = false;
    for (const QString &allowed : routes.allowedIps)
        carried = carried || restricted::cidrWithin(own, allowed);
    return carried && !restricted::blockingTcp(routes.restricted, host, port);
}

} // namespace

QString LineQuality::noteText(const QString &note)
{
    if (note == QLatin1String("tunnel_down"))
        return Velmora::tr("隧道未连接，未测量");
    if (note == QLatin1String("not_routed"))
        return Velmora::tr("网关地址不经过隧道，未测量");
    if (note == QLatin1String("no_target"))
        return Velmora::tr("没有可测的网关（先添加 COM 口）");
    if (note == QLatin1String("bridge_in_use"))
        return Velmora::tr("COM 口正在使用网关串口，未另行连接");
    if (note == QLatin1String("timeout"))
        return Velmora::tr("连接网关串口超时");
    if (note == QLatin1String("refused"))
        return Velmora::tr("网关串口拒绝连接");
    return Velmora::tr("连接网关串口失败");
}

QString LineQuality::lastFiguresText(const QList<LineSample> &samples)
{
    if (samples.isEmpty())
        return Velmora::tr("还没有测量；程序运行时每分钟测三次");
    // Samples are ordered oldest first, so the last one is the newest.
    const LineSample &last = samples.last();
    QStringList parts;
    parts << last.at.toLocalTime().toString(QStringLiteral("HH:mm:ss"));
    if (last.rttMs)
        parts << Velmora::tr("往返 %1 ms").arg(*last.rttMs);
    if (last.handshakeAgeS)
        parts << Velmora::tr("握手于 %1 秒前").arg(*last.handshakeAgeS);
    if (!last.note.isEmpty())
        parts << noteText(last.note);
    // Only samples with a round trip count as successful: three samples, one of them a time-out,
    // read as 3 measurements and 2 successes.
    int measured = 0;
    for (const LineSample &s : samples)
        measured += s.rttMs ? 1 : 0;
    // tr() fills in %n itself, from the sample count, and leaves %1 for arg().
    parts << Velmora::tr("近一小时 %n 次测量，%1 次成功", nullptr, int(samples.size())).arg(measured);
    return parts.join(QStringLiteral(" · "));
}

QJsonObject LineSample::toJson() const
{
    QJsonObject json{{QStringLiteral("at"), at.toString(Qt::ISODateWithMs)}};
    // A missing figure is left out rather than written as null or 0, and fromJson() reads a
    // missing key as no value.
    if (rttMs)
        json.insert(QStringLiteral("rtt_ms"), *rttMs);
    if (handshakeAgeS)
        json.insert(QStringLiteral("handshake_age_s"), *handshakeAgeS);
    if (!note.isEmpty())
        json.insert(QStringLiteral("note"), note);
    return json;
}

// Only a valid time is required. A figure that is not a JSON number is ignored, and a missing note
// becomes empty.
std::optional<LineSample> LineSample::fromJson(const QJsonObject &json)
{
    LineSample s;
    s.at = QDateTime::fromString(json.value(QStringLiteral("at")).toString(), Qt::ISODateWithMs);
    if (!s.at.isValid())
        return std::nullopt;
    if (json.value(QStringLiteral("rtt_ms")).isDouble())
        s.rttMs = json.value(QStringLiteral("rtt_ms")).toInteger();
    if (json.value(QStringLiteral("handshake_age_s")).isDouble())
        s.handshakeAgeS = json.value(QStringLiteral("handshake_age_s")).toInteger();
    s.note = json.value(QStringLiteral("note")).toString();
    return s;
}

LineQuality::LineQuality(Clock &clock, Sources sources, QString storePath, QObject *parent)
    : QObject(parent), m_clock(clock), m_sources(std::move(sources)), m_path(std::move(storePath))
{
}

// A suspended sampleNow() shares this flag. When it resumes and reads false, it returns without
// touching the destroyed object.
LineQuality::~LineQuality()
{
    *m_alive = false;
}

QDateTime LineQuality::now() const
{
    return m_clock.now();
}

QString LineQuality::storePath(const QString &dataDir)
{
    return QDir(dataDir).filePath(QStringLiteral("line-quality.json"));
}

void LineQuality::start()
{
    // A second start() while the timer is held changes nothing, so there is one timer at most.
    if (m_timer)
        return;
    m_timer = m_clock.startTimer(kInterval, true, [this] { detach(sampleNow(), "line quality sample"); });
    detach(sampleNow(), "line quality sample");
}

void LineQuality::stop()
{
    // Ends only the timer. A sample already under way still finishes and is kept.
    m_timer.reset();
}

QCoro::Task<> LineQuality::sampleNow()
{
    if (m_sampling)
        co_return; // the one before has not ended yet (a probe waits up to its time-out)
    m_sampling = true;
    const std::shared_ptr<bool> alive = m_alive;
    LineSample sample;
    // Asked anew for each sample and stored, so that target() and the file's label belong to the
    // latest sample.
    m_target = m_sources.target ? m_sources.target() : std::nullopt;
    const bool up = m_sources.tunnelUp && m_sources.tunnelUp();
    // The order decides the note: without a target the sample says "no_target" even when the
    // tunnel is down as well.
    if (!m_target) {
        sample.note = QStringLiteral("no_target");
    } else if (!up) {
        sample.note = QStringLiteral("tunnel_down");
    } else {
        if (m_sources.lastHandshake) {
            auto asking = m_sources.lastHandshake();
            const std::optional<QDateTime> handshake = co_await std::move(asking);
            // The object may have gone during the wait, so the flag is tested before any member is
            // used. m_sampling can stay set here because its owner no longer exists.
            if (!*alive)
                co_return;
            // A handshake time slightly ahead of the clock would give a negative age, so -5
            // becomes 0.
            if (handshake && handshake->isValid())
                sample.handshakeAgeS = std::max<qint64>(0, handshake->secsTo(m_clock.now()));
        }
        // Read after the wait for the handshake, so the check uses the routes as they are now. A
        // handshake age already found stays in the sample even if no connect follows.
        const std::optional<TunnelRoutes> routes = m_sources.routes ? m_sources.routes() : std::nullopt;
        if (!routes || !routed(*routes, m_target->host, m_target->port)) {
            sample.note = QStringLiteral("not_routed");
        } else if (m_sources.bridgeHolds && m_sources.bridgeHolds(m_target->host, m_target->port)) {
            sample.note = QStringLiteral("bridge_in_use");
        } else {
            auto probing = m_sources.probeTcp(m_target->host, QString::number(m_target->port));
            const ProbeResult result = co_await std::move(probing);
            if (!*alive)
                co_return;
            if (result.status == ProbeStatus::success)
                sample.rttMs = result.elapsed.count();
            else
                sample.note = statusKey(result.status);
        }
    }
    sample.at = m_clock.now();
    // Cleared before keep(), because a slot on changed() may call sampleNow() again and would
    // otherwise be turned away.
    m_sampling = false;
    keep(sample);
}

void LineQuality::keep(LineSample sample)
{
    m_samples.append(sample);
    // The window is 60 minutes, or 3600 seconds. At one sample each 20 seconds that is about 180
    // samples, so age normally trims the list before the limit of 200 does.
    const QDateTime oldest = sample.at.addSecs(-std::chrono::duration_cast<std::chrono::seconds>(kWindow).count());
    while (!m_samples.isEmpty() && (m_samples.size() > kMaxSamples || m_samples.first().at < oldest))
        m_samples.removeFirst();
    write();
    Q_EMIT changed();
}

void LineQuality::write() const
{
    // An empty path keeps the samples in memory only.
    if (m_path.isEmpty())
        return;
    QJsonArray samples;
    for (const LineSample &s : m_samples)
        samples.append(s.toJson());
    const QJsonObject json{{QStringLiteral("target"), m_target ? m_target->label : QString()},
                           {QStringLiteral("samples"), samples}};
    // The file is replaced whole at commit(), so a reader does not meet a half-written one. If
    // opening fails, the previous file stays, and the next sample writes the full list again.
    QSaveFile file(m_path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QJsonDocument(json).toJson(QJsonDocument::Compact));
        file.commit();
    }
}

std::optional<LineQuality::Stored> LineQuality::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // At most 1 MiB (1048576 bytes) is read. A longer file is cut off, fails to parse and gives no
    // result.
    const QJsonObject json = QJsonDocument::fromJson(file.read(1 << 20)).object();
    // Covers invalid JSON, a top level that is not an object, and an empty object alike.
    if (json.isEmpty())
        return std::nullopt;
    Stored stored;
    stored.target = json.value(QStringLiteral("target")).toString();
    const QJsonArray samples = json.value(QStringLiteral("samples")).toArray();
    for (const QJsonValue &v : samples) {
        // An element without a valid time is skipped and the others keep their order.
        if (std::optional<LineSample> s = LineSample::fromJson(v.toObject()))
            stored.samples.append(*s);
    }
    return stored;
}
