#pragma once

// Qt-free: the host's stop of the tunnel's Windows service when the program quits or the session
// ends. Through the service manager (connect right; the service opened for stop and query): a stop
// control unless the service is already stopping, then up to 20 rounds of 500 ms until it has
// stopped or can no longer be queried; both handles closed. A missing service does nothing.
// Blocks; safe on any thread. True when the service is stopped or not installed.
constexpr int kTunnelServiceStopRounds = 20;
constexpr unsigned kTunnelServiceStopIntervalMs = 500;
bool stopTunnelServiceNow(const wchar_t *serviceName = L"VelmoraTunnel");
