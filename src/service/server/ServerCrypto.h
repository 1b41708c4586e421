#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace ovantu::server {

// Password hashes, tokens, codes and signatures of the service, all from
// OpenSSL. Random values come from RAND_bytes; a failing generator throws
// std::runtime_error rather than handing out a predictable value.

int defaultPasswordIterations();

// PBKDF2-HMAC-SHA256 with a fresh 16-byte salt, stored as
// "pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>".
QString hashPassword(const QString& password, int iterations = defaultPasswordIterations());
// True when `password` gives `stored` (a text of hashPassword); false for a
// malformed stored text. The comparison takes the same time for every mismatch.
bool verifyPassword(const QString& password, const QString& stored);

// A session token: 32 random bytes as unpadded base64url (43 characters).
QString randomToken();
// `digits` random decimal digits, every value equally likely.
QString randomDigits(int digits);
QByteArray randomBytes(int count);

// Hex SHA-256 of the UTF-8 bytes: how tokens are kept at rest.
QString sha256Hex(const QString& text);
QByteArray hmacSha256(const QByteArray& key, const QByteArray& data);
bool constantTimeEquals(const QByteArray& a, const QByteArray& b);

// The `emailEn` field: Base64 of AES-128-ECB/PKCS7 under the 16-byte key;
// nullopt when it is not Base64 or does not decipher.
std::optional<QString> decipherCredential(const QString& cipherText, const QByteArray& key);

} // namespace ovantu::server
