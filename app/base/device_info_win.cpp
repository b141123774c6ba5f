/*
 * Reads the machine id from the registry and the computer name from Windows, each on its own, so
 * one failing leaves just its own text empty.
 */
#include "app/base/device_info.h"

#include <windows.h>

namespace {

class WindowsDeviceInfo final : public DeviceInfo {
public:
    DeviceIdentity read() override
    {
        DeviceIdentity id;
        wchar_t value[256] = {};
        DWORD size = sizeof(value);
        // The flag selects the 64-bit registry view even for a 32-bit process. A value that does
        // not fit the buffer fails and leaves machineId empty.
        const LSTATUS rc = RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\SQMClient", L"MachineId",
                                        RRF_RT_REG_SZ | RRF_SUBKEY_WOW6464KEY, nullptr, value, &size);
        if (rc == ERROR_SUCCESS)
            id.machineId = QString::fromWCharArray(value).trimmed();

        wchar_t name[MAX_COMPUTERNAME_LENGTH + 1] = {};
        // In: the buffer size in characters; out: the length without the terminator.
        DWORD len = MAX_COMPUTERNAME_LENGTH + 1;
        if (GetComputerNameW(name, &len))
            id.computerName = QString::fromWCharArray(name, static_cast<int>(len));
        return id;
    }
};

} // namespace

std::unique_ptr<DeviceInfo> createPlatformDeviceInfo()
{
    return std::make_unique<WindowsDeviceInfo>();
}
