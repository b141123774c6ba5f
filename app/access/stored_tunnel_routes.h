#pragma once

#include "app/tunnel/tunnel_routes.h"

#include <optional>

class Session;
class SecureStore;

// The networks of the configuration this signed-in context connects with, as the access models
// keep it in the secure store (the administrator's access client, or the employee's cached
// configuration). None when no configuration is stored or it cannot be read.
std::optional<TunnelRoutes> storedTunnelRoutes(const Session &state, SecureStore &store);
