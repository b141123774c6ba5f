#include "app/base/secure_store.h"

std::optional<QString> SecureStore::Transaction::read(const QString &key)
{
    for (auto it = changes.crbegin(); it != changes.crend(); ++it) {
        if (it->first == key)
            return it->second;
    }
    return _stored(key);
}

SecureStore::Transaction SecureStore::transaction(std::function<std::optional<QString>(const QString &)> stored)
{
    Transaction t;
    t._stored = std::move(stored);
    return t;
}

// A store of one process (the tests' in-memory ones): the changes are applied in order once body has
// returned.
void SecureStore::transact(const std::function<void(Transaction &)> &body)
{
    Transaction t = transaction([this](const QString &key) { return read(key); });
    body(t);
    for (const auto &[key, value] : t.changes) {
        if (value)
            write(key, *value);
        else
            remove(key);
    }
}
