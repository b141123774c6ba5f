#include "app/tunnel/platform_tunnel.h"

#include "app/tunnel/linux_tunnel_controller.h"
#include "app/tunnel/linux_tunnel_probe.h"
#include "app/tunnel/linux_tunnel_state.h"
#include "app/tunnel/tunnel_service.h"

std::unique_ptr<TunnelController> createPlatformTunnelController()
{
    LinuxTunnelController::Options options;
    options.stateDir = LinuxTunnelState::defaultDir();
    options.serviceProgram = LinuxTunnelController::findServiceProgram();
    return std::make_unique<LinuxTunnelController>(options);
}

std::unique_ptr<TunnelProbe> createPlatformTunnelProbe()
{
    return std::make_unique<LinuxTunnelProbe>(LinuxTunnelState::defaultDir(), QString::fromLatin1(TunnelService::kTunnelName));
}
