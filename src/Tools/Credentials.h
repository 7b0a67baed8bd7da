#pragma once

#include <QString>
#include <optional>

// The password digest sent in place of every password: SHA-256 of the UTF-8 bytes as lower-case
// hexadecimal. length is the digest length in bytes; 32 is the only one there is.
QString SHA265(const QString& text, int length = 32);

// The stored credentials in the user defaults, enciphered as AES-256-CBC (zero IV, PKCS#7, key
// = SHA-256 of the pass phrase) in standard Base64.
namespace Credentials {

QString encipher(const QString& text, const QString& passphrase);  // "" enciphers a missing value
std::optional<QString> decipher(const QString& text, const QString& passphrase);

// The keys and their pass phrases (settings): "session_id", "username", "password".
void store(const QString& key, const QString& plainText);  // enciphered under the key's phrase
std::optional<QString> read(const QString& key);           // none when absent or undecipherable
void remove(const QString& key);
bool has(const QString& key);                               // any value stored under the key

}  // namespace Credentials
