#pragma once

#include "app/tunnel/tunnel_controller.h"
#include "app/tunnel/tunnel_probe.h"

#include <memory>

// The platform's tunnel controller and probe: on Windows the service VelmoraTunnel and the
// WireGuard adapter; on Linux the detached tunnel service process and `wg show`.
std::unique_ptr<TunnelController> createPlatformTunnelController();
std::unique_ptr<TunnelProbe> createPlatformTunnelProbe();
