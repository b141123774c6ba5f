#pragma once

#include "app/base/store_error.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>

// Key-value store for secrets: tokens, key pairs, the session record, cached configurations.
class SecureStore {
public:
    virtual ~SecureStore() = default;

    // The value under key, or nullopt when there is none. Throws StoreError when the store
    // cannot be read.
    virtual std::optional<QString> read(const QString &key) = 0;

    // Stores value under key, durably, before returning. Throws StoreError.
    virtual void write(const QString &key, const QString &value) = 0;

    // Deletes key; deleting a missing key is not an error. Throws StoreError.
    virtual void remove(const QString &key) = 0;

    // The store as one transaction sees it: reads give the stored values with this transaction's
    // own changes over them; changes are kept in the order made.
    class Transaction {
    public:
        std::optional<QString> read(const QString &key);
        void write(const QString &key, const QString &value) { changes.append({key, value}); }
        void remove(const QString &key) { changes.append({key, std::nullopt}); }

        // (key, value) in order; no value means removal.
        QList<std::pair<QString, std::optional<QString>>> changes;

    private:
        friend class SecureStore;
        std::function<std::optional<QString>(const QString &)> _stored;
    };

    // Runs body on the current content and then stores all of its changes together: a store shared
    // between processes does it under one lock with one atomic rewrite, so another process sees all
    // of them or none, and reads inside body cannot be overtaken by a writer. A body that throws
    // changes nothing. Throws StoreError.
    virtual void transact(const std::function<void(Transaction &)> &body);

protected:
    // For implementations: a transaction reading through stored.
    static Transaction transaction(std::function<std::optional<QString>(const QString &)> stored);
};
