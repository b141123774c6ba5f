#include "app/tunnel/scm_tunnel_service_win.h"

#include "app/tunnel/wg_native_win.h"

#include <windows.h>
// The other Win32 headers need windows.h before them.
#include <aclapi.h>
#include <limits>
#include <sddl.h>
#include <utility>

namespace {

constexpr const wchar_t *kConfigAcl = L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)";

[[noreturn]] void fail(const char *what, DWORD code)
{
    if (code == ERROR_ACCESS_DENIED)
        throw WindowsServiceError(std::string(what) + "：权限不足 (access denied)，请以管理员身份运行", code);
    throw WindowsServiceError(std::string(what) + " (" + std::to_string(code) + ")", code);
}

struct ScHandle {
    SC_HANDLE handle = nullptr;
    explicit ScHandle(SC_HANDLE h) : handle(h) {}
    ~ScHandle()
    {
        if (handle)
            CloseServiceHandle(handle);
    }
    ScHandle(const ScHandle &) = delete;
    ScHandle &operator=(const ScHandle &) = delete;
};

class ConfigSecurity {
public:
    ConfigSecurity()
    {
        if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(kConfigAcl, SDDL_REVISION_1, &_descriptor, nullptr))
            fail("无法创建隧道配置的访问控制", GetLastError());
        _attributes.nLength = sizeof(_attributes);
        _attributes.lpSecurityDescriptor = _descriptor;
        _attributes.bInheritHandle = FALSE;
    }
    ~ConfigSecurity() { LocalFree(_descriptor); }
    ConfigSecurity(const ConfigSecurity &) = delete;
    ConfigSecurity &operator=(const ConfigSecurity &) = delete;

    SECURITY_ATTRIBUTES *attributes() { return &_attributes; }

    PACL dacl() const
    {
        BOOL present = FALSE;
        BOOL defaulted = FALSE;
        PACL acl = nullptr;
        GetSecurityDescriptorDacl(_descriptor, &present, &acl, &defaulted);
        return present ? acl : nullptr;
    }

private:
    PSECURITY_DESCRIPTOR _descriptor = nullptr;
    SECURITY_ATTRIBUTES _attributes{};
};

void createParents(const std::wstring &dir)
{
    const size_t slash = dir.find_last_of(L"\\/");
    if (slash == std::wstring::npos || slash <= 2)
        return;
    const std::wstring parent = dir.substr(0, slash);
    if (GetFileAttributesW(parent.c_str()) != INVALID_FILE_ATTRIBUTES)
        return;
    createParents(parent);
    if (!CreateDirectoryW(parent.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        fail("无法创建隧道配置目录", GetLastError());
}

// Parents as they come; the directory itself gets the protected ACL.
void createConfigDirectory(const std::wstring &dir, ConfigSecurity &security)
{
    createParents(dir);
    if (CreateDirectoryW(dir.c_str(), security.attributes()))
        return;
    const DWORD error = GetLastError();
    if (error != ERROR_ALREADY_EXISTS)
        fail("无法创建隧道配置目录", error);
    // Someone may have loosened it: put the ACL back.
    const DWORD status = SetNamedSecurityInfoW(const_cast<wchar_t *>(dir.c_str()), SE_FILE_OBJECT,
                                               DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                                               nullptr, security.dacl(), nullptr);
    if (status != ERROR_SUCCESS)
        fail("无法设置隧道配置目录的访问控制", status);
}

WindowsServiceState stateOf(DWORD current)
{
    switch (current) {
    case SERVICE_STOPPED:
        return WindowsServiceState::stopped;
    case SERVICE_START_PENDING:
        return WindowsServiceState::startPending;
    case SERVICE_STOP_PENDING:
        return WindowsServiceState::stopPending;
    case SERVICE_RUNNING:
        return WindowsServiceState::running;
    default:
        return WindowsServiceState::other;
    }
}

bool queryStatus(SC_HANDLE service, SERVICE_STATUS_PROCESS &status)
{
    DWORD needed = 0;
    return QueryServiceStatusEx(service, SC_STATUS_PROCESS_INFO, reinterpret_cast<BYTE *>(&status), sizeof(status),
                                &needed) != FALSE;
}

} // namespace

WindowsTunnelService::WindowsTunnelService(std::wstring serviceName) : _name(std::move(serviceName)) {}

std::wstring WindowsTunnelService::defaultConfigDirectory()
{
    wchar_t buffer[MAX_PATH + 1] = {};
    const DWORD length = GetEnvironmentVariableW(L"ProgramData", buffer, MAX_PATH + 1);
    std::wstring base = length > 0 && length <= MAX_PATH ? std::wstring(buffer, length) : L"C:\\ProgramData";
    return base + L"\\Velmora\\Tunnel";
}

std::wstring WindowsTunnelService::writeConfig(const std::wstring &dir, const std::string &utf8Text) const
{
    if (utf8Text.size() > std::numeric_limits<DWORD>::max())
        fail("隧道配置过大", ERROR_INVALID_PARAMETER);
    ConfigSecurity security;
    createConfigDirectory(dir, security);
    const std::wstring path = dir + L"\\" + _name + L".conf";
    if (!DeleteFileW(path.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND)
        fail("无法替换旧的隧道配置", GetLastError());
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, security.attributes(), CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        fail("无法写入隧道配置", GetLastError());
    DWORD written = 0;
    const BOOL ok = WriteFile(file, utf8Text.data(), DWORD(utf8Text.size()), &written, nullptr) &&
                    written == utf8Text.size() && FlushFileBuffers(file);
    const DWORD error = GetLastError();
    CloseHandle(file);
    if (!ok) {
        DeleteFileW(path.c_str());
        fail("无法写入隧道配置", error);
    }
    return path;
}

const wchar_t *WindowsTunnelService::configAcl()
{
    return kConfigAcl;
}

void WindowsTunnelService::removeConfig(const std::wstring &path) noexcept
{
    DeleteFileW(path.c_str());
}

std::wstring WindowsTunnelService::commandLineFor(const std::wstring &hostExe, const std::wstring &configPath)
{
    return L"\"" + hostExe + L"\" -config-file=\"" + configPath + L"\"";
}

void WindowsTunnelService::install(const std::wstring &hostExe, const std::wstring &configPath) const
{
    const std::wstring commandLine = commandLineFor(hostExe, configPath);
    ScHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT | SC_MANAGER_CREATE_SERVICE));
    if (!manager.handle)
        fail("无法打开服务管理器", GetLastError());
    ScHandle created(CreateServiceW(manager.handle, _name.c_str(), _name.c_str(), SERVICE_QUERY_STATUS,
                                    SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL,
                                    commandLine.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr));
    if (created.handle)
        return;
    const DWORD error = GetLastError();
    if (error != ERROR_SERVICE_EXISTS)
        fail("无法安装隧道服务", error);
    ScHandle existing(OpenServiceW(manager.handle, _name.c_str(), SERVICE_CHANGE_CONFIG));
    if (!existing.handle)
        fail("无法打开隧道服务", GetLastError());
    if (!ChangeServiceConfigW(existing.handle, SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL,
                              commandLine.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, _name.c_str()))
        fail("无法更新隧道服务", GetLastError());
}

