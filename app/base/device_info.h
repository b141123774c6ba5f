#pragma once

#include <QString>

#include <memory>

// What the computer says about itself. Empty texts when a value cannot be read.
struct DeviceIdentity {
    QString machineId;
    QString computerName;
};

// The device-information facility: on Windows the MachineId value under
// SOFTWARE\Microsoft\SQMClient and the computer name; on Linux an id derived from /etc/machine-id
// and the host name. Never throws.
class DeviceInfo {
public:
    virtual ~DeviceInfo() = default;
    virtual DeviceIdentity read() = 0;
};

std::unique_ptr<DeviceInfo> createPlatformDeviceInfo();
