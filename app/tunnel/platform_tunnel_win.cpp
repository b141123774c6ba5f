#include "app/tunnel/platform_tunnel.h"
#include "app/tunnel/tunnel_service.h"
#include "app/tunnel/windows_tunnel_backends.h"

std::unique_ptr<TunnelController> createPlatformTunnelController()
{
    return createWindowsTunnelController();
}

std::unique_ptr<TunnelProbe> createPlatformTunnelProbe()
{
    return createWindowsWgProbe(QString::fromLatin1(TunnelService::kTunnelName));
}
