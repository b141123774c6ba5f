#pragma once

#include <QString>

#include <optional>
#include <stdexcept>

// Raised by the stores when a value cannot be read or written.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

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
};
