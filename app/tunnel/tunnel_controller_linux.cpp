#include "app/tunnel/linux_tunnel_controller.h"
#include "app/tunnel/linux_tunnel_state.h"
#include "app/tunnel/wg_quick_config.h"

#include <QCoreApplication>
#include <QCoro/QCoroTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryFile>

#include <csignal>
#include <stdexcept>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcLinuxTunnel, "velmora.tunnel.linux")

namespace {

const QStringList kServiceStages = {QStringLiteral("connecting"), QStringLiteral("connected"),
                                    QStringLiteral("disconnecting")};

QCoro::Task<> pause(std::chrono::milliseconds d)
{
    QTimer t;
    t.setSingleShot(true);
    t.start(d);
    co_await t;
}

void removeLeftovers(const QString &stateDir, const QString &tunnel, const LinuxTunnelState &state)
{
    qCInfo(lcLinuxTunnel) << "tunnel service" << state.pid << "is gone; removing what it left";
    LinuxTunnelState::undo(state.created, [](const QString &msg) { qCWarning(lcLinuxTunnel).noquote() << msg; });
    QFile::remove(LinuxTunnelState::stateFile(stateDir, tunnel));
    QFile::remove(LinuxTunnelState::descriptionFile(stateDir, tunnel));
    QFile::remove(stateDir + QLatin1Char('/') + tunnel + QStringLiteral(".lock"));
}

} // namespace

LinuxTunnelController::LinuxTunnelController(Options options, QObject *parent)
    : TunnelController(parent), m_options(std::move(options))
{
    m_poll.setInterval(m_options.pollInterval);
    connect(&m_poll, &QTimer::timeout, this, &LinuxTunnelController::poll);
}

LinuxTunnelController::~LinuxTunnelController() = default;

QString LinuxTunnelController::findServiceProgram()
{
    const QString env = qEnvironmentVariable("VELMORA_TUNNELD");
    if (!env.isEmpty())
        return env;
    const QString name = QString::fromLatin1(LinuxTunnelState::kServiceProgram);
    const QDir here(QCoreApplication::applicationDirPath());
    for (const QString &candidate : {here.filePath(name), here.filePath(QStringLiteral("../tunneld/") + name),
                                     here.filePath(QStringLiteral("../../tunneld/") + name)}) {
        const QFileInfo fi(candidate);
        if (fi.isFile() && fi.isExecutable())
            return fi.canonicalFilePath();
    }
    return here.filePath(name);
}

bool LinuxTunnelController::hasNetworkAdminRights()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return ::geteuid() == 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith("CapEff:")) {
            bool ok = false;
            const qulonglong caps = line.mid(7).trimmed().toULongLong(&ok, 16);
            constexpr qulonglong capNetAdmin = 1ULL << 12;
            return ok && (caps & capNetAdmin) && ::geteuid() == 0;
        }
    }
    return ::geteuid() == 0;
}

QCoro::Task<> LinuxTunnelController::initialize(QString tunnelName)
{
    if (!LinuxTunnelState::validInterfaceName(tunnelName))
        throw std::runtime_error("invalid tunnel name");
    m_tunnel = tunnelName;
    m_lastStage = currentStage();
    m_poll.start();
    co_return;
}

QString LinuxTunnelController::currentStage()
{
    const QString file = LinuxTunnelState::stateFile(m_options.stateDir, m_tunnel);
    const auto state = LinuxTunnelState::read(file);
    if (!state)
        return QStringLiteral("disconnected");
    if (!LinuxTunnelState::processAlive(state->pid)) {
        // The service can end between the read and the check; a second read tells the two apart.
        const auto again = LinuxTunnelState::read(file);
        if (again && again->pid == state->pid)
            removeLeftovers(m_options.stateDir, m_tunnel, *again);
        return QStringLiteral("disconnected");
    }
    return kServiceStages.contains(state->stage) ? state->stage : QStringLiteral("connecting");
}

void LinuxTunnelController::poll()
{
    const QString now = currentStage();
    if (now == m_lastStage)
        return;
    m_lastStage = now;
    Q_EMIT stageChanged(now);
}

QCoro::Task<QString> LinuxTunnelController::stage()
{
    if (m_tunnel.isEmpty())
        throw std::runtime_error("the tunnel controller is not initialized");
    co_return currentStage();
}

