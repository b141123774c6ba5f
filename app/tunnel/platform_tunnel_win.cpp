/*
 * Passes on the Windows controller and probe from their backend factories; only the probe is given
 * the tunnel name here.
 */
#include "app/tunnel/platform_tunnel.h"
#include "app/tunnel/tunnel_backends_win.h"
#include "app/tunnel/tunnel_service.h"

std::unique_ptr<TunnelController> createPlatformTunnelController()
{
    return createWindowsTunnelController();
}

std::unique_ptr<TunnelProbe> createPlatformTunnelProbe()
{
    return createWindowsWgProbe(QString::fromLatin1(TunnelService::kTunnelName));
}
