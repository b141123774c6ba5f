#include "app/base/secure_store_file.h"

#include "app/base/data_dir_guard.h"
#include "app/base/store_lock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSaveFile>

#include <chrono>
#include <utility>

Q_LOGGING_CATEGORY(lcSecureStore, "velmora.store")

namespace {

constexpr auto kFormat = "velmora-secure-store";
constexpr int kVersion = 1;
// Far beyond what tokens, key pairs and cached configurations need; a larger file is not ours.
constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;
// Writers hold the lock for milliseconds, and a waiting writer is served after the section now
// running (StoreLock), so only a writer that hangs with the lock makes another give up.
constexpr std::chrono::milliseconds kLockTimeout{15000};
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

[[noreturn]] void fail(const QString &message)
{
    throw StoreError(message.toStdString());
}

// The values of a file in our format; false when the bytes are anything else.
bool parseStore(const QByteArray &bytes, QHash<QString, QByteArray> *values)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonObject root = doc.object();
    if (root.value(QLatin1String("format")).toString() != QLatin1String(kFormat) ||
        root.value(QLatin1String("version")).toInt(-1) != kVersion || !root.value(QLatin1String("values")).isObject())
        return false;
    const QJsonObject stored = root.value(QLatin1String("values")).toObject();
    QHash<QString, QByteArray> result;
    result.reserve(stored.size());
    for (auto it = stored.constBegin(); it != stored.constEnd(); ++it) {
        if (!it.value().isString())
            return false;
        auto decoded =
            QByteArray::fromBase64Encoding(it.value().toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return false;
        result.insert(it.key(), *decoded);
    }
    *values = std::move(result);
    return true;
}

QByteArray serialiseStore(const QHash<QString, QByteArray> &values)
{
    QJsonObject stored;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        stored.insert(it.key(), QString::fromLatin1(it.value().toBase64()));
    QJsonObject root;
    root.insert(QLatin1String("format"), QLatin1String(kFormat));
    root.insert(QLatin1String("version"), kVersion);
    root.insert(QLatin1String("values"), stored);
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

QByteArray identity(const QByteArray &bytes)
{
    return bytes;
}

} // namespace

SecureStoreFile::SecureStoreFile(QString filePath, ValueCodec codec)
    : _filePath(std::move(filePath)), _codec(std::move(codec))
{
    if (!_codec.encode)
        _codec.encode = identity;
    if (!_codec.decode)
        _codec.decode = identity;
}

std::optional<QString> SecureStoreFile::read(const QString &key)
{
    FileState state{};
    const QHash<QString, QByteArray> values = _load(&state);
    auto it = values.constFind(key);
    if (it == values.cend())
        return std::nullopt;
    return QString::fromUtf8(_codec.decode(*it));
}

void SecureStoreFile::write(const QString &key, const QString &value)
{
    const QByteArray encoded = _codec.encode(value.toUtf8());
    _update([&](QHash<QString, QByteArray> &values) {
        values.insert(key, encoded);
        return true;
    });
}

void SecureStoreFile::remove(const QString &key)
{
    _update([&](QHash<QString, QByteArray> &values) {
        values.remove(key);
        return true;
    });
}

void SecureStoreFile::transact(const std::function<void(Transaction &)> &body)
{
    _update([&](QHash<QString, QByteArray> &values) {
        Transaction t = transaction([&](const QString &key) -> std::optional<QString> {
            auto it = values.constFind(key);
            if (it == values.cend())
                return std::nullopt;
            return QString::fromUtf8(_codec.decode(*it));
        });
        body(t);
        if (t.changes.isEmpty())
            return false;
        // Encoded first, so that a value the codec refuses leaves the content untouched.
        QList<std::pair<QString, std::optional<QByteArray>>> encoded;
        for (const auto &[key, value] : t.changes)
            encoded.append({key, value ? std::optional<QByteArray>(_codec.encode(value->toUtf8())) : std::nullopt});
        for (const auto &[key, value] : encoded) {
            if (value)
                values.insert(key, *value);
            else
                values.remove(key);
        }
        return true;
    });
}

QHash<QString, QByteArray> SecureStoreFile::_load(FileState *state)
{
    // Never read through a link, and never from a directory someone else controls: what is read here
    // decides whose session this client resumes.
    const QString dir = QFileInfo(_filePath).absolutePath();
    if (data_dir_guard::entryExists(dir))
        data_dir_guard::requirePrivateDirectory(dir);
    const data_dir_guard::FileRead file = data_dir_guard::readWithoutFollowing(_filePath, kMaxFileSize);
    if (file.kind == data_dir_guard::FileRead::Kind::missing) {
        *state = FileState::missing;
        return {};
    }

    QHash<QString, QByteArray> values;
    const bool ours = file.kind == data_dir_guard::FileRead::Kind::bytes && parseStore(file.bytes, &values);
    if (!ours) {
        *state = FileState::unreadableAsOurs;
        if (!_reportedUnreadable) {
            _reportedUnreadable = true;
            qCWarning(lcSecureStore).noquote()
                << "secure store" << _filePath << "is not in the expected format; reading it as empty";
        }
        return {};
    }
    *state = FileState::ours;
    _reportedUnreadable = false;
    return values;
}

void SecureStoreFile::_update(const std::function<bool(QHash<QString, QByteArray> &)> &change)
{
    const QFileInfo info(_filePath);
    QDir dir = info.absoluteDir();
    if (!dir.exists()) {
        if (!dir.mkpath(QStringLiteral(".")))
            fail(QStringLiteral("无法创建安全存储目录 %1").arg(dir.path()));
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    data_dir_guard::requirePrivateDirectory(dir.path());

    data_dir_guard::refuseLink(StoreLock::queuePath(_filePath));
    data_dir_guard::refuseLink(StoreLock::lockPath(_filePath));
    StoreLock lock;
    if (!lock.acquire(_filePath, kLockTimeout))
        fail(QStringLiteral("安全存储正被另一个进程使用，请稍后重试"));

    _removeLeftoverTemporaries();
    FileState state{};
    QHash<QString, QByteArray> values = _load(&state);
    if (!change(values))
        return;
    if (state == FileState::unreadableAsOurs)
        _moveAsideUnreadable();
    // QSaveFile writes through a link to its target: only a regular file (or none) is replaced.
    data_dir_guard::refuseLink(_filePath);
    _save(values);
}

void SecureStoreFile::_save(const QHash<QString, QByteArray> &values)
{
    QSaveFile file(_filePath);
    if (!file.open(QIODevice::WriteOnly))
        fail(QStringLiteral("无法写入安全存储 %1：%2").arg(_filePath, file.errorString()));
    // Before any content goes in: the temporary file starts with the process's default mode.
    if (!file.setPermissions(kOwnerOnly)) {
        file.cancelWriting();
        fail(QStringLiteral("无法设置安全存储 %1 的权限").arg(_filePath));
    }
    const QByteArray bytes = serialiseStore(values);
    if (file.write(bytes) != bytes.size() || !file.commit())
        fail(QStringLiteral("无法写入安全存储 %1：%2").arg(_filePath, file.errorString()));
}

void SecureStoreFile::_moveAsideUnreadable()
{
    // The entry itself is renamed: a link stays a link and its target, whatever it is, keeps its
    // content and mode.
    QString aside = _filePath + QStringLiteral(".corrupt");
    for (int n = 2; data_dir_guard::entryExists(aside); ++n)
        aside = _filePath + QStringLiteral(".corrupt.%1").arg(n);
    if (!data_dir_guard::renameEntry(_filePath, aside))
        fail(QStringLiteral("无法移开无法识别的安全存储 %1").arg(_filePath));
    qCWarning(lcSecureStore).noquote() << "unrecognised secure store kept as" << aside;
}

// A writer killed between creating its temporary file and renaming it leaves the temporary behind.
// Every writer holds the lock, so under the lock no temporary belongs to a live writer.
void SecureStoreFile::_removeLeftoverTemporaries()
{
    const QFileInfo info(_filePath);
    static const QRegularExpression suffix(QStringLiteral("^\\.[A-Za-z0-9]{6}$"));
    const QString base = info.fileName();
    const QDir dir = info.absoluteDir();
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (name.size() == base.size() + 7 && name.startsWith(base) && suffix.match(name.mid(base.size())).hasMatch())
            QFile::remove(dir.filePath(name));
    }
}
