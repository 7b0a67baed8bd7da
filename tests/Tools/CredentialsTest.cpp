/*
 * Compares enciphering and the digest with texts fixed in advance, then follows values through the
 * settings store. Because the expected texts come from openssl, a change of key, IV or padding
 * shows even when encipher() and decipher() still agree with each other. In the store test the
 * pass phrases come from the environment and the steps build on one another, so their order
 * matters.
 */
#include "Tools/Credentials.h"
#include "support/ScopedEnv.h"

#include "store/UserDefaults.h"

#include <gtest/gtest.h>

using testsupport::ScopedEnv;

// Expected texts computed apart from this code, with the openssl command line:
//   K=$(printf %s PHRASE | openssl dgst -sha256 -hex | awk '{print $2}')
//   printf %s TEXT | openssl enc -aes-256-cbc -K $K -iv 00000000000000000000000000000000 -base64 -A
TEST(Credentials, EnciphersToTheAgreedFormatAndBack)
{
    struct Case {
        QString text, phrase, stored;
    };
    // Padding fills the text up to the next whole block of 16 bytes: 11 bytes become 16, which is
    // 24 Base64 characters, while 16 bytes become 32, which is 44. The empty text is the exception
    // and stays empty instead of turning into a block of padding.
    const std::vector<Case> cases = {
        {"13800138000", "lanchuan", "yZrr/CBIVZEQ1mfo2siIYw=="},
        {"密码Pass123", "lanchuan", "FFFisA6t+J/chegwEt0Pzi=="},
        {"exactly16bytes!!", "lanchuan", "yWTwHH1yDn77LKrd8vmuudakLg6609n47++2JYrKUfc="},  // a whole padding block
        {"13800138000", "testword", "0co7zCQNsdkz8G5SkO1p/A=="},
        {"", "lanchuan", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " / " + c.phrase.toStdString());
        EXPECT_EQ(Credentials::encipher(c.text, c.phrase), c.stored);
        EXPECT_EQ(Credentials::decipher(c.stored, c.phrase), std::optional(c.text));
    }
}

TEST(Credentials, WhatCannotBeDecipheredGivesNothing)
{
    struct Case {
        const char* name;
        QString text, phrase;
    };
    // The rows fail at different steps: reading the Base64, the block length (4 Base64 characters
    // hold only 3 bytes), the padding, or reading UTF-8 after a sound decryption.
    const std::vector<Case> cases = {
        {"not Base64", "not base64!!", "lanchuan"},
        {"Base64 without its padding", "yZrr/CBIVZEQ1mfo2siIYw", "lanchuan"},
        {"not whole blocks", "YWJj", "lanchuan"},
        {"another pass phrase", "yZrr/CBIVZEQ1mfo2siIYw==", "wrongkey"},  // openssl: bad decrypt
        {"no UTF-8 inside", "fxaVudAvi2pqgW2qtiyvFw==", "lanchuan"},     // the bytes ff fe fd
        {"characters outside Base64", "yZrr/CBIVZEQ1mfo2siIY中=", "lanchuan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Credentials::decipher(c.text, c.phrase), std::nullopt);
    }
}

TEST(Credentials, StoresEachKeyUnderItsOwnPassPhrase)
{
    // Three different phrases, so a value enciphered under another key's phrase would not match
    // its expected text.
    ScopedEnv session("LANYI_PASSPHRASE_SESSION", QByteArray("abcde"));
    ScopedEnv username("LANYI_PASSPHRASE_USERNAME", QByteArray("testword"));
    ScopedEnv password("LANYI_PASSPHRASE_PASSWORD", QByteArray("lanchuan"));
    auto& defaults = store::UserDefaults::standard();

    Credentials::store("session_id", "sid-42");
    Credentials::store("username", "13800138000");
    Credentials::store("password", "密码Pass123");
    EXPECT_EQ(defaults.stringForKey("session_id"), "t8QsW7FMPvQdr73KXqjMKA==");
    EXPECT_EQ(defaults.stringForKey("username"), "0co7zCQNsdkz8G5SkO1p/A==");
    EXPECT_EQ(defaults.stringForKey("password"), "FFFisA6t+J/chegwEt0Pzi==");
    EXPECT_EQ(Credentials::read("username"), std::optional<QString>("13800138000"));
    EXPECT_EQ(Credentials::read("password"), std::optional<QString>("密码Pass123"));

    // They survive a new start of the app.
    defaults.synchronize();
    defaults.reload();
    EXPECT_EQ(Credentials::read("session_id"), std::optional<QString>("sid-42"));

    // Empty text is kept as a value: read() gives "" here, but nothing once remove() has run
    // below.
    Credentials::store("session_id", "");  // a login reply without one
    EXPECT_EQ(defaults.stringForKey("session_id"), "");
    EXPECT_EQ(Credentials::read("session_id"), std::optional<QString>(""));

    Credentials::remove("username");
    EXPECT_FALSE(Credentials::has("username"));
    EXPECT_EQ(Credentials::read("username"), std::nullopt);

    // A value that no longer deciphers (the pass phrase changed) reads as missing, though present.
    {
        // The stored value stays as it is and only the phrase differs, so this passes only if the
        // phrase is looked up again for the read.
        ScopedEnv changed("LANYI_PASSPHRASE_PASSWORD", QByteArray("otherone"));
        EXPECT_TRUE(Credentials::has("password"));
        EXPECT_EQ(Credentials::read("password"), std::nullopt);
    }
    defaults.setObject(QStringLiteral("garbage"), "password");
    EXPECT_EQ(Credentials::read("password"), std::nullopt);
}

TEST(Credentials, DigestIsLowerCaseHexOfTheUtf8Bytes)
{
    // The 32 bytes are written as 64 hex digits. The empty text has a digest too, whereas
    // encipher() leaves it empty.
    EXPECT_EQ(SHA265("13800138000", 32), "a6942f9771d67f34034d2f1926988ed3fad3bf1b4e7cedb9a31f31398dea43bc");
    EXPECT_EQ(SHA265("密码Pass123", 32), "ddd63c65c8474465e261c95bb7f964a52e4d359ab4eb1e972afe63152b9c6324");
    EXPECT_EQ(SHA265("", 32), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}
