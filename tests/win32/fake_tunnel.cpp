// Stand-in for the WireGuard project's tunnel.dll under Wine. Like the real one, WireGuardTunnelService
// runs the service dispatcher itself and returns when the service has stopped. Instead of a tunnel
// it checks that it can read the configuration file it was given and writes "<file>.seen" with the
// path, so the test sees which file reached the service.
#include <string>
#include <windows.h>

namespace {

std::wstring configPath;
SERVICE_STATUS_HANDLE statusHandle = nullptr;
HANDLE stopEvent = nullptr;

void report(DWORD state, DWORD exitCode = NO_ERROR)
{
    SERVICE_STATUS status{};
    status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    status.dwCurrentState = state;
    status.dwControlsAccepted = state == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP : 0;
    status.dwWin32ExitCode = exitCode;
    status.dwWaitHint = 3000;
    SetServiceStatus(statusHandle, &status);
}

DWORD WINAPI handler(DWORD control, DWORD, void *, void *)
{
    if (control == SERVICE_CONTROL_STOP) {
        report(SERVICE_STOP_PENDING);
        SetEvent(stopEvent);
    }
    return NO_ERROR;
}

void WINAPI serviceMain(DWORD, LPWSTR *)
{
    statusHandle = RegisterServiceCtrlHandlerExW(L"", handler, nullptr);
    if (!statusHandle)
        return;
    report(SERVICE_START_PENDING);
    HANDLE config = CreateFileW(configPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (config == INVALID_HANDLE_VALUE) {
        report(SERVICE_STOPPED, GetLastError());
        return;
    }
    char head[11] = {};
    DWORD read = 0;
    const bool ours =
        ReadFile(config, head, 11, &read, nullptr) && read == 11 && std::string(head, 11) == "[Interface]";
    CloseHandle(config);
    if (!ours) {
        report(SERVICE_STOPPED, ERROR_INVALID_DATA);
        return;
    }
    HANDLE seen = CreateFileW((configPath + L".seen").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (seen != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        WriteFile(seen, configPath.data(), DWORD(configPath.size() * sizeof(wchar_t)), &written, nullptr);
        CloseHandle(seen);
    }
    stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    report(SERVICE_RUNNING);
    WaitForSingleObject(stopEvent, INFINITE);
    Sleep(300);
    report(SERVICE_STOPPED);
}

} // namespace

extern "C" __declspec(dllexport) unsigned char WireGuardTunnelService(const wchar_t *confFile)
{
    configPath = confFile;
    wchar_t name[] = L"";
    SERVICE_TABLE_ENTRYW table[] = {{name, serviceMain}, {nullptr, nullptr}};
    return StartServiceCtrlDispatcherW(table) ? 1 : 0;
}
