#pragma once

#include <functional>

class AppServices;

// Stops the tunnel's system service before the program ends, so that no route into the private
// network outlives it. done runs once, on the UI thread: when the service has stopped, at once when
// there is none, or when stopping takes longer than about 10 seconds (the program ends anyway).
// Windows: the VelmoraTunnel service through the service manager. Linux: the tunnel controller.
void stopTunnelForQuit(AppServices &services, std::function<void()> done);
