// The Windows tunnel controller's native side under Wine: the protected configuration file and a
// real service, installed, started, stopped and removed through the service manager. The service
// runs the test host with a stand-in tunnel.dll (no WireGuard driver under Wine).
#include "app/tunnel/scm_tunnel_service_win.h"
#include "app/tunnel/wg_native_win.h"
#include "app/tunnel/windows_wg_io.h"
#include "tests/win32/check.h"

#include <windows.h>
// The other Win32 headers need windows.h before them.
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
    } else {
        CHECK(!"the configuration ACL has a DACL");
    }
    if (descriptor)
        LocalFree(descriptor);

    WindowsTunnelService::removeConfig(path);
    CHECK(!exists(path));
    WindowsTunnelService::removeConfig(path);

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

    service.start();
    CHECK(waitForState(service, WindowsServiceState::running));
    CHECK(std::string(WindowsTunnelService::stageText(service.state())) == "connected");
    service.start();
    const std::string seen = readFile(path + L".seen");
    CHECK(seen == std::string(reinterpret_cast<const char *>(path.data()), path.size() * sizeof(wchar_t)));

    CHECK(service.stop());
    CHECK(service.state() == WindowsServiceState::stopped);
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
