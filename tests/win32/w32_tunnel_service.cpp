// The Windows tunnel controller's native side under Wine: the protected configuration file and a
// real service, installed, started, stopped and removed through the service manager. The service
// runs the test host with a stand-in tunnel.dll (no WireGuard driver under Wine).
#include "app/tunnel/scm_tunnel_service_win.h"
#include "app/tunnel/wg_native_win.h"
#include "app/tunnel/windows_wg_io.h"
#include "tests/win32/check.h"

#include <windows.h>
// The other Win32 headers need windows.h before them.
#include <aclapi.h>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <sddl.h>
#include <string>
#include <vector>

namespace {

const std::wstring kFakeLibraryDir = FAKE_LIBRARY_DIR;
const std::wstring kHost = kFakeLibraryDir + L"\\w32_tunnel_host.exe";
const std::wstring kName = L"VelmoraTestTunnel";
const std::string kConfig =
    "[Interface]\nPrivateKey = AAAA\nAddress = 10.9.0.2/32\n\n[Peer]\nEndpoint = 127.0.0.1:51820\n";

std::wstring tempDir()
{
    wchar_t buffer[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH, buffer);
    std::wstring dir = buffer;
    while (!dir.empty() && dir.back() == L'\\')
        dir.pop_back();
    return dir;
}

std::string readFile(const std::wstring &path)
{
    HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return "<missing>";
    std::string content(1 << 16, '\0');
    DWORD read = 0;
    ReadFile(f, content.data(), DWORD(content.size()), &read, nullptr);
    CloseHandle(f);
    content.resize(read);
    return content;
}

bool exists(const std::wstring &path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Waits (generously: Wine starts processes slowly) until the service reaches the state.
bool waitForState(const WindowsTunnelService &service, WindowsServiceState wanted)
{
    for (int i = 0; i < 300; ++i) {
        if (service.state() == wanted)
            return true;
        Sleep(100);
    }
    return false;
}

bool aceIsFor(ACL *acl, DWORD index, WELL_KNOWN_SID_TYPE type)
{
    void *ace = nullptr;
    if (!GetAce(acl, index, &ace) || static_cast<ACE_HEADER *>(ace)->AceType != ACCESS_ALLOWED_ACE_TYPE)
        return false;
    const auto *allowed = static_cast<ACCESS_ALLOWED_ACE *>(ace);
    if (allowed->Mask != FILE_ALL_ACCESS || (allowed->Header.AceFlags & (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE)) !=
                                                (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE))
        return false;
    BYTE sid[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof(sid);
    if (!CreateWellKnownSid(type, nullptr, sid, &size))
        return false;
    return EqualSid(&static_cast<ACCESS_ALLOWED_ACE *>(ace)->SidStart, sid) != FALSE;
}

void stageTexts()
{
    CHECK(std::string(WindowsTunnelService::stageText(WindowsServiceState::running)) == "connected");
    CHECK(std::string(WindowsTunnelService::stageText(WindowsServiceState::startPending)) == "connecting");
    CHECK(std::string(WindowsTunnelService::stageText(WindowsServiceState::stopPending)) == "disconnecting");
    CHECK(std::string(WindowsTunnelService::stageText(WindowsServiceState::stopped)) == "disconnected");
    CHECK(std::string(WindowsTunnelService::stageText(WindowsServiceState::notInstalled)) == "disconnected");
}

void commandLineNamesTheAdapter()
{
    const std::wstring line = WindowsTunnelService::commandLineFor(
        L"C:\\Program Files\\Velmora\\velmora.exe", L"C:\\ProgramData\\Velmora\\Tunnel\\VelmoraTunnel.conf");
    CHECK(line == L"\"C:\\Program Files\\Velmora\\velmora.exe\" "
                  L"-config-file=\"C:\\ProgramData\\Velmora\\Tunnel\\VelmoraTunnel.conf\"");
    const auto name = windows_wg_io::adapterNameFromCommandLine(reinterpret_cast<const char16_t *>(line.c_str()));
    CHECK(name && *name == u"VelmoraTunnel");
    const std::wstring dir = WindowsTunnelService::defaultConfigDirectory();
    CHECK(dir.size() > 16 && dir.substr(dir.size() - 15) == L"\\Velmora\\Tunnel");
}

bool writeRefused(const WindowsTunnelService &service, const std::wstring &dir)
{
    try {
        service.writeConfig(dir, kConfig);
    } catch (const WindowsServiceError &) {
        return true;
    }
    return false;
}

// True when path is a reparse point this system made and reports as one. Wine 8 cannot make one:
// CreateSymbolicLinkW reports success and creates nothing, and FSCTL_SET_REPARSE_POINT is not
// supported, so under Wine these cases print a note and what they check is left to Windows.
bool madeLink(const std::wstring &path, const std::wstring &target, DWORD flags)
{
    if (!CreateSymbolicLinkW(path.c_str(), target.c_str(), flags))
        return false;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// A folder of the path that is a link (where a junction would send the file and the ACL) is refused
// and its target gets nothing; a link in the file's place is replaced, never written through.
void reparseRefused(const WindowsTunnelService &service, const std::wstring &dir)
{
    const std::wstring target = dir + L"-target";
    const std::wstring linked = dir + L"-linked";
    CreateDirectoryW(target.c_str(), nullptr);
    if (madeLink(linked, target, SYMBOLIC_LINK_FLAG_DIRECTORY)) {
        for (const std::wstring &through : {linked, linked + L"\\Tunnel"})
            CHECK(writeRefused(service, through));
        CHECK(!exists(target + L"\\" + kName + L".conf"));
        CHECK(!exists(target + L"\\Tunnel"));
        RemoveDirectoryW(linked.c_str());
    } else {
        std::printf("note: this system makes no directory link; folder reparse refusal not exercised\n");
    }
    const std::wstring path = dir + L"\\" + kName + L".conf";
    const std::wstring victim = target + L"\\victim.txt";
    HANDLE f = CreateFileW(victim.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    CHECK(f != INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(f, "keep", 4, &written, nullptr);
    CloseHandle(f);
    WindowsTunnelService::removeConfig(path);
    if (madeLink(path, victim, 0)) {
        CHECK(!writeRefused(service, dir));
        CHECK(readFile(victim) == "keep");
        CHECK(readFile(path) == kConfig);
        CHECK(!(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT));
    } else {
        std::printf("note: this system makes no file link; file reparse refusal not exercised\n");
    }
    WindowsTunnelService::removeConfig(path);
    DeleteFileW(victim.c_str());
    RemoveDirectoryW(target.c_str());
}

bool ownedByProcessUser(const std::wstring &path)
{
    HANDLE h = CreateFileW(path.c_str(), READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    bool mine = false;
    HANDLE token = nullptr;
    BYTE buffer[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    DWORD needed = 0;
    if (GetSecurityInfo(h, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                        &descriptor) == ERROR_SUCCESS &&
        OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        mine = GetTokenInformation(token, TokenUser, buffer, sizeof(buffer), &needed) &&
               EqualSid(reinterpret_cast<TOKEN_USER *>(buffer)->User.Sid, owner);
        CloseHandle(token);
    }
    if (descriptor)
        LocalFree(descriptor);
    CloseHandle(h);
    return mine;
}

// Folders made beforehand by another account (the test's set-up step gives them to uid 65534, which
// Wine reports as an owner other than this user): the tunnel folder itself, or the Velmora folder
// above a missing one. Both are refused and nothing is written or created in them.
void foreignOwnerRefused(const WindowsTunnelService &service)
{
    const std::wstring base = FOREIGN_DIR;
    struct Case {
        const wchar_t *foreign;
        const wchar_t *dir;
    };
    const Case cases[] = {
        {L"\\tunnel\\Velmora\\Tunnel", L"\\tunnel\\Velmora\\Tunnel"},
        {L"\\parent\\Velmora", L"\\parent\\Velmora\\Tunnel"},
    };
    for (const Case &c : cases) {
        const std::wstring foreign = base + c.foreign;
        const std::wstring dir = base + c.dir;
        if (!exists(foreign) || ownedByProcessUser(foreign)) {
            // Only root can hand a folder to another account.
            std::printf("note: %ls is not owned by another account here; owner refusal not exercised\n",
                        foreign.c_str());
            continue;
        }
        CHECK(writeRefused(service, dir));
        CHECK(!exists(dir + L"\\" + kName + L".conf"));
        if (dir != foreign)
            CHECK(!exists(dir));
    }
}

void configFile(const std::wstring &dir)
{
    WindowsTunnelService service(kName);
    const std::wstring path = service.writeConfig(dir, "[Interface]\nold\n");
    CHECK(path == dir + L"\\" + kName + L".conf");
    const std::wstring replaced = service.writeConfig(dir, kConfig);
    CHECK(replaced == path);
    CHECK(readFile(path) == kConfig);

    // Wine derives file ACLs from Unix modes and drops the one asked for, so what is checked here is
    // the descriptor the directory and file are created with.
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    CHECK(ConvertStringSecurityDescriptorToSecurityDescriptorW(WindowsTunnelService::configAcl(), SDDL_REVISION_1,
                                                               &descriptor, nullptr));
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL dacl = nullptr;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    if (descriptor && GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted) && present && dacl &&
        GetSecurityDescriptorControl(descriptor, &control, &revision)) {
        CHECK(control & SE_DACL_PROTECTED);
        CHECK_EQ(DWORD(dacl->AceCount), DWORD(2));
        CHECK(aceIsFor(dacl, 0, WinLocalSystemSid));
        CHECK(aceIsFor(dacl, 1, WinBuiltinAdministratorsSid));
        // Owned by Administrators, not by whoever runs the client.
        PSID owner = nullptr;
        BOOL ownerDefaulted = FALSE;
        BYTE admins[SECURITY_MAX_SID_SIZE];
        DWORD size = sizeof(admins);
        CHECK(GetSecurityDescriptorOwner(descriptor, &owner, &ownerDefaulted) && owner &&
              CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, admins, &size) && EqualSid(owner, admins));
    } else {
        CHECK(!"the configuration ACL has a DACL");
    }
    if (descriptor)
        LocalFree(descriptor);

    WindowsTunnelService::removeConfig(path);
    CHECK(!exists(path));
    WindowsTunnelService::removeConfig(path);

    reparseRefused(service, dir);
    foreignOwnerRefused(service);

    bool refused = false;
    try {
        service.writeConfig(L"Q:\\no\\such\\drive", kConfig);
    } catch (const WindowsServiceError &) {
        refused = true;
    }
    CHECK(refused);
}

void serviceLifecycle(const std::wstring &dir)
{
    WindowsTunnelService service(kName);
    service.stop(1, 100);
    service.remove();
    CHECK(waitForState(service, WindowsServiceState::notInstalled));
    CHECK(service.stop());
    CHECK(std::string(WindowsTunnelService::stageText(service.state())) == "disconnected");

    const std::wstring path = service.writeConfig(dir, kConfig);
    WindowsTunnelService::removeConfig(path + L".seen");
    service.install(kHost, path);
    CHECK(service.state() == WindowsServiceState::stopped);
    service.install(kHost, path); // already there: updated in place

    WindowsWgNative native;
    const auto command = native.commandLine(kName);
    CHECK(command && *command == WindowsTunnelService::commandLineFor(kHost, path));

    CHECK(!service.runningSinceMs());
    FILETIME before{};
    GetSystemTimeAsFileTime(&before);
    const std::int64_t beforeMs = std::int64_t(
        ((std::uint64_t(before.dwHighDateTime) << 32 | before.dwLowDateTime) - 116444736000000000ULL) / 10000);
    service.start();
    CHECK(waitForState(service, WindowsServiceState::running));
    CHECK(std::string(WindowsTunnelService::stageText(service.state())) == "connected");
    // The service's process start is when the tunnel came up.
    const std::optional<std::int64_t> since = service.runningSinceMs();
    CHECK(since && *since >= beforeMs - 1000 && *since <= beforeMs + 60000);
    service.start();
    const std::string seen = readFile(path + L".seen");
    CHECK(seen == std::string(reinterpret_cast<const char *>(path.data()), path.size() * sizeof(wchar_t)));

    CHECK(service.stop());
    CHECK(service.state() == WindowsServiceState::stopped);
    CHECK(!service.runningSinceMs());
    CHECK(service.stop());

    // Without its configuration the service ends at once instead of running.
    WindowsTunnelService::removeConfig(path);
    WindowsTunnelService::removeConfig(path + L".seen");
    service.start();
    CHECK(waitForState(service, WindowsServiceState::stopped));
    CHECK(!exists(path + L".seen"));

    CHECK(service.remove());
    CHECK(waitForState(service, WindowsServiceState::notInstalled));
    CHECK(service.remove());

    bool refused = false;
    try {
        service.start();
    } catch (const WindowsServiceError &e) {
        refused = e.code == ERROR_SERVICE_DOES_NOT_EXIST;
    }
    CHECK(refused);
}

void embeddedServiceNeedsItsLibrary()
{
    CHECK_EQ(runEmbeddedTunnelService(L"C:\\x.conf", tempDir()), 2);
}

} // namespace

int main()
{
    const std::wstring dir = tempDir() + L"\\velmora-w32-test\\Tunnel";
    try {
        stageTexts();
        commandLineNamesTheAdapter();
        configFile(dir);
        serviceLifecycle(dir);
        embeddedServiceNeedsItsLibrary();
    } catch (const std::exception &e) {
        CHECK(!"unexpected exception");
        std::printf("  %s\n", e.what());
    }
    return check::finish();
}
