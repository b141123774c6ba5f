#pragma once

#include "app/base/preferences_store.h"

#include <QSettings>

#include <functional>
#include <memory>

// PreferencesStore on QSettings: an ini file under the data directory on Linux, the registry key
// HKCU\Software\Velmora on Windows. Each change is written through at once (sync) and any failure
// QSettings reports becomes StoreError. In an ini file every scalar reads back as text (a stored
// true reads as "true"); QVariant's conversions (toBool, toInt) turn it back.
class QSettingsPreferencesStore final : public PreferencesStore {
public:
    // open makes the QSettings; it is called again after a failure, because a QSettings keeps
    // reporting its first error for the rest of its life.
    explicit QSettingsPreferencesStore(std::function<std::unique_ptr<QSettings>()> open);

    // The store in an ini file; its directory is created (0700) on first write.
    static std::unique_ptr<QSettingsPreferencesStore> iniFile(const QString &path);

    QVariant value(const QString &key) override;
    void setValue(const QString &key, const QVariant &value) override;
    void remove(const QString &key) override;

private:
    QSettings &_current();
    void _syncOrThrow(const char *what);

    std::function<std::unique_ptr<QSettings>()> _open;
    std::unique_ptr<QSettings> _settings;
};
