#pragma once

#include "app/base/secure_store.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

// One X25519 key pair, each key the standard Base64 text (44 characters) of its 32 bytes.
struct TunnelKeyPair {
    QString priv;
    QString pub;
};

// The WireGuard key pair of each account that signs in on this computer, kept in the secure store
// under "vl_priv_{account}" and "vl_pub_{account}".
class TunnelKeys {
public:
    explicit TunnelKeys(SecureStore &store) : m_store(store) {}

    // The stored pair, or a new one written private key first (both in one store transaction); a
    // stored public key that is not the private key's is replaced with a new pair. Store errors
    // propagate.
    QCoro::Task<TunnelKeyPair> forAccount(QString account);
    // The stored pair, or none when the account has no whole pair; writes nothing. Store errors
    // propagate.
    std::optional<TunnelKeyPair> stored(const QString &account);

private:
    SecureStore &m_store;
};
