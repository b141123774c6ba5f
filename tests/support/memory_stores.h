#pragma once

#include "app/base/preferences_store.h"
#include "app/base/secure_store.h"

#include <QHash>

// In-memory stores for tests. Setting failReads / failWrites makes every call of that kind throw
// StoreError, as a damaged or locked store would.
class MemorySecureStore final : public SecureStore {
public:
    std::optional<QString> read(const QString &key) override
    {
        if (failReads)
            throw StoreError("secure store unreadable");
        auto it = values.constFind(key);
        return it == values.cend() ? std::nullopt : std::optional<QString>(*it);
    }
    void write(const QString &key, const QString &value) override
    {
        if (failWrites)
            throw StoreError("secure store not writable");
        values.insert(key, value);
        writes.append(key);
    }
    void remove(const QString &key) override
    {
        if (failWrites)
            throw StoreError("secure store not writable");
        values.remove(key);
        removals.append(key);
    }

    void transact(const std::function<void(Transaction &)> &body) override
    {
        QStringList keys;
        SecureStore::transact([&](Transaction &t) {
            body(t);
            for (const auto &change : t.changes)
                keys.append(change.first);
        });
        transactions.append(keys);
    }

    QHash<QString, QString> values;
    QList<QStringList> transactions; // the keys each transaction changed; they also land in writes and removals
    QStringList writes;              // keys in the order written
    QStringList removals;            // keys in the order removed
    bool failReads = false;
    bool failWrites = false;
};

class MemoryPreferencesStore final : public PreferencesStore {
public:
    QVariant value(const QString &key) override
    {
        if (failReads)
            throw StoreError("preferences unreadable");
        return values.value(key);
    }
    void setValue(const QString &key, const QVariant &value) override
    {
        if (failWrites)
            throw StoreError("preferences not writable");
        values.insert(key, value);
    }
    void remove(const QString &key) override
    {
        if (failWrites)
            throw StoreError("preferences not writable");
        values.remove(key);
    }

    QHash<QString, QVariant> values;
    bool failReads = false;
    bool failWrites = false;
};
