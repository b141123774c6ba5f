#include "app/base/platform_stores.h"
#include "app/base/qsettings_preferences_store.h"
#include "app/base/secure_store_file.h"

#include <QDir>

// On Linux the protection of secrets is the owner-only file itself: values are kept as they are.
std::unique_ptr<SecureStore> createPlatformSecureStore(const QString &dataDir)
{
    return std::make_unique<SecureStoreFile>(QDir(dataDir).filePath(QStringLiteral("secure-store.json")));
}

std::unique_ptr<PreferencesStore> createPlatformPreferencesStore(const QString &dataDir)
{
    return QSettingsPreferencesStore::iniFile(QDir(dataDir).filePath(QStringLiteral("preferences.ini")));
}
