/*
 * Keeps three named credentials enciphered in the user defaults. store() picks the pass phrase by
 * key, enciphers the text with AES and saves it as Base64; read() goes the same way back and gives
 * nothing when a step fails. Both directions share aes(), which calls libcrypto through function
 * pointers resolved once at first use. SHA265 stands apart and gives a text's SHA-256 digest in
 * hex.
 */
#include "Credentials.h"

#include "core/Settings.h"

#include "store/UserDefaults.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QLibrary>
#include <QStringDecoder>
#include <openssl/evp.h>
#include <openssl/opensslv.h>

#include <array>
#include <memory>

namespace {

QByteArray sha256(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256); }

// libcrypto is opened the first time a credential is enciphered or read: most launches touch
// none, and linking it cost every start its loading and relocation.
struct Cipher {
    // decltype takes each pointer's type from the OpenSSL headers, so calls are checked at compile
    // time although the library is not linked.
    decltype(&EVP_CIPHER_CTX_new) ctxNew = nullptr;
    decltype(&EVP_CIPHER_CTX_free) ctxFree = nullptr;
    decltype(&EVP_aes_256_cbc) aes256cbc = nullptr;
    decltype(&EVP_CipherInit_ex) init = nullptr;
    decltype(&EVP_CipherUpdate) update = nullptr;
    decltype(&EVP_CipherFinal_ex) final = nullptr;

    // One missing function rules out the whole set, so aes() never calls a null pointer.
    bool usable() const { return ctxNew && ctxFree && aes256cbc && init && update && final; }
};

const Cipher& cipher()
{
    // A static local is set up once, even with several threads. A failed load is remembered as
    // well and not tried again in this run.
    static const Cipher loaded = [] {
        Cipher c;
        // Asks for the major version of the headers, since the pointer types above come from them.
        QLibrary lib(QStringLiteral("crypto"), OPENSSL_VERSION_MAJOR);
        if (!lib.load())
            return c;
        const auto get = [&lib](auto& fn, const char* name) { fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(lib.resolve(name)); };
        get(c.ctxNew, "EVP_CIPHER_CTX_new");
        get(c.ctxFree, "EVP_CIPHER_CTX_free");
        get(c.aes256cbc, "EVP_aes_256_cbc");
        get(c.init, "EVP_CipherInit_ex");
        get(c.update, "EVP_CipherUpdate");
        get(c.final, "EVP_CipherFinal_ex");
        // QLibrary does not unload when lib goes out of scope, so the pointers stay valid.
        return c;
    }();
    return loaded;
}

// AES-256-CBC, zero IV, PKCS#7, key = SHA-256 of the pass phrase. Empty on any failure.
std::optional<QByteArray> aes(const QByteArray& input, const QString& passphrase, bool encrypt)
{
    const Cipher& c = cipher();
    if (!c.usable())
        return std::nullopt;
    const QByteArray key = sha256(passphrase.toUtf8());
    // EVP takes the key without a length and reads 32 bytes for AES-256.
    if (key.size() != 32)
        return std::nullopt;
    const std::array<unsigned char, 16> iv{};
    // Frees the context on every return below.
    std::unique_ptr<EVP_CIPHER_CTX, decltype(c.ctxFree)> ctx(c.ctxNew(), c.ctxFree);
    if (!ctx || c.init(ctx.get(), c.aes256cbc(), nullptr, reinterpret_cast<const unsigned char*>(key.constData()), iv.data(),
                       encrypt ? 1 : 0) != 1)
        return std::nullopt;
    // Padding adds 1 to 16 bytes when enciphering: 5 bytes become 16, and 16 become 32. Input plus
    // 16 is therefore enough.
    QByteArray out(input.size() + 16, Qt::Uninitialized);
    int written = 0, last = 0;
    auto* dst = reinterpret_cast<unsigned char*>(out.data());
    if (c.update(ctx.get(), dst, &written, reinterpret_cast<const unsigned char*>(input.constData()),
                 static_cast<int>(input.size())) != 1)
        return std::nullopt;
    // Writes the last block behind what update wrote. When deciphering it fails on malformed
    // padding, which a wrong pass phrase or damaged data can cause.
    if (c.final(ctx.get(), dst + written, &last) != 1)
        return std::nullopt;
    // For 5 bytes enciphered, update writes 0 and final 16, so the buffer of 21 shrinks to 16.
    out.resize(written + last);
    return out;
}

// Also decides what counts as a credential: a key not listed here is ignored by store() and gives
// nothing in read().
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
    // 64 lowercase hex digits, two for each of the 32 bytes.
    return QString::fromLatin1(sha256(text.toUtf8()).toHex());
}

namespace Credentials {

QString encipher(const QString& text, const QString& passphrase)
{
    if (text.isEmpty())
        return QStringLiteral("");
    const std::optional<QByteArray> cipher = aes(text.toUtf8(), passphrase, true);
    // A failure comes back as empty text, the same result as for empty input.
    return cipher ? QString::fromLatin1(cipher->toBase64()) : QStringLiteral("");
}

std::optional<QString> decipher(const QString& text, const QString& passphrase)
{
    if (text.isEmpty())
        return QStringLiteral("");
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Accepts only the exact form encipher() writes, by encoding the bytes again and comparing.
    // "QQ" fails on its length, and "QR==" because its byte encodes as "QQ==".
    if (!decoded || decoded.decoded.isEmpty() || text.size() % 4 != 0 || text != QString::fromLatin1(decoded.decoded.toBase64()))
        return std::nullopt;
    const std::optional<QByteArray> plain = aes(decoded.decoded, passphrase, false);
    if (!plain)
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() does its work on conversion to QString, so the type must be spelled out for
    // hasError() to see the result. Stateless makes a character cut off at the end an error.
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
    // A missing entry is an invalid QVariant and fails the type test too. A stored empty text
    // passes and reads as empty.
    if (phrase.isEmpty() || stored.typeId() != QMetaType::QString)
        return std::nullopt;
    return decipher(stored.toString(), phrase);
}

void remove(const QString& key) { store::UserDefaults::standard().removeObjectForKey(key); }

// Tells only that something is stored under the key, not that read() can decipher it.
bool has(const QString& key) { return store::UserDefaults::standard().objectForKey(key).isValid(); }

}  // namespace Credentials
