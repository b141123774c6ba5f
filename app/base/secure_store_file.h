#pragma once

#include "app/base/secure_store.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>

// SecureStore kept in one JSON file:
//   {"format": "velmora-secure-store", "version": 1, "values": {key: base64(encode(utf8 value))}}
// Every write or removal rewrites the whole file through a temporary file that is renamed over the
// old one, so a process killed at any moment leaves either the old or the new content. The file is
// created 0600 in a 0700 directory; writers of several processes serialise, in turn, on lock files beside it
// (StoreLock).
//
// A file that is not ours (garbage, truncated, foreign JSON) reads as empty and is reported once in
// the log. The next write moves it aside to "<file>.corrupt" (or ".corrupt.2", ...) before writing
// fresh content, so nothing is destroyed silently. A file that exists but cannot be opened throws
// StoreError.
class SecureStoreFile final : public SecureStore {
public:
    // Per-value transform applied around the file format: identity on Linux, DPAPI on Windows.
    // decode throws StoreError for bytes it cannot turn back into the value.
    struct ValueCodec {
        std::function<QByteArray(const QByteArray &)> encode;
        std::function<QByteArray(const QByteArray &)> decode;
    };

    explicit SecureStoreFile(QString filePath, ValueCodec codec = {});

    std::optional<QString> read(const QString &key) override;
    void write(const QString &key, const QString &value) override;
    void remove(const QString &key) override;
    // Under the lock: read, run body, and rewrite the file once (not at all when body changed nothing).
    void transact(const std::function<void(Transaction &)> &body) override;

    QString filePath() const { return _filePath; }

private:
    enum class FileState { missing, ours, unreadableAsOurs };

    // The stored (still encoded) values. Throws StoreError when the file cannot be opened.
    QHash<QString, QByteArray> _load(FileState *state);
    // Runs change on the values under the lock and saves them when it returns true.
    void _update(const std::function<bool(QHash<QString, QByteArray> &)> &change);
    void _save(const QHash<QString, QByteArray> &values);
    void _moveAsideUnreadable();
    void _removeLeftoverTemporaries();

    QString _filePath;
    ValueCodec _codec;
    bool _reportedUnreadable = false;
};
