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

} // namespace

QCoro::Task<TunnelKeyPair> TunnelKeys::forAccount(QString account)
{
    const QString privKey = QStringLiteral("vl_priv_") + account;
    const QString pubKey = QStringLiteral("vl_pub_") + account;

    const std::optional<QString> priv = m_store.read(privKey);
    const std::optional<QString> pub = m_store.read(pubKey);
    if (priv && pub && !priv->isEmpty() && !pub->isEmpty())
        co_return TunnelKeyPair{*priv, *pub};

    TunnelKeyPair pair = generatePair();
    m_store.write(privKey, pair.priv);
    m_store.write(pubKey, pair.pub);
    co_return pair;
}
