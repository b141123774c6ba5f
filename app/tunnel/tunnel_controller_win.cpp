#include "app/base/off_thread.h"
#include "app/tunnel/scm_tunnel_service_win.h"
#include "app/tunnel/tunnel_backends_win.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>

#include "shared/wg_config_text.h"
#include <exception>
#include <sodium.h>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcWindowsTunnel, "velmora.tunnel.windows")

namespace {

constexpr int kStagePollMs = 500;
constexpr int kStopRounds = 20;
constexpr unsigned kStopIntervalMs = 500;

// The tunnel as the Windows service named after it. The service runs the host program (velmora.exe
// beside this executable) with -config-file="<ProgramData>\Velmora\Tunnel\<name>.conf"; the stage is
// the service's state, polled every 500 ms.
class WindowsTunnelController final : public TunnelController {
public:
    WindowsTunnelController()
    {
        _poll.setInterval(kStagePollMs);
        QObject::connect(&_poll, &QTimer::timeout, this, [this] { _pollStage(); });
    }

    QCoro::Task<> initialize(QString tunnelName) override
    {
        if (tunnelName.isEmpty())
            throw std::runtime_error("隧道名称为空");
        _service = WindowsTunnelService(tunnelName.toStdWString());
        _configPath = WindowsTunnelService::defaultConfigDirectory() + L"\\" + _service.serviceName() + L".conf";
        _lastStage.clear();
        _pollStage();
        _poll.start();
        co_return;
    }

    QCoro::Task<> startVpn(QString serverAddress, QString wgQuickConfig, QString) override
    {
        _requireInitialized();
        // The tunnel service runs as SYSTEM: only a text of known keys in their proper form, and no
        // script key, goes to it, whatever the registry allows.
        try {
            WgConfigText::check(wgQuickConfig);
        } catch (const WgConfigError &e) {
            qCDebug(lcWindowsTunnel) << "configuration refused at" << e.key;
            throw;
        }
        qCDebug(lcWindowsTunnel) << "starting tunnel service" << QString::fromStdWString(_service.serviceName()) << "to"
                                 << serverAddress;
        QPointer<WindowsTunnelController> self(this);
        const WindowsTunnelService service = _service;
        const std::wstring dir = WindowsTunnelService::defaultConfigDirectory();
        const std::wstring host =
            QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + QStringLiteral("/velmora.exe"))
                .toStdWString();
        QByteArray utf8 = wgQuickConfig.toUtf8();
        std::string text(utf8.constData(), size_t(utf8.size()));
        sodium_memzero(utf8.data(), size_t(utf8.size()));
        std::wstring path;
        try {
            auto starting = runOffThread([&] {
                path = service.writeConfig(dir, text);
                service.install(host, path);
                service.start();
            });
            co_await std::move(starting);
        } catch (...) {
            sodium_memzero(text.data(), text.size());
            throw;
        }
        sodium_memzero(text.data(), text.size());
        if (!self)
            co_return;
        _configPath = path;
        // Just started: a service that dies at once must still read as a change to "disconnected".
        // The first look is the poll's, after this call has returned: a "disconnected" reported from
        // inside it would reach the tunnel service before it knows that the start went through.
        _lastStage = QStringLiteral("connecting");
        _poll.start();
    }

    QCoro::Task<> stopVpn() override
    {
        _requireInitialized();
        const WindowsTunnelService service = _service;
        const std::wstring path = _configPath;
        bool stopped = false;
        auto stopping = runOffThread([&] {
            stopped = service.stop(kStopRounds, kStopIntervalMs);
            WindowsTunnelService::removeConfig(path);
        });
        co_await std::move(stopping);
        if (!stopped)
            throw std::runtime_error("隧道服务没有停止");
    }

    QCoro::Task<QString> stage() override
    {
        _requireInitialized();
        co_return QString::fromLatin1(WindowsTunnelService::stageText(_service.state()));
    }

    // The tunnel is the service's process: it came up when that process started.
    QCoro::Task<std::optional<QDateTime>> upSince() override
    {
        _requireInitialized();
        const std::optional<std::int64_t> since = _service.runningSinceMs();
        if (!since)
            co_return std::nullopt;
        co_return QDateTime::fromMSecsSinceEpoch(*since, Qt::UTC);
    }

private:
    void _requireInitialized() const
    {
        if (_service.serviceName().empty())
            throw std::runtime_error("隧道控制器尚未初始化");
    }

    void _pollStage()
    {
        QString current;
        try {
            current = QString::fromLatin1(WindowsTunnelService::stageText(_service.state()));
        } catch (const std::exception &e) {
            _poll.stop();
            qCDebug(lcWindowsTunnel) << "tunnel stage unreadable:" << e.what();
            Q_EMIT stageError(QString::fromUtf8(e.what()));
            return;
        }
        if (current == _lastStage)
            return;
        _lastStage = current;
        Q_EMIT stageChanged(current);
    }

    WindowsTunnelService _service{std::wstring()};
    std::wstring _configPath;
    QString _lastStage;
    QTimer _poll;
};

} // namespace

std::unique_ptr<TunnelController> createWindowsTunnelController()
{
    return std::make_unique<WindowsTunnelController>();
}
