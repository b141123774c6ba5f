#pragma once

#include "app/base/device_info.h"

#include <utility>

// The device facility with the identity a test decides (by default a machine id and a computer
// name with blanks around it, as a real name may come).
class FakeDeviceInfo final : public DeviceInfo {
public:
    FakeDeviceInfo() = default;
    explicit FakeDeviceInfo(DeviceIdentity identity) : identity(std::move(identity)) {}

    DeviceIdentity read() override { return identity; }

    DeviceIdentity identity{QStringLiteral("machine-0001"), QStringLiteral("  bench-pc  ")};
};
