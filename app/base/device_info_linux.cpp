#include "app/base/device_info.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QSysInfo>

namespace {

// The raw machine id is meant to stay on the machine (machine-id(5)); the service gets an id derived
// from it for this application only, stable across runs and reinstalls like the Windows MachineId.
const QByteArray kAppSalt = QByteArrayLiteral("velmora.device-id.v1");

class LinuxDeviceInfo final : public DeviceInfo {
public:
    DeviceIdentity read() override
    {
        DeviceIdentity id;
        QFile f(QStringLiteral("/etc/machine-id"));
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray raw = f.read(256).trimmed();
            const QByteArray bin = QByteArray::fromHex(raw);
            if (raw.size() == 32 && bin.size() == 16 && bin != QByteArray(16, '\0')) {
                const QByteArray mac = QMessageAuthenticationCode::hash(kAppSalt, bin, QCryptographicHash::Sha256);
                id.machineId = QString::fromLatin1(mac.left(16).toHex());
            }
        }
        id.computerName = QSysInfo::machineHostName();
        return id;
    }
};

} // namespace

std::unique_ptr<DeviceInfo> createPlatformDeviceInfo()
{
    return std::make_unique<LinuxDeviceInfo>();
}
