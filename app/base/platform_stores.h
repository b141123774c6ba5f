#pragma once

#include "app/base/preferences_store.h"
#include "app/base/secure_store.h"

#include <memory>

// The platform's stores under dataDir: on Linux a 0600 file written atomically and an ini file; on
// Windows the same file format with DPAPI-protected values, and the registry.
std::unique_ptr<SecureStore> createPlatformSecureStore(const QString &dataDir);
std::unique_ptr<PreferencesStore> createPlatformPreferencesStore(const QString &dataDir);
