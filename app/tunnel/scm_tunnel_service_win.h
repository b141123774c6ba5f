#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

// Qt-free Win32 side of the Windows tunnel controller: the configuration file in a directory only
// SYSTEM and Administrators can read, and the tunnel's own Windows service, which runs the host
// program as `"<host>" -config-file="<dir>\<name>.conf"`; the host then hands the file to the
// WireGuard project's embeddable tunnel service (runEmbeddedTunnelService).

// A Windows call failed. A refusal of rights has "denied" in what().
class WindowsServiceError : public std::runtime_error {
public:
    WindowsServiceError(const std::string &message, unsigned long code) : std::runtime_error(message), code(code) {}
    unsigned long code;
};

enum class WindowsServiceState { notInstalled, stopped, startPending, stopPending, running, other };

class WindowsTunnelService {
public:
    explicit WindowsTunnelService(std::wstring serviceName);

    const std::wstring &serviceName() const { return _name; }

    // <ProgramData>\Velmora\Tunnel.
    static std::wstring defaultConfigDirectory();

    // Writes utf8Text to <dir>\<name>.conf, returns that path. The directory is created (or reset)
    // with a protected ACL granting only SYSTEM and Administrators; a file already there is replaced,
    // not reused, so its old ACL goes with it. Throws WindowsServiceError.
    std::wstring writeConfig(const std::wstring &dir, const std::string &utf8Text) const;

    // The ACL (SDDL) of the configuration directory: full control for SYSTEM and Administrators,
    // protected from inheritance, inherited by what is created inside.
    static const wchar_t *configAcl();

    // Deletes the configuration file; a missing file is fine.
    static void removeConfig(const std::wstring &path) noexcept;

    // The service's command line for a host program and configuration file.
    static std::wstring commandLineFor(const std::wstring &hostExe, const std::wstring &configPath);

    // Creates the service (own process, demand start, LocalSystem), or points an existing one at
    // this host and file. Throws WindowsServiceError.
    void install(const std::wstring &hostExe, const std::wstring &configPath) const;

    // Starts the service; one already running is fine. Throws WindowsServiceError.
    void start() const;

    // The service's state; notInstalled when there is no such service. Throws WindowsServiceError.
    WindowsServiceState state() const;

    // When the running service's process started, in milliseconds since 1970-01-01 UTC: the time
    // the tunnel came up. None when it is not running or the time cannot be read.
    std::optional<std::int64_t> runningSinceMs() const noexcept;

    // Asks a running service to stop (unless it is already stopping) and waits up to rounds ×
    // intervalMs for it to stop. True when it is stopped or not installed.
    bool stop(int rounds = 20, unsigned intervalMs = 500) const noexcept;

    // Deletes the service entry. True when it is gone.
    bool remove() const noexcept;

    // The stage text of a state: "connected", "connecting", "disconnecting" or "disconnected".
    static const char *stageText(WindowsServiceState state);

private:
    std::wstring _name;
};

// The body of the tunnel's service process: loads tunnel.dll from libraryDir (by default the
// executable's directory) and runs WireGuardTunnelService on the configuration file until the
// service is stopped. Returns the process exit code: 0 after a clean run.
int runEmbeddedTunnelService(const std::wstring &configPath, const std::wstring &libraryDir = {});
