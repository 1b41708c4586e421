/*
 * Supplies the service's password hashes, random tokens and codes, signatures, and the deciphering
 * of one client field. hashPassword and verifyPassword share pbkdf2 and a text format that carries
 * its own salt and iteration count, so a stored hash can be checked without any other setting.
 * Tokens, codes and salts all draw on randomBytes. A failing OpenSSL call throws, while malformed
 * stored or client text gives false or nullopt.
 */
#include "service/server/ServerCrypto.h"

#include "service/CredentialCipher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <QCryptographicHash>
#include <QStringList>

#include <stdexcept>

namespace ovantu::server {
namespace {

constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
constexpr auto kScheme = "pbkdf2-sha256";

QByteArray pbkdf2(const QByteArray& password, const QByteArray& salt, int iterations)
{
    QByteArray out(kHashBytes, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(password.constData(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()), static_cast<int>(salt.size()),
                          iterations, EVP_sha256(), kHashBytes, reinterpret_cast<unsigned char*>(out.data()))
        != 1)
        throw std::runtime_error("PBKDF2 failed");
    return out;
}

} // namespace

int defaultPasswordIterations()
{
    // Changing this affects new hashes only, since verifyPassword takes the count from the stored
    // text.
    return 210000;
}

QByteArray randomBytes(int count)
{
    QByteArray out(count, Qt::Uninitialized);
    if (count > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), count) != 1)
        throw std::runtime_error("the random generator failed");
    return out;
}

QString hashPassword(const QString& password, int iterations)
{
    const QByteArray salt = randomBytes(kSaltBytes);
    const QByteArray hash = pbkdf2(password.toUtf8(), salt, iterations);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(QLatin1String(kScheme))
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
}

bool verifyPassword(const QString& password, const QString& stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != QLatin1String(kScheme))
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    // A damaged row must not make one log-in run for hours.
    if (!ok || iterations < 1 || iterations > 10'000'000)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    // The default Base64 decoding skips invalid characters instead of failing, so a cut or damaged
    // hash shows up here by its length, before the slow derivation is run.
    if (salt.isEmpty() || expected.size() != kHashBytes)
        return false;
    return constantTimeEquals(pbkdf2(password.toUtf8(), salt, iterations), expected);
}

QString randomToken()
{
    return QString::fromLatin1(
        randomBytes(32).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString randomDigits(int digits)
{
    QString out;
    // A byte of 137 gives the digit 7. The 250 values kept hold each last digit 25 times; with 250
    // to 255 included, 0 to 5 would come up more often.
    while (out.size() < digits) {
        // Values of 250 and above are dropped so that every digit is equally likely.
        const auto byte = static_cast<unsigned char>(randomBytes(1).at(0));
        if (byte < 250)
            out += QChar(u'0' + byte % 10);
    }
    return out;
}

QString sha256Hex(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QByteArray hmacSha256(const QByteArray& key, const QByteArray& data)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key.constData(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char*>(data.constData()), static_cast<size_t>(data.size()), out,
              &length))
        throw std::runtime_error("HMAC failed");
    return QByteArray(reinterpret_cast<const char*>(out), static_cast<int>(length));
}

bool constantTimeEquals(const QByteArray& a, const QByteArray& b)
{
    // The sizes must be compared first, because CRYPTO_memcmp reads a.size() bytes from both
    // arrays.
    return a.size() == b.size() && CRYPTO_memcmp(a.constData(), b.constData(), static_cast<size_t>(a.size())) == 0;
}

std::optional<QString> decipherCredential(const QString& cipherText, const QByteArray& key)
{
    // Strict decoding, unlike in verifyPassword: one invalid character gives nullopt instead of
    // being skipped.
    const auto decoded =
        QByteArray::fromBase64Encoding(cipherText.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return std::nullopt;
    const auto plain = aesEcbDecrypt(decoded.decoded, key);
    if (!plain)
        return std::nullopt;
    return QString::fromUtf8(*plain);
}

} // namespace ovantu::server
