#include "app/tunnel/scm_tunnel_service_win.h"

#include "app/tunnel/sc_handle_win.h"
#include "app/tunnel/wg_native_win.h"

#include <windows.h>
// The other Win32 headers need windows.h before them.
#include <aclapi.h>
#include <limits>
#include <memory>
#include <sddl.h>
#include <utility>
#include <vector>

namespace {

constexpr const wchar_t *kConfigAcl = L"O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)";

[[noreturn]] void fail(const char *what, DWORD code)
{
    if (code == ERROR_ACCESS_DENIED)
        throw WindowsServiceError(std::string(what) + "：权限不足 (access denied)，请以管理员身份运行", code);
    throw WindowsServiceError(std::string(what) + " (" + std::to_string(code) + ")", code);
}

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

// What a handle names, asked of the handle itself: its attributes and reparse tag (a junction or
// link opened without following it reports them here), and its link count.
struct HandleFacts {
    bool known = false;
    DWORD attributes = 0;
    DWORD reparseTag = 0;
    DWORD links = 0;
};

HandleFacts factsOf(HANDLE handle)
{
    HandleFacts facts;
    BY_HANDLE_FILE_INFORMATION info{};
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (!GetFileInformationByHandle(handle, &info) ||
        !GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof(tag)))
        return facts;
    facts.known = true;
    facts.attributes = info.dwFileAttributes | tag.FileAttributes;
    facts.reparseTag = tag.ReparseTag;
    facts.links = info.nNumberOfLinks;
    return facts;
}

bool isReparse(const HandleFacts &facts)
{
    return !facts.known || (facts.attributes & FILE_ATTRIBUTE_REPARSE_POINT) || facts.reparseTag != 0;
}

// A handle on an existing directory that does not follow a reparse point (junction or link): what it
// names is the entry itself. It is shared for reading and writing but not for deleting, so while it
// is open the folder cannot be renamed away or replaced by a link. Closed with the object.
struct EntryHandle {
    HANDLE handle = INVALID_HANDLE_VALUE;
    EntryHandle(const std::wstring &path, DWORD access)
        : handle(CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr))
    {
    }
    ~EntryHandle()
    {
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
    }
    EntryHandle(const EntryHandle &) = delete;
    EntryHandle &operator=(const EntryHandle &) = delete;
};

