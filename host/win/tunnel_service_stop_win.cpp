#include "host/win/tunnel_service_stop_win.h"

#include "app/tunnel/scm_tunnel_service_win.h"

bool stopTunnelServiceNow(const wchar_t *serviceName)
{
    return WindowsTunnelService(serviceName).stop(kTunnelServiceStopRounds, kTunnelServiceStopIntervalMs);
}
