/*
 * Keeps preferences in a QSettings that is opened on first use and synced around each access:
 * before a read, after a change. The public methods all go through _current() for the object and
 * _syncOrThrow() for the result. A failed sync throws StoreError and discards the object, so the
 * next call opens a new one.
 */
#include "app/base/qsettings_preferences_store.h"

#include "app/base/data_dir_guard.h"
#include "app/base/secure_store.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

namespace {

QString statusText(QSettings::Status status)
{
    switch (status) {
    case QSettings::AccessError:
        return QStringLiteral("无法访问偏好设置");
    case QSettings::FormatError:
        return QStringLiteral("偏好设置格式错误");
    case QSettings::NoError:
        break;
    }
    return {};
}

} // namespace

QSettingsPreferencesStore::QSettingsPreferencesStore(std::function<std::unique_ptr<QSettings>()> open)
    : _open(std::move(open))
{
}

QSettings &QSettingsPreferencesStore::_current()
{
    // If _open throws, _settings stays null and the next call tries again.
    if (!_settings)
        _settings = _open();
    return *_settings;
}

std::unique_ptr<QSettingsPreferencesStore> QSettingsPreferencesStore::iniFile(const QString &path)
{
    // Runs at each opening, not when the store is made, so a read can create the directory too.
    // Only a directory made here gets its mode set; an existing one is just checked.
    return std::make_unique<QSettingsPreferencesStore>([path] {
        const QDir dir = QFileInfo(path).absoluteDir();
        if (!dir.exists() && dir.mkpath(QStringLiteral(".")))
            QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // QSettings writes through a link to its target, and reads what anyone who can write the
        // directory put there: neither is accepted.
        if (dir.exists())
            data_dir_guard::requirePrivateDirectory(dir.path());
        data_dir_guard::refuseLink(path);
        return std::make_unique<QSettings>(path, QSettings::IniFormat);
    });
}

QVariant QSettingsPreferencesStore::value(const QString &key)
{
    // Picks up what another process (the CLI, a second window) wrote meanwhile.
    _syncOrThrow("read");
    return _current().value(key);
}

void QSettingsPreferencesStore::setValue(const QString &key, const QVariant &value)
{
    // This changes only the object's own copy; the sync after it brings the change to storage and
    // any error to light.
    _current().setValue(key, value);
    _syncOrThrow("write");
}

void QSettingsPreferencesStore::remove(const QString &key)
{
    _current().remove(key);
    _syncOrThrow("write");
}

void QSettingsPreferencesStore::_syncOrThrow(const char *what)
{
    QSettings &settings = _current();
    settings.sync();
    const QSettings::Status status = settings.status();
    if (status == QSettings::NoError)
        return;
    // Copied before the reset, which destroys the object that settings refers to.
    const QString where = settings.fileName();
    _settings.reset();
    throw StoreError(
        QStringLiteral("%1（%2，%3）").arg(statusText(status), QString::fromLatin1(what), where).toStdString());
}