bool isWellKnown(PSID sid, WELL_KNOWN_SID_TYPE type)
{
    BYTE known[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof(known);
    return CreateWellKnownSid(type, nullptr, known, &size) && EqualSid(sid, known);
}

// True when sid is the user this process runs as.
bool isProcessUser(PSID sid)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    BYTE buffer[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    DWORD needed = 0;
    const bool same = GetTokenInformation(token, TokenUser, buffer, sizeof(buffer), &needed) &&
                      EqualSid(reinterpret_cast<TOKEN_USER *>(buffer)->User.Sid, sid);
    CloseHandle(token);
    return same;
}

// An existing folder of the configuration's path: never a reparse point, and (for the folders this
// client makes) owned by Administrators, SYSTEM or the elevated user running it, not by whoever
// created it first. The handle it is checked through is the one its ACL is then set on.
void requireTrustedFolder(const std::wstring &folder, const EntryHandle &entry, bool checkOwner)
{
    if (entry.handle == INVALID_HANDLE_VALUE)
        fail("无法打开隧道配置目录", GetLastError());
    // Asked of the handle and of the name: not every file system reports it on both.
    const HandleFacts facts = factsOf(entry.handle);
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (isReparse(facts) || attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        fail("隧道配置目录是链接或挂载点，已拒绝使用", ERROR_REPARSE_TAG_INVALID);
    if (!(facts.attributes & FILE_ATTRIBUTE_DIRECTORY) || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        fail("隧道配置目录不是目录，已拒绝使用", ERROR_DIRECTORY);
    if (!checkOwner)
        return;
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const DWORD status = GetSecurityInfo(entry.handle, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                                         nullptr, nullptr, &descriptor);
    if (status != ERROR_SUCCESS)
        fail("无法读取隧道配置目录的所有者", status);
    const bool trusted = owner && (isWellKnown(owner, WinBuiltinAdministratorsSid) ||
                                   isWellKnown(owner, WinLocalSystemSid) || isProcessUser(owner));
    LocalFree(descriptor);
    if (!trusted)
        fail("隧道配置目录属于其他用户，已拒绝使用", ERROR_ACCESS_DENIED);
}

// The folders from the one under the drive (or share) root down to dir, outermost first.
std::vector<std::wstring> foldersOf(const std::wstring &dir)
{
    std::vector<std::wstring> folders;
    for (size_t at = dir.find_first_of(L"\\/", 3); at != std::wstring::npos; at = dir.find_first_of(L"\\/", at + 1))
        folders.push_back(dir.substr(0, at));
    folders.push_back(dir);
    return folders;
}

using FolderHandles = std::vector<std::unique_ptr<EntryHandle>>;

// Every folder of the path, found or made, is opened without following reparse points and refused if
// it is one; the ones missing are created with the protected ACL (SYSTEM and Administrators, owner
// Administrators), and the two innermost (<ProgramData>\Velmora\Tunnel) must have a trusted owner; an
// existing directory gets its ACL back through the handle that was checked. The handles are returned
// open so that no folder of the path can be swapped before the file is written.
FolderHandles createConfigDirectory(const std::wstring &dir, ConfigSecurity &security)
{
    FolderHandles held;
    const std::vector<std::wstring> folders = foldersOf(dir);
    for (size_t i = 0; i < folders.size(); ++i) {
        const std::wstring &folder = folders[i];
        const bool ours = i + 2 >= folders.size();
        const bool last = i + 1 == folders.size();
        const bool created = CreateDirectoryW(folder.c_str(), security.attributes()) != FALSE;
        if (!created) {
            const DWORD error = GetLastError();
            if (error != ERROR_ALREADY_EXISTS && error != ERROR_ACCESS_DENIED)
                fail("无法创建隧道配置目录", error);
        }
        auto entry = std::make_unique<EntryHandle>(folder, READ_CONTROL | (last && !created ? WRITE_DAC : 0));
        requireTrustedFolder(folder, *entry, ours);
        if (last && !created) {
            // Someone may have loosened it: put the ACL back.
            const DWORD status = SetSecurityInfo(entry->handle, SE_FILE_OBJECT,
                                                 DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                                 nullptr, nullptr, security.dacl(), nullptr);
            if (status != ERROR_SUCCESS)
                fail("无法设置隧道配置目录的访问控制", status);
        }
        held.push_back(std::move(entry));
    }
    return held;
}

// The file just made through handle, asked of the handle and of its name: a plain file with one
// name, not a reparse point, and the same file the name now leads to.
bool isPlainNewFile(HANDLE handle, const std::wstring &path)
{
    const HandleFacts facts = factsOf(handle);
    if (isReparse(facts) || (facts.attributes & FILE_ATTRIBUTE_DIRECTORY) || facts.links != 1)
        return false;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)))
        return false;
    HANDLE byName =
        CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (byName == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION mine{};
    BY_HANDLE_FILE_INFORMATION named{};
    const bool same = GetFileInformationByHandle(handle, &mine) && GetFileInformationByHandle(byName, &named) &&
                      mine.dwVolumeSerialNumber == named.dwVolumeSerialNumber &&
                      mine.nFileIndexHigh == named.nFileIndexHigh && mine.nFileIndexLow == named.nFileIndexLow;
    CloseHandle(byName);
    return same;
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
    const FolderHandles folders = createConfigDirectory(dir, security);
    const std::wstring path = dir + L"\\" + _name + L".conf";
    // DeleteFileW removes a link itself, never what it points to.
    if (!DeleteFileW(path.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND)
        fail("无法替换旧的隧道配置", GetLastError());
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES || GetLastError() != ERROR_FILE_NOT_FOUND)
        fail("隧道配置的位置被其他内容占用，已拒绝写入", ERROR_FILE_EXISTS);
    // A new file (CREATE_NEW fails on anything already there, a link included), opened without
    // following a reparse point, and checked to be what was made before anything is written.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES | DELETE, 0, security.attributes(),
                              CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        fail("无法写入隧道配置", GetLastError());
    if (!isPlainNewFile(file, path)) {
        // Removed through the handle: the name may lead somewhere else.
        FILE_DISPOSITION_INFO disposition{};
        disposition.DeleteFile = TRUE;
        SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof(disposition));
        CloseHandle(file);
        fail("隧道配置文件是链接或挂载点，已拒绝写入", ERROR_REPARSE_TAG_INVALID);
    }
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

std::optional<std::int64_t> WindowsTunnelService::runningSinceMs() const noexcept
{
    ScHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    if (!manager.handle)
        return std::nullopt;
    ScHandle service(OpenServiceW(manager.handle, _name.c_str(), SERVICE_QUERY_STATUS));
    SERVICE_STATUS_PROCESS status{};
    if (!service.handle || !queryStatus(service.handle, status) || status.dwCurrentState != SERVICE_RUNNING ||
        status.dwProcessId == 0)
        return std::nullopt;
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, status.dwProcessId);
    if (!process)
        return std::nullopt;
    FILETIME created{}, exited{}, kernel{}, user{};
    const bool read = GetProcessTimes(process, &created, &exited, &kernel, &user) != FALSE;
    CloseHandle(process);
    if (!read)
        return std::nullopt;
    // 100 ns ticks since 1601-01-01 UTC.
    const std::uint64_t ticks = (std::uint64_t(created.dwHighDateTime) << 32) | created.dwLowDateTime;
    constexpr std::uint64_t kUnixEpochTicks = 116444736000000000ULL;
    if (ticks <= kUnixEpochTicks)
        return std::nullopt;
    return std::int64_t((ticks - kUnixEpochTicks) / 10000);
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
    case WindowsServiceState::other:
        // Paused or pending a pause: neither up nor down, so not reported as a stop.
        return "unknown";
    case WindowsServiceState::notInstalled:
    case WindowsServiceState::stopped:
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
