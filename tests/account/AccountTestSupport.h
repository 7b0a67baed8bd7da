#pragma once

// What the account and home tests share: a loopback api for the screens, the requests as the
// JSON text carried them, the stored credentials deciphered here with OpenSSL (independently of
// the app's own Credentials code), and what a person saw.

#include "support/LoopbackApi.h"
#include "support/Screens.h"

#include "core/Settings.h"
#include "Tools/GeneralClass.h"

#include "store/UserDefaults.h"
#include "ui/NavigationController.h"
#include "ui/ProgressOverlay.h"
#include "ui/Recorder.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <optional>

namespace accounttest {

using testsupport::LoopbackApi;

// The digest a password becomes on the wire, computed here from scratch.
inline QString digestOf(const QString& password)
{
    return QString::fromLatin1(QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// AES-256-CBC, zero IV, PKCS#7, key = SHA-256 of the pass phrase, Base64.
inline std::optional<QString> decipherWith(const QString& stored, const QString& phrase)
{
    const QByteArray key = QCryptographicHash::hash(phrase.toUtf8(), QCryptographicHash::Sha256);
    const QByteArray data = QByteArray::fromBase64(stored.toLatin1());
    if (stored.isEmpty())
        return QString();
    QByteArray out(data.size() + 32, '\0');
    const unsigned char iv[16] = {};
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int n1 = 0, n2 = 0;
    const bool ok = EVP_DecryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr,
                                       reinterpret_cast<const unsigned char*>(key.constData()), iv) == 1
                    && EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n1,
                                         reinterpret_cast<const unsigned char*>(data.constData()), int(data.size())) == 1
                    && EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + n1, &n2) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        return std::nullopt;
    return QString::fromUtf8(out.left(n1 + n2));
}

inline QVariant storedValue(const QString& key) { return store::UserDefaults::standard().objectForKey(key); }
inline bool isStored(const QString& key) { return storedValue(key).isValid(); }

// A stored credential deciphered under its pass phrase; none when absent or undecipherable.
inline std::optional<QString> storedPlain(const QString& key)
{
    const QVariant v = storedValue(key);
    if (!v.isValid())
        return std::nullopt;
    QString phrase;
    if (key == QLatin1String("session_id"))
        phrase = Settings::sessionPassphrase();
    else if (key == QLatin1String("username"))
        phrase = Settings::usernamePassphrase();
    else if (key == QLatin1String("password"))
        phrase = Settings::passwordPassphrase();
    return decipherWith(v.toString(), phrase);
}

// The envelope as the JSON text carried it, so numbers and texts stay apart.
inline QJsonObject sentJson(const std::optional<LoopbackApi::Request>& r)
{
    return r ? QJsonDocument::fromJson(r->requestData.toUtf8()).object() : QJsonObject();
}

inline QStringList keysOf(const QJsonObject& o)
{
    QStringList k = o.keys();
    k.sort();
    return k;
}

inline LoopbackApi::Reply ok(QVariantMap body = {})
{
    body.insert(QStringLiteral("R"), 200);
    return LoopbackApi::Reply::json(body);
}

inline LoopbackApi::Reply refused(int code, const QString& message)
{
    return LoopbackApi::Reply::json({{QStringLiteral("R"), code}, {QStringLiteral("I"), message}});
}

using testsupport::alertMessages;

inline QStringList noticeTexts()
{
    QStringList out;
    for (const auto& n : ui::Recorder::instance().notices)
        out << n.title + QLatin1Char('/') + n.details;
    return out;
}

// The bars as the launch gives them (AppDelegate's GEtUIType:), for pictures of the screens.
inline void themeBars()
{
    ui::NavigationBar::setAppearanceBackgroundImage(GeneralClass::CreateImageWithColor(ui::rgb(0, 63, 152)));
}

// The sample patient's login reply.
inline QVariantMap sampleLoginReply()
{
    return {{QStringLiteral("R"), 200},
            {QStringLiteral("S"), QStringLiteral("sess-1")},
            {QStringLiteral("session_id"), QStringLiteral("sess-1")},
            {QStringLiteral("user_id"), QStringLiteral("100001")},
            {QStringLiteral("login_name"), QStringLiteral("13800138000")},
            {QStringLiteral("name"), QStringLiteral("张晓明")},
            {QStringLiteral("sex"), QStringLiteral("1")},
            {QStringLiteral("id_card"), QStringLiteral("330106198805120035")},
            {QStringLiteral("treate_card"), QStringLiteral("620012345678")},
            {QStringLiteral("address"), QStringLiteral("澜川市滨江区望澜路88号3幢502室")}};
}

}  // namespace accounttest
