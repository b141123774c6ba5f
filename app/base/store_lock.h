#pragma once

#include <QString>

#include <chrono>

// The writers' lock of a store file, taken fairly among processes and threads: a writer first holds
// the queue file, then the lock file, then lets the queue go. A writer that releases the lock and
// wants it again must pass the queue first, where the one already waiting stands, so a waiting
// writer gets the lock after at most the section now running, however fast the other re-takes it.
// Both are advisory locks of the operating system on files beside the store, which are never
// removed (removing one would let two writers lock different files); the system releases them when
// a writer dies, so no lock is ever left stale.
class StoreLock {
public:
    StoreLock() = default;
    StoreLock(const StoreLock &) = delete;
    StoreLock &operator=(const StoreLock &) = delete;
    ~StoreLock();

    // Takes the lock of the store at storePath, waiting at most timeout. False when it could not be
    // taken in time or its files cannot be opened.
    bool acquire(const QString &storePath, std::chrono::milliseconds timeout);
    void release();
    bool held() const { return m_lock != kNone; }

    // The files beside storePath.
    static QString lockPath(const QString &storePath) { return storePath + QStringLiteral(".writer-lock"); }
    static QString queuePath(const QString &storePath) { return storePath + QStringLiteral(".writer-queue"); }

private:
    static constexpr qintptr kNone = -1;
    qintptr m_lock = kNone;
};
