// The tunnel service's process as the host program runs it: take -config-file="…" from the
// command line and hand it to tunnel.dll beside the executable.
#include "app/tunnel/scm_tunnel_service_win.h"
#include "app/tunnel/windows_wg_io.h"

#include <windows.h>

int main()
{
    const wchar_t *commandLine = GetCommandLineW();
    const auto path = windows_wg_io::configPathFromCommandLine(reinterpret_cast<const char16_t *>(commandLine));
    if (!path)
        return 2;
    return runEmbeddedTunnelService(std::wstring(path->begin(), path->end()));
}
