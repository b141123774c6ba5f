#include "app/tunnel/tunnel_keys.h"

#include <QByteArray>

#include <sodium.h>
#include <stdexcept>

namespace {

// Base64 of a secret, with the intermediate copy zeroed before it is released.
QString secretBase64(const unsigned char *bytes, size_t size)
{
    QByteArray raw(reinterpret_cast<const char *>(bytes), qsizetype(size));
    QByteArray encoded = raw.toBase64();
    QString text = QString::fromLatin1(encoded);
    sodium_memzero(raw.data(), size_t(raw.size()));
    sodium_memzero(encoded.data(), size_t(encoded.size()));
    return text;
}

TunnelKeyPair generatePair()
{
    if (sodium_init() < 0)
        throw std::runtime_error("密钥生成失败：随机数源不可用");

    unsigned char priv[crypto_scalarmult_SCALARBYTES];
    unsigned char pub[crypto_scalarmult_BYTES];
    randombytes_buf(priv, sizeof priv);
    // Clamped as Curve25519 private keys are (RFC 7748), the form `wg genkey` writes.
    priv[0] &= 248;
    priv[31] &= 127;
    priv[31] |= 64;
    if (crypto_scalarmult_base(pub, priv) != 0) {
        sodium_memzero(priv, sizeof priv);
        throw std::runtime_error("密钥生成失败");
    }
    TunnelKeyPair pair{secretBase64(priv, sizeof priv), secretBase64(pub, sizeof pub)};
    sodium_memzero(priv, sizeof priv);
    return pair;
}

// True when pub is the X25519 public key of priv (both as 44-character Base64 texts).
bool isPair(const QString &priv, const QString &pub)
{
    if (sodium_init() < 0)
        return false;
    QByteArray secret = QByteArray::fromBase64(priv.toLatin1());
    const QByteArray expected = QByteArray::fromBase64(pub.toLatin1());
    bool match = false;
    if (secret.size() == crypto_scalarmult_SCALARBYTES && expected.size() == crypto_scalarmult_BYTES &&
        QByteArray(secret.toBase64()) == priv.toLatin1()) {
        unsigned char derived[crypto_scalarmult_BYTES];
        match = crypto_scalarmult_base(derived, reinterpret_cast<const unsigned char *>(secret.constData())) == 0 &&
                sodium_memcmp(derived, expected.constData(), sizeof derived) == 0;
        sodium_memzero(derived, sizeof derived);
    }
    sodium_memzero(secret.data(), size_t(secret.size()));
    return match;
}

} // namespace

std::optional<TunnelKeyPair> TunnelKeys::stored(const QString &account)
{
    std::optional<TunnelKeyPair> pair;
    m_store.transact([&](SecureStore::Transaction &t) {
        const std::optional<QString> priv = t.read(QStringLiteral("vl_priv_") + account);
        const std::optional<QString> pub = t.read(QStringLiteral("vl_pub_") + account);
        if (priv && pub && !priv->isEmpty() && !pub->isEmpty() && isPair(*priv, *pub))
            pair = TunnelKeyPair{*priv, *pub};
    });
    return pair;
}

QCoro::Task<TunnelKeyPair> TunnelKeys::forAccount(QString account)
{
    const QString privKey = QStringLiteral("vl_priv_") + account;
    const QString pubKey = QStringLiteral("vl_pub_") + account;

    // One locked read-modify-write: two processes asking at once get the same pair, and a pair
    // whose halves do not belong together (torn by an older client) is replaced as a whole.
    TunnelKeyPair pair;
    m_store.transact([&](SecureStore::Transaction &t) {
        const std::optional<QString> priv = t.read(privKey);
        const std::optional<QString> pub = t.read(pubKey);
        if (priv && pub && !priv->isEmpty() && !pub->isEmpty() && isPair(*priv, *pub)) {
            pair = TunnelKeyPair{*priv, *pub};
            return;
        }
        pair = generatePair();
        t.write(privKey, pair.priv);
        t.write(pubKey, pair.pub);
    });
    co_return pair;
}
