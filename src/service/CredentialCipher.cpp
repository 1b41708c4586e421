/*
 * Turns credential texts into Base64 cipher text and back. Both directions share one OpenSSL
 * routine and differ only in a flag; the byte-array pair takes its key from the caller, while the
 * string pair reads the configured key on each call. A failure travels up as an empty optional:
 * deciphering hands it on as nullopt, enciphering turns it into an empty string.
 */
#include "service/CredentialCipher.h"

#include "frame/AppConfig.h"
#include "base/DebugLog.h"

#include <openssl/evp.h>

#include <memory>

namespace ovantu {
namespace {

constexpr int kKeyLength = 16;

std::optional<QByteArray> run(const QByteArray& input, const QByteArray& key, bool encrypt)
{
    // OpenSSL gets the key as a bare pointer and reads 16 bytes from it, so a shorter key has to
    // be stopped here.
    if (key.size() != kKeyLength)
        return std::nullopt;
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                       EVP_CIPHER_CTX_free);
    if (!ctx)
        return std::nullopt;
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.constData());
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, keyBytes, nullptr, encrypt ? 1 : 0) != 1)
        return std::nullopt;
    // Padding is PKCS7, OpenSSL's default for block ciphers.
    QByteArray output(input.size() + EVP_MAX_BLOCK_LENGTH, Qt::Uninitialized);
    auto* out = reinterpret_cast<unsigned char*>(output.data());
    int written = 0;
    // Update emits whole blocks only. Enciphering 20 bytes gives written = 16 and tail = 16;
    // deciphering those 32 holds the last block back, giving 16 and then 4.
    if (EVP_CipherUpdate(ctx.get(), out, &written, reinterpret_cast<const unsigned char*>(input.constData()),
                         static_cast<int>(input.size()))
        != 1)
        return std::nullopt;
    int tail = 0;
    // When deciphering, bad padding or a length that is no multiple of 16 shows up only here.
    if (EVP_CipherFinal_ex(ctx.get(), out + written, &tail) != 1)
        return std::nullopt;
    output.resize(written + tail);
    return output;
}

QByteArray configuredKey()
{
    const QByteArray key = AppConfig::instance().credentialKey().toUtf8();
    // Counts UTF-8 bytes, so one accented letter among 16 characters already fails. The key is
    // still returned; run() rejects it.
    if (key.size() != kKeyLength)
        debugLog("credentialKey must be 16 characters; credentials cannot be enciphered");
    return key;
}

} // namespace

std::optional<QByteArray> aesEcbEncrypt(const QByteArray& plain, const QByteArray& key)
{
    return run(plain, key, true);
}

std::optional<QByteArray> aesEcbDecrypt(const QByteArray& cipher, const QByteArray& key)
{
    return run(cipher, key, false);
}

QString encryptCredential(const QString& plain)
{
    const auto cipher = aesEcbEncrypt(plain.toUtf8(), configuredKey());
    return cipher ? QString::fromLatin1(cipher->toBase64()) : QString();
}

std::optional<QString> decryptCredential(const QString& cipherText)
{
    const auto decoded = QByteArray::fromBase64Encoding(cipherText.toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    // The decoder accepts missing "=" padding, so the length test insists on it: "QUI" decodes to
    // two bytes but is refused for its length of 3.
    if (!decoded || decoded.decoded.isEmpty() || cipherText.size() % 4 != 0)
        return std::nullopt;
    const auto plain = aesEcbDecrypt(decoded.decoded, configuredKey());
    if (!plain)
        return std::nullopt;
    return QString::fromUtf8(*plain);
}

} // namespace ovantu
