/*
 * Does the directory and file checks with QFileInfo, treating a junction like a symbolic link.
 * Both are tested separately because Qt reports them as different things. Results that a caller
 * can act on come back as a FileRead kind, and the remaining failures throw StoreError.
 */
#include "app/base/data_dir_guard.h"
#include "app/base/secure_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// The data directory lies under the user's own profile, which Windows keeps from other standard
// users; what is checked here is that no link or junction stands in for the store's files.
namespace data_dir_guard {

void requirePrivateDirectory(const QString &dir)
{
    const QFileInfo info(dir);
    // isDir follows links and is false for a missing path, so this refuses both a missing
    // directory and a plain file; a link to a directory gets through to the next test.
    if (!info.isDir())
        throw StoreError(QStringLiteral("数据目录 %1 不是目录").arg(dir).toStdString());
    if (info.isSymLink() || info.isJunction())
        throw StoreError(QStringLiteral("%1 是符号链接，已拒绝使用").arg(dir).toStdString());
}

void refuseLink(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink() || info.isJunction())
        throw StoreError(QStringLiteral("%1 是符号链接，已拒绝使用").arg(path).toStdString());
}

FileRead readWithoutFollowing(const QString &path, qint64 maxSize)
{
    const QFileInfo info(path);
    // Must come before the exists test: a dangling link does not exist for Qt and would otherwise
    // be reported as missing.
    if (info.isSymLink() || info.isJunction())
        return {FileRead::Kind::notAFile, {}};
    if (!info.exists())
        return {};
    if (info.isDir())
        throw StoreError(QStringLiteral("无法读取 %1：不是文件").arg(path).toStdString());
    if (!info.isFile())
        return {FileRead::Kind::notAFile, {}};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw StoreError(QStringLiteral("无法读取 %1：%2").arg(path, file.errorString()).toStdString());
    // A file of exactly maxSize bytes is still read.
    if (file.size() > maxSize)
        return {FileRead::Kind::tooLarge, {}};
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw StoreError(QStringLiteral("无法读取 %1：%2").arg(path, file.errorString()).toStdString());
    return {FileRead::Kind::bytes, bytes};
}

bool renameEntry(const QString &from, const QString &to)
{
    return !entryExists(to) && QDir().rename(from, to);
}

bool entryExists(const QString &path)
{
    const QFileInfo info(path);
    // exists looks at a link's target, so isSymLink is needed to notice a dangling link.
    return info.exists() || info.isSymLink();
}

} // namespace data_dir_guard
