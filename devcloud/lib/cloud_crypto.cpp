/*
 * Provides the secret handling of the local cloud on top of libsodium and Qt's hash classes.
 * Passwords go through a slow salted hash, while random tokens are reduced to a plain SHA-256. Key
 * pairs are made as raw bytes and leave as Base64 text. Authenticator codes start from a base32
 * secret, which is decoded to a key and run through hotp() with a counter derived from the time.
 * No state is kept between calls, but init() has to succeed before the rest is used.
 */
#include "devcloud/lib/cloud_crypto.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRegularExpression>

#include <sodium.h>

namespace CloudCrypto {

// sodium_init() gives 0 on the first start and 1 when already started, so a repeated call also
// counts as success.
bool init()
{
    return sodium_init() >= 0;
}

// The encoded text carries its own salt and cost limits, so hashing the same password twice gives
// different texts and verifyPassword() needs nothing else stored.
QString hashPassword(const QString &password)
{
    const QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, pw.constData(), quint64(pw.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        throw std::runtime_error("password hashing ran out of memory");
    }
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString &password, const QString &encodedHash)
{
    const QByteArray pw = password.toUtf8();
    const QByteArray hash = encodedHash.toLatin1();
    // crypto_pwhash_STRBYTES counts the closing NUL, so a usable hash is at least one character
    // shorter.
    if (hash.isEmpty() || hash.size() >= crypto_pwhash_STRBYTES)
        return false;
    return crypto_pwhash_str_verify(hash.constData(), pw.constData(), quint64(pw.size())) == 0;
}

QString randomToken()
{
    QByteArray bytes(32, Qt::Uninitialized);
    randombytes_buf(bytes.data(), size_t(bytes.size()));
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// A fast unsalted hash is enough for the 256 random bits of randomToken(), and its fixed result
// can serve as a lookup key. Passwords need hashPassword() instead.
QString tokenHash(const QString &token)
{
    return sha256Hex(token.toUtf8());
}

QString sha256Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QString randomDigits(int n)
{
    QString out;
    out.reserve(n);
    for (int i = 0; i < n; ++i)
        out += QLatin1Char(char('0' + randombytes_uniform(10)));
    return out;
}

int randomInt(int low, int high)
{
    if (high <= low)
        return low;
    // The + 1 makes high reachable: for 3 and 5, randombytes_uniform(3) yields 0 to 2 and the
    // result is 3 to 5.
    return low + int(randombytes_uniform(uint32_t(high - low + 1)));
}

KeyPair generateWireGuardKeyPair()
{
    unsigned char priv[crypto_scalarmult_curve25519_BYTES];
    unsigned char pub[crypto_scalarmult_curve25519_BYTES];
    randombytes_buf(priv, sizeof priv);
    // WireGuard clamps private keys the same way.
    priv[0] &= 248;
    // Clears the top bit, and the next line sets the one below: a last byte of 0xff becomes 0x7f,
    // and 0x00 becomes 0x40.
    priv[31] &= 127;
    priv[31] |= 64;
    crypto_scalarmult_curve25519_base(pub, priv);
    KeyPair kp;
    kp.privateKey = QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(priv), sizeof priv).toBase64());
    kp.publicKey = QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(pub), sizeof pub).toBase64());
    sodium_memzero(priv, sizeof priv);
    return kp;
}

bool isWireGuardKey(const QString &text)
{
    // 32 bytes are 256 bits: 42 characters hold 252, and the 43rd holds the last 4 followed by two
    // zero bits. That leaves 16 possible letters in that place.
    static const QRegularExpression shape(QStringLiteral("^[A-Za-z0-9+/]{42}[AEIMQUYcgkosw048]=$"));
    if (!shape.match(text).hasMatch())
        return false;
    return QByteArray::fromBase64(text.toLatin1()).size() == 32;
}

namespace {
const char kBase32[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
}

QString base32Encode(const QByteArray &bytes)
{
    QString out;
    int buffer = 0;
    int bits = 0;
    for (char c : bytes) {
        buffer = (buffer << 8) | (uchar(c));
        bits += 8;
        while (bits >= 5) {
            out += QLatin1Char(kBase32[(buffer >> (bits - 5)) & 31]);
            bits -= 5;
        }
    }
    // Left-over bits are padded with zeros on the right. The byte 0x66 gives 01100 (M), then 110
    // becomes 11000 (Y), so the text is "MY".
    if (bits > 0)
        out += QLatin1Char(kBase32[(buffer << (5 - bits)) & 31]);
    return out;
}

// Lower case, spaces and "=" are accepted; another foreign character empties the whole result,
// which callers treat as a bad secret. Fewer than 8 bits left at the end are dropped.
QByteArray base32Decode(const QString &text)
{
    QByteArray out;
    int buffer = 0;
    int bits = 0;
    for (QChar ch : text) {
        if (ch == QLatin1Char('=') || ch == QLatin1Char(' '))
            continue;
        const char c = char(ch.toUpper().toLatin1());
        // strchr() would find the terminating NUL of the alphabet for c == 0, so that case is
        // ruled out first.
        const char *pos = c ? strchr(kBase32, c) : nullptr;
        if (!pos)
            return {};
        buffer = (buffer << 5) | int(pos - kBase32);
        bits += 5;
        if (bits >= 8) {
            out += char((buffer >> (bits - 8)) & 0xff);
            bits -= 8;
        }
    }
    return out;
}

namespace {

QString hotp(const QByteArray &key, quint64 counter)
{
    QByteArray msg(8, 0);
    for (int i = 7; i >= 0; --i) {
        msg[i] = char(counter & 0xff);
        counter >>= 8;
    }
    const QByteArray mac = QMessageAuthenticationCode::hash(msg, key, QCryptographicHash::Sha1);
    // The low 4 bits of the last byte pick an offset of 0 to 15, so the four bytes read end at
    // index 18 at most, inside the 20-byte SHA-1 result.
    const int offset = mac[mac.size() - 1] & 0x0f;
    const quint32 binary = (quint32(uchar(mac[offset]) & 0x7f) << 24) | (quint32(uchar(mac[offset + 1])) << 16) |
                           (quint32(uchar(mac[offset + 2])) << 8) | quint32(uchar(mac[offset + 3]));
    return QStringLiteral("%1").arg(binary % 1000000, 6, 10, QLatin1Char('0'));
}

} // namespace

QString totpCode(const QString &base32Secret, const QDateTime &at)
{
    const QByteArray key = base32Decode(base32Secret);
    if (key.isEmpty())
        return {};
    return hotp(key, quint64(at.toSecsSinceEpoch()) / 30);
}

bool verifyTotp(const QString &base32Secret, const QString &code, const QDateTime &at)
{
    const QByteArray key = base32Decode(base32Secret);
    const QString trimmed = code.trimmed();
    if (key.isEmpty() || trimmed.size() != 6)
        return false;
    // At second 59 the step is 1, so the codes of steps 0, 1 and 2 are accepted.
    const quint64 step = quint64(at.toSecsSinceEpoch()) / 30;
    for (quint64 s : {step - 1, step, step + 1}) {
        if (constantTimeEquals(hotp(key, s).toLatin1(), trimmed.toLatin1()))
            return true;
    }
    return false;
}

bool constantTimeEquals(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    return sodium_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

} // namespace CloudCrypto
