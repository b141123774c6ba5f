/*
 * Forwards the probe's operations to a WindowsWgNative object, turning Qt strings into wide
 * strings and microseconds into a UTC time. The calls run inside the coroutine without suspending
 * it, so the calling thread is held until they return. Standard exceptions end in a debug line and
 * an empty result. The tunnel name given at construction serves the handshake query alone; the
 * service operations use the name their caller passes.
 */
#include "app/tunnel/tunnel_backends_win.h"
#include "app/tunnel/wg_native_win.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcWindowsProbe, "velmora.tunnel.windows")

namespace {

// The Qt face of WindowsWgNative. Every call is a short local query, so it runs in place; the
// native side swallows Windows errors and this side anything else.
class WindowsWgProbe final : public TunnelProbe {
public:
    explicit WindowsWgProbe(QString tunnelName) : _tunnelName(std::move(tunnelName)) {}

    QCoro::Task<std::optional<QDateTime>> lastHandshake() override
    {
        try {
            // The count must start at the Unix epoch; the division drops what is below a
            // millisecond, so 1700000000500999 becomes 1700000000500 ms.
            if (const auto micros = _native.lastHandshakeMicros(_tunnelName.toStdWString()))
                co_return QDateTime::fromMSecsSinceEpoch(*micros / 1000, Qt::UTC);
        } catch (const std::exception &e) {
            qCDebug(lcWindowsProbe) << "handshake query failed:" << e.what();
        }
        co_return std::nullopt;
    }

    QCoro::Task<> describeService(QString name, QString description) override
    {
        try {
            // A plain false and an exception both end in the log alone, so the caller never learns
            // that the description is missing.
            if (!_native.describeService(name.toStdWString(), description.toStdWString()))
                qCDebug(lcWindowsProbe) << "service description not set for" << name;
        } catch (const std::exception &e) {
            qCDebug(lcWindowsProbe) << "service description failed:" << e.what();
        }
        co_return;
    }

    QCoro::Task<> removeStoppedService(QString name) override
    {
        try {
            _native.removeService(name.toStdWString());
        } catch (const std::exception &e) {
            qCDebug(lcWindowsProbe) << "service removal failed:" << e.what();
        }
        co_return;
    }

    QCoro::Task<> sweepTempConfigs() override
    {
        try {
            if (const int removed = _native.sweepTempConfigs())
                qCDebug(lcWindowsProbe) << "removed" << removed << "temporary configuration files";
        } catch (const std::exception &e) {
            qCDebug(lcWindowsProbe) << "temporary file sweep failed:" << e.what();
        }
        co_return;
    }

private:
    QString _tunnelName;
    WindowsWgNative _native;
};

} // namespace

std::unique_ptr<TunnelProbe> createWindowsWgProbe(const QString &tunnelName)
{
    return std::make_unique<WindowsWgProbe>(tunnelName);
}
