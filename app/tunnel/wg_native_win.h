#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// Qt-free Win32 side of the Windows tunnel probe: the service manager (advapi32) and the adapter
// configuration from wireguard.dll. Every Windows error is swallowed: results are nullopt or false.
// Every handle is closed and every configuration buffer zeroed on every path.
class WindowsWgNative {
public:
    // wireguard.dll is looked for only in libraryDir, by default the running executable's directory,
    // and bound on first use.
    explicit WindowsWgNative(std::wstring libraryDir = {});
    ~WindowsWgNative();
    WindowsWgNative(const WindowsWgNative &) = delete;
    WindowsWgNative &operator=(const WindowsWgNative &) = delete;

    // The binary path name (command line) of the service.
    std::optional<std::wstring> commandLine(const std::wstring &serviceName);

    // The most recent handshake of the service's adapter, in microseconds since 1970 UTC.
    std::optional<int64_t> lastHandshakeMicros(const std::wstring &serviceName);

    bool describeService(const std::wstring &serviceName, const std::wstring &description);

    // Deletes the service entry; meant for a service that was stopped.
    bool removeService(const std::wstring &serviceName);

    // Deletes leftover temporary configuration files (wg_XXXX.tmp, wg_XXXX.tmp.conf) in dir, by
    // default the user's temporary directory. Directories are never entered. Returns how many.
    int sweepTempConfigs(const std::wstring &dir = {});

private:
    struct WireGuardLibrary;
    WireGuardLibrary *_wireGuard();

    std::wstring _libraryDir;
    std::unique_ptr<WireGuardLibrary> _library;
};

// The directory of the running executable, without a trailing separator; "" when unknown.
std::wstring executableDirectory();
