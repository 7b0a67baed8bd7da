#include "Credentials.h"

#include "core/Settings.h"

#include "store/UserDefaults.h"

#include <QByteArray>
#include <QStringDecoder>
#include <openssl/evp.h>

#include <array>
#include <memory>

namespace {

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

QByteArray sha256(const QByteArray& bytes)
{
    QByteArray digest(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int length = 0;
    if (EVP_Digest(bytes.constData(), static_cast<size_t>(bytes.size()), reinterpret_cast<unsigned char*>(digest.data()),
                   &length, EVP_sha256(), nullptr) != 1)
        return {};
    digest.resize(static_cast<qsizetype>(length));
    return digest;
}

// AES-256-CBC, zero IV, PKCS#7, key = SHA-256 of the pass phrase. Empty on any failure.
std::optional<QByteArray> aes(const QByteArray& input, const QString& passphrase, bool encrypt)
{
    const QByteArray key = sha256(passphrase.toUtf8());
    if (key.size() != 32)
        return std::nullopt;
    const std::array<unsigned char, 16> iv{};
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, reinterpret_cast<const unsigned char*>(key.constData()),
                                  iv.data(), encrypt ? 1 : 0) != 1)
        return std::nullopt;
    QByteArray out(input.size() + 16, Qt::Uninitialized);
    int written = 0, last = 0;
    auto* dst = reinterpret_cast<unsigned char*>(out.data());
    if (EVP_CipherUpdate(ctx.get(), dst, &written, reinterpret_cast<const unsigned char*>(input.constData()),
                         static_cast<int>(input.size())) != 1)
        return std::nullopt;
    if (EVP_CipherFinal_ex(ctx.get(), dst + written, &last) != 1)
        return std::nullopt;
    out.resize(written + last);
    return out;
}

QString passphraseFor(const QString& key)
{
    if (key == QLatin1String("session_id"))
        return Settings::sessionPassphrase();
    if (key == QLatin1String("username"))
        return Settings::usernamePassphrase();
    if (key == QLatin1String("password"))
        return Settings::passwordPassphrase();
    return {};
}

}  // namespace

QString SHA265(const QString& text, int length)
{
    Q_UNUSED(length);  // SHA-256 has one length, 32 bytes
    return QString::fromLatin1(sha256(text.toUtf8()).toHex());
}

namespace Credentials {

QString encipher(const QString& text, const QString& passphrase)
{
    if (text.isEmpty())
        return QStringLiteral("");
    const std::optional<QByteArray> cipher = aes(text.toUtf8(), passphrase, true);
    return cipher ? QString::fromLatin1(cipher->toBase64()) : QStringLiteral("");
}

std::optional<QString> decipher(const QString& text, const QString& passphrase)
{
    if (text.isEmpty())
        return QStringLiteral("");
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty() || text.size() % 4 != 0 || text != QString::fromLatin1(decoded.decoded.toBase64()))
        return std::nullopt;
    const std::optional<QByteArray> plain = aes(decoded.decoded, passphrase, false);
    if (!plain)
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString out = utf8.decode(*plain);
    if (utf8.hasError())
        return std::nullopt;
    return out;
}

void store(const QString& key, const QString& plainText)
{
    const QString phrase = passphraseFor(key);
    if (phrase.isEmpty())
        return;  // not a credential
    store::UserDefaults::standard().setObject(encipher(plainText, phrase), key);
}

std::optional<QString> read(const QString& key)
{
    const QString phrase = passphraseFor(key);
    const QVariant stored = store::UserDefaults::standard().objectForKey(key);
    if (phrase.isEmpty() || stored.typeId() != QMetaType::QString)
        return std::nullopt;
    return decipher(stored.toString(), phrase);
}

void remove(const QString& key) { store::UserDefaults::standard().removeObjectForKey(key); }

bool has(const QString& key) { return store::UserDefaults::standard().objectForKey(key).isValid(); }

}  // namespace Credentials
