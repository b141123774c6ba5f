#pragma once

#include "app/vcom/com0com.h"

#include <memory>

// The port-pair driver of this platform: the registry and elevated pairctl on Windows, keeper pty
// pairs through pairctl on Linux.
std::unique_ptr<Com0com> createPlatformPortPairs(Com0com::Environment environment);
