#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// Secrets of the local cloud: password hashes, random tokens (kept only as hashes), WireGuard
// key pairs and authenticator codes.
namespace CloudCrypto {

// Call once before anything else; false when libsodium cannot start.
bool init();

// Argon2id (libsodium crypto_pwhash_str) encoded hash of a password.
QString hashPassword(const QString &password);
bool verifyPassword(const QString &password, const QString &encodedHash);

// 256 random bits as unpadded base64url text.
QString randomToken();
// Hex SHA-256 of a token; this is what the database keeps.
QString tokenHash(const QString &token);
// n random decimal digits (SMS codes, check codes).
QString randomDigits(int n);
// Random integer in [low, high].
int randomInt(int low, int high);
// Hex SHA-256 of bytes.
QString sha256Hex(const QByteArray &bytes);

struct KeyPair {
    QString privateKey; // Base64 of 32 bytes
    QString publicKey;  // Base64 of 32 bytes
};
KeyPair generateWireGuardKeyPair();
// True for the Base64 text of exactly 32 bytes (44 characters, one "=" of padding).
bool isWireGuardKey(const QString &text);

// RFC 4648 base32 without padding.
QString base32Encode(const QByteArray &bytes);
QByteArray base32Decode(const QString &text);
// RFC 6238 code (HMAC-SHA-1, 30-second steps, 6 digits) for a base32 secret at a time.
QString totpCode(const QString &base32Secret, const QDateTime &at);
// Accepts the code of the current step and of the neighbouring steps (clock drift).
bool verifyTotp(const QString &base32Secret, const QString &code, const QDateTime &at);

// Compares texts in time independent of where they differ.
bool constantTimeEquals(const QByteArray &a, const QByteArray &b);

} // namespace CloudCrypto
