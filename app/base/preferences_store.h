#pragma once

#include <QString>
#include <QVariant>

// Plain store for user choices: theme, consent, alert marks, serial mappings.
class PreferencesStore {
public:
    virtual ~PreferencesStore() = default;

    // The value under key; an invalid QVariant when there is none. Throws StoreError (secure_store.h)
    // when the store cannot be read.
    virtual QVariant value(const QString &key) = 0;

    // Stores value under key. Throws StoreError.
    virtual void setValue(const QString &key, const QVariant &value) = 0;

    // Deletes key. Throws StoreError.
    virtual void remove(const QString &key) = 0;
};
