#include "app/tunnel/tunnel_controller_linux.h"

#include "app/tunnel/tunneld_client_linux.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>

#include "shared/tunneld_protocol.h"
#include <cerrno>
#include <net/if.h>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcLinuxTunnel, "velmora.tunnel.linux")

namespace {

// What the service says of a tunnel it removed because its interface was gone.
const QLatin1String kInterfaceGone("the tunnel's interface went away");
const char *const kInterfaceGoneText = QT_TRANSLATE_NOOP(
    "Velmora", "隧道已中断：隧道的网卡已不在（被其他程序删除，或 wireguard-go 已退出）。请重新连接。");

// The stage as this user's client sees it: a tunnel that another user brought up is not ours to
// show as connected (nor to adopt), but it is not "disconnected" either; root manages every tunnel.
QString stageFor(const QJsonObject &reply)
{
    const QString stage = reply.value(QLatin1String("stage")).toString();
    const QJsonValue owner = reply.value(QLatin1String("owner_uid"));
    const QJsonValue me = reply.value(QLatin1String("peer_uid"));
    if (stage == QLatin1String("connected") && owner.isDouble() && me.isDouble() && me.toInteger() != 0 &&
        owner.toInteger() != me.toInteger())
        return QStringLiteral("other_user");
    return stage;
}

} // namespace

LinuxTunnelController::LinuxTunnelController(Options options, QObject *parent)
    : TunnelController(parent), m_options(std::move(options))
{
    m_poll.setInterval(m_options.pollInterval);
    connect(&m_poll, &QTimer::timeout, this, [this] { poll(); });
}

LinuxTunnelController::~LinuxTunnelController() = default;

QCoro::Task<> LinuxTunnelController::initialize(QString tunnelName)
{
    if (!TunneldProtocol::validInterfaceName(tunnelName))
        throw std::runtime_error("invalid tunnel name");
    m_tunnel = tunnelName;
    if (m_lastStage.isEmpty())
        m_lastStage = QStringLiteral("disconnected");
    m_poll.start();
    co_return;
}

QCoro::Task<QJsonObject> LinuxTunnelController::status()
{
    if (m_tunnel.isEmpty())
        throw std::runtime_error("the tunnel controller is not initialized");
    QPointer<LinuxTunnelController> self(this);
    auto asking = LinuxTunneldClient::request(m_options.socketPath, TunneldProtocol::statusRequest(m_tunnel),
                                              m_options.requestTimeout);
    QJsonObject reply = co_await std::move(asking);
    if (self) {
        const bool gone = reply.value(QLatin1String("stage")).toString() == QLatin1String("disconnected") &&
                          reply.value(QLatin1String("error")).toString() == kInterfaceGone;
        m_endReason = gone ? std::optional<QString>(QString::fromUtf8(kInterfaceGoneText)) : std::nullopt;
    }
    co_return reply;
}

std::optional<QString> LinuxTunnelController::endReason() const
{
    return m_endReason;
}

void LinuxTunnelController::report(const QString &stage)
{
    if (stage == m_lastStage)
        return;
    m_lastStage = stage;
    Q_EMIT stageChanged(stage);
}

QCoro::Task<> LinuxTunnelController::poll()
{
    if (m_polling)
        co_return;
    m_polling = true;
    QPointer<LinuxTunnelController> self(this);
    QString stage;
    try {
        auto asking = status();
        const QJsonObject reply = co_await std::move(asking);
        stage = stageFor(reply);
    } catch (const std::exception &e) {
        // A service that cannot be asked right now (restarting, say) changes nothing known.
        if (self)
            qCDebug(lcLinuxTunnel, "stage poll failed: %s", e.what());
    }
    if (!self)
        co_return;
    m_polling = false;
    if (!stage.isEmpty())
        report(stage);
}

QString LinuxTunnelController::defaultInterfaceDir()
{
    return qEnvironmentVariable("VELMORA_NET_CLASS_DIR");
}

QCoro::Task<QString> LinuxTunnelController::stage()
{
    // Without a service, or refused by it, the tunnel's state is not known: that throws
    // (Unreachable, Refused), and is never "disconnected" while its interface is there, since the
    // interface and its routes may well carry traffic. Only with no interface of that name at all
    // is it known to be down.
    QPointer<LinuxTunnelController> self(this);
    QString stage;
    try {
        auto asking = status();
        const QJsonObject reply = co_await std::move(asking);
        stage = stageFor(reply);
    } catch (const LinuxTunneldClient::Unreachable &) {
        if (!self || interfacePresent())
            throw;
        stage = QStringLiteral("disconnected");
    } catch (const LinuxTunneldClient::Refused &) {
        if (!self || interfacePresent())
            throw;
        stage = QStringLiteral("disconnected");
    }
    if (self)
        report(stage);
    co_return stage;
}

bool LinuxTunnelController::interfacePresent() const
{
    // The kernel's own answer for this network namespace (sysfs may show another namespace's).
    if (m_options.interfaceDir.isEmpty())
        return ::if_nametoindex(m_tunnel.toLocal8Bit().constData()) != 0 || errno != ENODEV;
    // A link of the name, whatever it points at; an unreadable folder counts as present.
    const QFileInfo dir(m_options.interfaceDir);
    if (!dir.isDir() || !dir.isReadable())
        return true;
    return QFileInfo(m_options.interfaceDir + u'/' + m_tunnel).exists() ||
           QFileInfo(m_options.interfaceDir + u'/' + m_tunnel).isSymLink();
}

QCoro::Task<std::optional<QDateTime>> LinuxTunnelController::upSince()
{
    auto asking = status();
    const QJsonObject reply = co_await std::move(asking);
    const qint64 ms = reply.value(QLatin1String("up_since_ms")).toInteger();
    if (stageFor(reply) != QLatin1String("connected") || ms <= 0)
        co_return std::nullopt;
    co_return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

QCoro::Task<> LinuxTunnelController::startVpn(QString serverAddress, QString wgQuickConfig,
                                              QString providerBundleIdentifier)
{
    Q_UNUSED(providerBundleIdentifier);
    if (m_tunnel.isEmpty())
        throw std::runtime_error("the tunnel controller is not initialized");
    QPointer<LinuxTunnelController> self(this);
    qCInfo(lcLinuxTunnel) << "asking the tunnel service to bring the tunnel up, endpoint" << serverAddress;
    auto asking = LinuxTunneldClient::request(m_options.socketPath, TunneldProtocol::upRequest(m_tunnel, wgQuickConfig),
                                              m_options.requestTimeout);
    const QJsonObject reply = co_await std::move(asking);
    if (self)
        report(stageFor(reply));
}

QCoro::Task<> LinuxTunnelController::stopVpn()
{
    if (m_tunnel.isEmpty())
        co_return;
    QPointer<LinuxTunnelController> self(this);
    auto asking = LinuxTunneldClient::request(m_options.socketPath, TunneldProtocol::downRequest(m_tunnel),
                                              m_options.requestTimeout);
    const QJsonObject reply = co_await std::move(asking);
    if (self)
        report(stageFor(reply));
}
