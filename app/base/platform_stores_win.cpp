#include "app/base/dpapi_win.h"
#include "app/base/platform_stores.h"
#include "app/base/qsettings_preferences_store.h"
#include "app/base/secure_store_file.h"

#include <QDir>

namespace {

std::vector<unsigned char> toBytes(const QByteArray &bytes)
{
    return std::vector<unsigned char>(bytes.cbegin(), bytes.cend());
}

QByteArray protectValue(const QByteArray &plain)
{
    std::vector<unsigned char> in = toBytes(plain);
    try {
        std::vector<unsigned char> out = dpapi::protect(in);
        dpapi::secureZero(in);
        return QByteArray(reinterpret_cast<const char *>(out.data()), qsizetype(out.size()));
    } catch (const dpapi::DpapiError &e) {
        dpapi::secureZero(in);
        throw StoreError(e.what());
    }
}

QByteArray unprotectValue(const QByteArray &blob)
{
    try {
        std::vector<unsigned char> out = dpapi::unprotect(toBytes(blob));
        QByteArray plain(reinterpret_cast<const char *>(out.data()), qsizetype(out.size()));
        dpapi::secureZero(out);
        return plain;
    } catch (const dpapi::DpapiError &e) {
        throw StoreError(e.what());
    }
}

} // namespace

// The same file format as on Linux, each value protected for the signed-in Windows user.
std::unique_ptr<SecureStore> createPlatformSecureStore(const QString &dataDir)
{
    return std::make_unique<SecureStoreFile>(QDir(dataDir).filePath(QStringLiteral("secure-store.json")),
                                             SecureStoreFile::ValueCodec{protectValue, unprotectValue});
}

std::unique_ptr<PreferencesStore> createPlatformPreferencesStore(const QString &)
{
    return std::make_unique<QSettingsPreferencesStore>([] {
        return std::make_unique<QSettings>(QStringLiteral("HKEY_CURRENT_USER\\Software\\Velmora"),
                                           QSettings::NativeFormat);
    });
}
