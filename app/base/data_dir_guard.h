#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The checks the stores make before they trust their data directory and files: the client may run
// with more rights than the user who chose VELMORA_DATA_DIR (or kept HOME through sudo), so a
// directory someone else can write to, or a planted link, must not make it write elsewhere.
namespace data_dir_guard {

// Throws StoreError unless dir is a directory owned by the current user that nobody else may
// write to.
void requirePrivateDirectory(const QString &dir);

// Throws StoreError when path is a symbolic link (a missing path is fine).
void refuseLink(const QString &path);

// A file opened without following a link.
struct FileRead {
    enum class Kind { missing, bytes, notAFile, tooLarge } kind = Kind::missing;
    QByteArray bytes; // for Kind::bytes
};
// notAFile: a link (never followed) or a device; tooLarge: over maxSize, not read. Throws
// StoreError when the file exists but cannot be read (a directory included).
FileRead readWithoutFollowing(const QString &path, qint64 maxSize);

// Renames the entry at from (a link stays a link, its target untouched) to to; false when that
// fails or something is at to already.
bool renameEntry(const QString &from, const QString &to);

// True when something (a link included, even a dangling one) is at path.
bool entryExists(const QString &path);

} // namespace data_dir_guard