QCoro::Task<> LinuxTunnelController::startVpn(QString serverAddress, QString wgQuickConfig, QString providerBundleIdentifier)
{
    Q_UNUSED(providerBundleIdentifier);
    if (m_tunnel.isEmpty())
        throw std::runtime_error("the tunnel controller is not initialized");
    if (!hasNetworkAdminRights())
        throw std::runtime_error("Permission denied: the tunnel service needs root (CAP_NET_ADMIN)");
    // Checked here as well as in the service, so that a bad text fails the start call itself.
    WgQuickConfig::parse(wgQuickConfig);
    LinuxTunnelState::ensureDir(m_options.stateDir);

    const QString file = LinuxTunnelState::stateFile(m_options.stateDir, m_tunnel);
    if (const auto running = LinuxTunnelState::read(file); running && LinuxTunnelState::processAlive(running->pid)) {
        qCInfo(lcLinuxTunnel) << "a tunnel service runs already; stopping it first";
        co_await stopVpn();
    } else {
        currentStage();
    }

    QString configPath;
    {
        QTemporaryFile tmp(m_options.stateDir + QLatin1Char('/') + m_tunnel + QStringLiteral("-XXXXXX.conf"));
        tmp.setAutoRemove(false);
        if (!tmp.open())
            throw std::runtime_error("cannot write the tunnel configuration");
        configPath = tmp.fileName();
        tmp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const QByteArray data = wgQuickConfig.toUtf8();
        if (tmp.write(data) != data.size() || !tmp.flush()) {
            tmp.close();
            QFile::remove(configPath);
            throw std::runtime_error("cannot write the tunnel configuration");
        }
    }

    qint64 pid = 0;
    const QString program = m_options.serviceProgram.isEmpty() ? findServiceProgram() : m_options.serviceProgram;
    const QStringList args{QStringLiteral("--interface"), m_tunnel, QStringLiteral("--state-dir"), m_options.stateDir,
                           QStringLiteral("--config"), configPath};
    if (!QProcess::startDetached(program, args, QStringLiteral("/"), &pid) || pid <= 0) {
        QFile::remove(configPath);
        throw std::runtime_error("cannot start the tunnel service " + program.toStdString());
    }
    qCInfo(lcLinuxTunnel) << "tunnel service started, pid" << pid << "endpoint" << serverAddress;
    m_lastStage = QStringLiteral("connecting");
    Q_EMIT stageChanged(m_lastStage);

    const auto deadline = std::chrono::steady_clock::now() + m_options.startTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        const auto state = LinuxTunnelState::read(file);
        if (state && state->pid == pid)
            co_return;
        if (!LinuxTunnelState::processAlive(pid)) {
            // The service removes its own records on the way out; the configuration may be unread.
            QFile::remove(configPath);
            throw std::runtime_error("the tunnel service ended at start; see " +
                                     LinuxTunnelState::logFile(m_options.stateDir).toStdString());
        }
        co_await pause(std::chrono::milliseconds(20));
    }
    ::kill(static_cast<pid_t>(pid), SIGKILL);
    QFile::remove(configPath);
    throw std::runtime_error("the tunnel service did not report");
}

QCoro::Task<> LinuxTunnelController::stopVpn()
{
    if (m_tunnel.isEmpty())
        co_return;
    const QString file = LinuxTunnelState::stateFile(m_options.stateDir, m_tunnel);
    const auto state = LinuxTunnelState::read(file);
    if (state && LinuxTunnelState::processAlive(state->pid)) {
        ::kill(static_cast<pid_t>(state->pid), SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + m_options.stopTimeout;
        while (LinuxTunnelState::processAlive(state->pid) && std::chrono::steady_clock::now() < deadline)
            co_await pause(std::chrono::milliseconds(50));
        if (LinuxTunnelState::processAlive(state->pid)) {
            qCWarning(lcLinuxTunnel) << "tunnel service" << state->pid << "did not stop; killing it";
            ::kill(static_cast<pid_t>(state->pid), SIGKILL);
            for (int i = 0; i < 40 && LinuxTunnelState::processAlive(state->pid); ++i)
                co_await pause(std::chrono::milliseconds(25));
        }
    }
    if (const auto left = LinuxTunnelState::read(file); left && !LinuxTunnelState::processAlive(left->pid))
        removeLeftovers(m_options.stateDir, m_tunnel, *left);
    poll();
}
