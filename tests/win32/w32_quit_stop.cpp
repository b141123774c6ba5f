// The GUI program's stop of the tunnel's service on Quit and at the end of the session, under
// Wine: a running service is stopped (and stays installed, ready for the next connect), a stopped
// or missing one is left as it is. The service runs the test host with a stand-in tunnel.dll.
#include "app/tunnel/scm_tunnel_service_win.h"
#include "host/win/tunnel_service_stop_win.h"
#include "tests/win32/check.h"

#include <string>
#include <windows.h>

namespace {

const std::wstring kFakeLibraryDir = FAKE_LIBRARY_DIR;
const std::wstring kHost = kFakeLibraryDir + L"\\w32_tunnel_host.exe";
const std::wstring kName = L"VelmoraQuitStopTest";
const std::string kConfig = "[Interface]\nPrivateKey = AAAA\nAddress = 10.9.0.3/32\n";

bool waitForState(const WindowsTunnelService &service, WindowsServiceState wanted)
{
    for (int i = 0; i < 300; ++i) {
        if (service.state() == wanted)
            return true;
        Sleep(100);
    }
    return false;
}

std::wstring configDir()
{
    wchar_t buffer[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH, buffer);
    std::wstring dir = buffer;
    while (!dir.empty() && dir.back() == L'\\')
        dir.pop_back();
    return dir + L"\\velmora-w32-quit-test";
}

void missingServiceIsLeftAlone()
{
    WindowsTunnelService service(kName);
    CHECK(service.state() == WindowsServiceState::notInstalled);
    CHECK(stopTunnelServiceNow(kName.c_str()));
    CHECK(service.state() == WindowsServiceState::notInstalled);
}

void runningServiceIsStopped()
{
    WindowsTunnelService service(kName);
    const std::wstring path = service.writeConfig(configDir(), kConfig);
    service.install(kHost, path);
    service.start();
    CHECK(waitForState(service, WindowsServiceState::running));

    CHECK(stopTunnelServiceNow(kName.c_str()));
    CHECK(service.state() == WindowsServiceState::stopped);
    // Stopping an already stopped service sends nothing and succeeds.
    CHECK(stopTunnelServiceNow(kName.c_str()));
    CHECK(service.state() == WindowsServiceState::stopped);

    CHECK(service.remove());
    CHECK(waitForState(service, WindowsServiceState::notInstalled));
    WindowsTunnelService::removeConfig(path);
    WindowsTunnelService::removeConfig(path + L".seen");
}

} // namespace

int main()
{
    WindowsTunnelService leftover(kName);
    leftover.stop(1, 100);
    leftover.remove();
    try {
        missingServiceIsLeftAlone();
        runningServiceIsStopped();
    } catch (const std::exception &e) {
        CHECK(!"unexpected exception");
        std::printf("  %s\n", e.what());
        leftover.stop(1, 100);
        leftover.remove();
    }
    return check::finish();
}
