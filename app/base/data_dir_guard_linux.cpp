/*
 * Checks directories and files through direct POSIX calls, so that each check can choose whether a
 * link is followed. The directory check uses stat and judges the permissions of what the path
 * leads to, while the entry checks use lstat and see the link itself. Reading opens first and then
 * inspects the descriptor. Failures that callers cannot handle as a result end in fail, which
 * throws StoreError with the path in the text.
 */
#include "app/base/data_dir_guard.h"
#include "app/base/secure_store.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void fail(const QString &message)
{
    throw StoreError(message.toStdString());
}

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

} // namespace

namespace data_dir_guard {

void requirePrivateDirectory(const QString &dir)
{
    struct stat st {};
    if (::stat(native(dir).constData(), &st) != 0)
        fail(QStringLiteral("无法读取数据目录 %1：%2").arg(dir, QString::fromLocal8Bit(std::strerror(errno))));
    if (!S_ISDIR(st.st_mode))
        fail(QStringLiteral("数据目录 %1 不是目录").arg(dir));
    // The effective user counts, because that is the identity file access runs under, for example
    // root under sudo.
    if (st.st_uid != ::geteuid())
        fail(QStringLiteral("数据目录 %1 不属于当前用户，已拒绝使用").arg(dir));
    // Either write bit is enough to refuse: 0755 passes, 0775 fails on the group bit.
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        fail(QStringLiteral("数据目录 %1 可被其他用户写入，已拒绝使用").arg(dir));
}

void refuseLink(const QString &path)
{
    struct stat st {};
    // A failing lstat passes quietly, which is how a missing path is accepted.
    if (::lstat(native(path).constData(), &st) == 0 && S_ISLNK(st.st_mode))
        fail(QStringLiteral("%1 是符号链接，已拒绝使用").arg(path));
}

FileRead readWithoutFollowing(const QString &path, qint64 maxSize)
{
    // O_NONBLOCK keeps the open from hanging on a FIFO that has no writer; O_NOFOLLOW makes a link
    // at the last path component fail with ELOOP.
    const int fd = ::open(native(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // Saved at once, since later calls may overwrite errno.
        const int error = errno;
        if (error == ENOENT)
            return {};
        if (error == ELOOP)
            return {FileRead::Kind::notAFile, {}};
        fail(QStringLiteral("无法读取 %1：%2").arg(path, QString::fromLocal8Bit(std::strerror(error))));
    }
    struct stat st {};
    // fstat describes the object already opened, so replacing the path in the meantime cannot
    // change the answer.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        fail(QStringLiteral("无法读取 %1：不是文件").arg(path));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return {FileRead::Kind::notAFile, {}};
    }
    if (st.st_size > maxSize) {
        ::close(fd);
        return {FileRead::Kind::tooLarge, {}};
    }
    QFile file;
    // From here on the QFile closes the descriptor, also when a later fail throws; until then each
    // exit closes it by hand.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        fail(QStringLiteral("无法读取 %1").arg(path));
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        fail(QStringLiteral("无法读取 %1：%2").arg(path, file.errorString()));
    return {FileRead::Kind::bytes, bytes};
}

bool renameEntry(const QString &from, const QString &to)
{
    // rename would silently replace an existing file, so the target is looked for first.
    if (entryExists(to))
        return false;
    return ::rename(native(from).constData(), native(to).constData()) == 0;
}

bool entryExists(const QString &path)
{
    struct stat st {};
    return ::lstat(native(path).constData(), &st) == 0;
}

} // namespace data_dir_guard
