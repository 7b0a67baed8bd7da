#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

// JSON-like text built by hand, as the developer screens carried it. Not a JSON
// writer: numbers give nothing and are left out, ";" becomes ",". Real payloads and requests are
// written with QJsonDocument.
class NSString_JSON {
public:
    // Nothing for nothing; texts, dictionaries and lists by their own method; anything else
    // (numbers included) nothing.
    static std::optional<QString> jsonStringWithObject(const QVariant& object);
    // ";" → ",", line feed → backslash n, '"' → backslash quote, all in double quotes.
    static QString jsonStringWithString(const QString& string);
    // "[" + the elements' texts (those that give nothing skipped) joined with "," + "]".
    static QString jsonStringWithArray(const QVariantList& array);
    // "{" + "\"key\":value" per key in key order (values that give nothing skipped) + "}".
    static QString jsonStringWithDictionary(const QVariantMap& dictionary);
    // Removes every backslash.
    static QString replaceString(const QString& string);
};
