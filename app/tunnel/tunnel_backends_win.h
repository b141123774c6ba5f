#pragma once

#include "app/tunnel/tunnel_controller.h"
#include "app/tunnel/tunnel_probe.h"

#include <memory>

// The Windows tunnel controller (the service of the tunnel, running the host program with the
// WireGuard tunnel library) and probe (service manager and wireguard.dll). Built on Windows only.
std::unique_ptr<TunnelController> createWindowsTunnelController();
std::unique_ptr<TunnelProbe> createWindowsWgProbe(const QString &tunnelName);
