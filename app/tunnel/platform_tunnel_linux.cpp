/*
 * Builds the Linux tunnel controller and probe and hands their ownership to the caller. Both get
 * the same default socket path; if one is changed alone, the two would be looking at different
 * sockets.
 */
#include "app/tunnel/platform_tunnel.h"
#include "app/tunnel/tunnel_controller_linux.h"
#include "app/tunnel/tunnel_probe_linux.h"
#include "app/tunnel/tunnel_service.h"
#include "app/tunnel/tunneld_client_linux.h"

std::unique_ptr<TunnelController> createPlatformTunnelController()
{
    LinuxTunnelController::Options options;
    options.socketPath = LinuxTunneldClient::defaultSocketPath();
    options.interfaceDir = LinuxTunnelController::defaultInterfaceDir();
    return std::make_unique<LinuxTunnelController>(options);
}

std::unique_ptr<TunnelProbe> createPlatformTunnelProbe()
{
    return std::make_unique<LinuxTunnelProbe>(LinuxTunneldClient::defaultSocketPath(),
                                              QString::fromLatin1(TunnelService::kTunnelName));
}
