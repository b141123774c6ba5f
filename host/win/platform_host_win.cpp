#include "app/tunnel/scm_tunnel_service_win.h"
#include "app/tunnel/windows_wg_io.h"
#include "host/platform_host.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include <cstdio>
#include <string>

// The other Win32 headers need windows.h before them.
#include <dwmapi.h>
#include <windows.h>

namespace {

constexpr DWORD kImmersiveDarkMode = 20; // DWMWA_USE_IMMERSIVE_DARK_MODE

void reopenStandardStreams()
{
    FILE *ignored = nullptr;
    freopen_s(&ignored, "CONOUT$", "w", stdout);
    freopen_s(&ignored, "CONOUT$", "w", stderr);
}

bool appsUseDarkTheme()
{
    DWORD value = 1;
    DWORD size = sizeof value;
    const LSTATUS rc =
        RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                     L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &value, &size);
    return rc == ERROR_SUCCESS && value == 0;
}

void applyTitleBarTheme(HWND window)
{
    const BOOL dark = appsUseDarkTheme() ? TRUE : FALSE;
    DwmSetWindowAttribute(window, kImmersiveDarkMode, &dark, sizeof dark);
}

// Applies the rule again when the colours change (the user switched between light and dark apps).
class TitleBarFilter final : public QObject, public QAbstractNativeEventFilter {
public:
    explicit TitleBarFilter(QWidget &window) : QObject(&window), m_window(&window)
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~TitleBarFilter() override { QCoreApplication::instance()->removeNativeEventFilter(this); }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "windows_generic_MSG" || !m_window)
            return false;
        const MSG *msg = static_cast<const MSG *>(message);
        const HWND window = reinterpret_cast<HWND>(m_window->winId());
        if (msg->hwnd != window)
            return false;
        const bool themeSetting = msg->message == WM_SETTINGCHANGE && msg->lParam != 0 &&
                                  std::wstring(reinterpret_cast<const wchar_t *>(msg->lParam)) == L"ImmersiveColorSet";
        if (msg->message == WM_DWMCOLORIZATIONCOLORCHANGED || themeSetting)
            applyTitleBarTheme(window);
        return false;
    }

private:
    QPointer<QWidget> m_window;
};

} // namespace

std::optional<int> platform_host::runBeforeQt()
{
    const wchar_t *commandLine = GetCommandLineW();
    if (const auto path = windows_wg_io::configPathFromCommandLine(reinterpret_cast<const char16_t *>(commandLine)))
        return runEmbeddedTunnelService(std::wstring(path->begin(), path->end()));

    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        reopenStandardStreams();
    } else if (IsDebuggerPresent() && AllocConsole()) {
        reopenStandardStreams();
    }
    return std::nullopt;
}

bool platform_host::hasWindowSystem(int, char **)
{
    return true;
}

void platform_host::decorateWindow(QWidget &window)
{
    applyTitleBarTheme(reinterpret_cast<HWND>(window.winId()));
    new TitleBarFilter(window);
}