void WindowsTunnelService::start() const
{
    ScHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    if (!manager.handle)
        fail("无法打开服务管理器", GetLastError());
    ScHandle service(OpenServiceW(manager.handle, _name.c_str(), SERVICE_START));
    if (!service.handle)
        fail("无法打开隧道服务", GetLastError());
    if (!StartServiceW(service.handle, 0, nullptr) && GetLastError() != ERROR_SERVICE_ALREADY_RUNNING)
        fail("无法启动隧道服务", GetLastError());
}

WindowsServiceState WindowsTunnelService::state() const
{
    ScHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    if (!manager.handle)
        fail("无法打开服务管理器", GetLastError());
    ScHandle service(OpenServiceW(manager.handle, _name.c_str(), SERVICE_QUERY_STATUS));
    if (!service.handle) {
        const DWORD error = GetLastError();
        if (error == ERROR_SERVICE_DOES_NOT_EXIST)
            return WindowsServiceState::notInstalled;
        fail("无法读取隧道服务状态", error);
    }
    SERVICE_STATUS_PROCESS status{};
    if (!queryStatus(service.handle, status))
        fail("无法读取隧道服务状态", GetLastError());
    return stateOf(status.dwCurrentState);
}

bool WindowsTunnelService::stop(int rounds, unsigned intervalMs) const noexcept
{
    ScHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    if (!manager.handle)
        return false;
    ScHandle service(OpenServiceW(manager.handle, _name.c_str(), SERVICE_STOP | SERVICE_QUERY_STATUS));
    if (!service.handle)
        return GetLastError() == ERROR_SERVICE_DOES_NOT_EXIST;
    SERVICE_STATUS_PROCESS status{};
    if (!queryStatus(service.handle, status))
        return false;
    if (status.dwCurrentState == SERVICE_STOPPED)
        return true;
    if (status.dwCurrentState != SERVICE_STOP_PENDING) {
        SERVICE_STATUS ignored{};
        ControlService(service.handle, SERVICE_CONTROL_STOP, &ignored);
    }
    for (int round = 0; round < rounds; ++round) {
        Sleep(intervalMs);
        if (!queryStatus(service.handle, status))
            return false;
        if (status.dwCurrentState == SERVICE_STOPPED)
            return true;
    }
    return false;
}

bool WindowsTunnelService::remove() const noexcept
{
    ScHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    if (!manager.handle)
        return false;
    ScHandle service(OpenServiceW(manager.handle, _name.c_str(), DELETE));
    if (!service.handle)
        return GetLastError() == ERROR_SERVICE_DOES_NOT_EXIST;
    return DeleteService(service.handle) || GetLastError() == ERROR_SERVICE_MARKED_FOR_DELETE;
}

const char *WindowsTunnelService::stageText(WindowsServiceState state)
{
    switch (state) {
    case WindowsServiceState::running:
        return "connected";
    case WindowsServiceState::startPending:
        return "connecting";
    case WindowsServiceState::stopPending:
        return "disconnecting";
    case WindowsServiceState::notInstalled:
    case WindowsServiceState::stopped:
    case WindowsServiceState::other:
        break;
    }
    return "disconnected";
}

int runEmbeddedTunnelService(const std::wstring &configPath, const std::wstring &libraryDir)
{
    const std::wstring dir = libraryDir.empty() ? executableDirectory() : libraryDir;
    if (dir.empty())
        return 2;
    const std::wstring path = dir + L"\\tunnel.dll";
    HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module)
        return 2;
    // Exported by the WireGuard project's embeddable tunnel service: bool (const uint16_t *confFile).
    using TunnelServiceFn = unsigned char (*)(const wchar_t *);
    auto run =
        reinterpret_cast<TunnelServiceFn>(reinterpret_cast<void *>(GetProcAddress(module, "WireGuardTunnelService")));
    int code = 2;
    if (run)
        code = run(configPath.c_str()) ? 0 : 1;
    FreeLibrary(module);
    return code;
}
