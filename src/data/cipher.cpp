#include "data/cipher.h"

#include "data/errors.h"
#include "platform/system.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <memory>
#include <QCoreApplication>

namespace parlo {

namespace {
// The texts of this file, in the language installed for the user.
struct Tr {
    Q_DECLARE_TR_FUNCTIONS(Cipher)
};
} // namespace

namespace {

// Texts are handled in their UTF-16 little-endian byte form (2 bytes per code unit,
// no byte-order mark), whatever the host's byte order.
QByteArray utf16LeBytes(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (const QChar ch : text) {
        const char16_t unit = ch.unicode();
        bytes.append(static_cast<char>(unit & 0xFF));
        bytes.append(static_cast<char>(unit >> 8));
    }
    return bytes;
}

QString fromUtf16LeBytes(const QByteArray& bytes)
{
    QString text;
    const qsizetype units = bytes.size() / 2;
    text.reserve(units);
    for (qsizetype i = 0; i < units; ++i) {
        const auto low = static_cast<unsigned char>(bytes[2 * i]);
        const auto high = static_cast<unsigned char>(bytes[2 * i + 1]);
        text.append(QChar(static_cast<char16_t>(low | (high << 8))));
    }
    return text;
}

[[noreturn]] void cipherFailure()
{
    throw ParloError(Tr::tr("Le chiffrement des valeurs protégées a échoué (bibliothèque cryptographique)."));
}

struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

// Wipes the key material it holds when it goes out of scope, on every path.
template <std::size_t N>
struct SecretBytes {
    std::array<unsigned char, N> bytes {};
    SecretBytes() = default;
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;
    ~SecretBytes() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
    unsigned char* data() { return bytes.data(); }
};

// CFB-8 over AES-192 with the key and initial vector derived from the passphrase.
QByteArray cfb8(const QByteArray& input, const QString& passphrase, bool encrypt)
{
    if (input.isEmpty())
        return {};

    // Key: SHA-1 of the passphrase bytes (20 bytes) followed by 4 zero bytes.
    SecretBytes<24> key;
    {
        SecretBytes<EVP_MAX_MD_SIZE> digest;
        unsigned int digestLength = 0;
        QByteArray passBytes = utf16LeBytes(passphrase);
        const int ok = EVP_Digest(passBytes.constData(), static_cast<size_t>(passBytes.size()), digest.data(),
                                  &digestLength, EVP_sha1(), nullptr);
        OPENSSL_cleanse(passBytes.data(), static_cast<size_t>(passBytes.size()));
        if (ok != 1 || digestLength != 20)
            cipherFailure();
        std::copy_n(digest.data(), 20, key.data());
    }

    CipherContext ctx(EVP_CIPHER_CTX_new());
    if (!ctx)
        cipherFailure();

    // Initial vector: one plain AES-192 block encryption of 16 zero bytes.
    SecretBytes<16> iv;
    {
        const std::array<unsigned char, 16> zeroBlock {};
        SecretBytes<32> block;
        int length = 0;
        if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_192_ecb(), nullptr, key.data(), nullptr) != 1
            || EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1
            || EVP_EncryptUpdate(ctx.get(), block.data(), &length, zeroBlock.data(), 16) != 1 || length != 16)
            cipherFailure();
        std::copy_n(block.data(), 16, iv.data());
    }

    QByteArray output(input.size(), '\0');
    int length = 0;
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_192_cfb8(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1
        || EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char*>(output.data()), &length,
                            reinterpret_cast<const unsigned char*>(input.constData()), static_cast<int>(input.size()))
               != 1
        || length != input.size())
        cipherFailure();
    // The context (key schedule and feedback register) is wiped when it is freed.
    return output;
}

int base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return 0; // not part of the alphabet: decodes to meaningless bits, never an error
}

// Decodes complete groups of four characters only; "=" in the third position of a group
// gives one byte, in the fourth two bytes, otherwise three.
QByteArray decodeBase64Groups(const QString& text)
{
    const QByteArray latin = text.toLatin1();
    QByteArray bytes;
    bytes.reserve(latin.size() / 4 * 3);
    for (qsizetype i = 0; i + 4 <= latin.size(); i += 4) {
        const char* group = latin.constData() + i;
        const quint32 bits = (base64Value(group[0]) << 18) | (base64Value(group[1]) << 12)
                             | (base64Value(group[2]) << 6) | base64Value(group[3]);
        bytes.append(static_cast<char>((bits >> 16) & 0xFF));
        if (group[2] == '=')
            continue;
        bytes.append(static_cast<char>((bits >> 8) & 0xFF));
        if (group[3] == '=')
            continue;
        bytes.append(static_cast<char>(bits & 0xFF));
    }
    return bytes;
}

} // namespace

QString EncryptValue(const QString& plain, const QString& passphrase)
{
    const QByteArray cipherBytes = cfb8(utf16LeBytes(plain), passphrase, true);
    return QString::fromLatin1(cipherBytes.toBase64());
}

QString DecryptValue(const QString& protectedText, const QString& passphrase)
{
    QByteArray cipherBytes = decodeBase64Groups(protectedText);
    cipherBytes.truncate(cipherBytes.size() / 2 * 2); // an odd last byte is dropped
    return fromUtf16LeBytes(cfb8(cipherBytes, passphrase, false));
}

QString PassphraseFilePath(const QString& settingsFilePath)
{
    return QDir(QFileInfo(settingsFilePath).absolutePath()).filePath(QStringLiteral("config_kolvar.passphrase"));
}

QString ReadPassphraseFile(const QString& path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        throw ParloError(
            Tr::tr("Le fichier de la phrase de protection des paramètres de connexion est introuvable : ")
            + path);
    QString content = QString::fromUtf8(file.readAll());
    if (content.startsWith(QChar(0xFEFF)))
        content.remove(0, 1);
    const qsizetype lineEnd = content.indexOf(QLatin1Char('\n'));
    QString passphrase = lineEnd < 0 ? content : content.left(lineEnd);
    if (passphrase.endsWith(QLatin1Char('\r')))
        passphrase.chop(1);
    if (passphrase.isEmpty())
        throw ParloError(
            Tr::tr("Le fichier de la phrase de protection des paramètres de connexion est vide : ") + path);
    return passphrase;
}

QString PassphraseFileExposureWarning(const QString& path)
{
    if (!platform::readableByOthers(path))
        return QString();
    return Tr::tr("Attention : le fichier de la phrase de protection des paramètres de connexion est lisible "
                  "par d'autres utilisateurs que son propriétaire :\r\n")
        + path + Tr::tr("\r\nRestreignez ses droits à son seul propriétaire (chmod 600).");
}

} // namespace parlo
