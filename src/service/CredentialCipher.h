#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace ovantu {

// The credential cipher of the stored token, the remembered e-mail
// credentials and the `emailEn` request field: AES-128-ECB with PKCS7 padding,
// standard Base64 with padding, no IV. The scheme is fixed because stored
// values and the service depend on it. The key is the configuration value
// "credentialKey" (16 ASCII characters, used as its UTF-8 bytes).

// Base64 cipher text of `plain` (UTF-8). "" when the configured key is unusable.
QString encryptCredential(const QString& plain);

// The plain text, or nullopt when `cipherText` is not Base64, does not
// decipher with valid padding, or the key is unusable. Bytes that are not valid
// UTF-8 read as the replacement character.
std::optional<QString> decryptCredential(const QString& cipherText);

// The same with an explicit key (16 bytes); nullopt for another key length.
std::optional<QByteArray> aesEcbEncrypt(const QByteArray& plain, const QByteArray& key);
std::optional<QByteArray> aesEcbDecrypt(const QByteArray& cipher, const QByteArray& key);

} // namespace ovantu
