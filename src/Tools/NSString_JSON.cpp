/*
 * Turns nested QVariant values into text by recursion. jsonStringWithObject picks a method by the
 * stored type, and the list and dictionary methods call it again for their elements. A value
 * without a text comes back as nullopt, which the containers leave out.
 */
#include "NSString_JSON.h"

#include <QStringList>

std::optional<QString> NSString_JSON::jsonStringWithObject(const QVariant& object)
{
    if (!object.isValid())
        return std::nullopt;
    switch (object.typeId()) {
    case QMetaType::QString:
        return jsonStringWithString(object.toString());
    case QMetaType::QVariantMap:
        return jsonStringWithDictionary(object.toMap());
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        // A QStringList is converted to a QVariantList here, so both list types share one path.
        return jsonStringWithArray(object.toList());
    default:
        return std::nullopt;
    }
}

QString NSString_JSON::jsonStringWithString(const QString& string)
{
    QString s = string;
    s.replace(QLatin1Char(';'), QLatin1Char(','));
    s.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    s.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

QString NSString_JSON::jsonStringWithArray(const QVariantList& array)
{
    // The texts are gathered before they are joined, so a skipped element leaves no stray comma:
    // "a", 5, "b" gives ["a","b"], and a list of numbers alone gives [].
    QStringList parts;
    for (const QVariant& v : array)
        if (auto text = jsonStringWithObject(v))
            parts << *text;
    return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
}

QString NSString_JSON::jsonStringWithDictionary(const QVariantMap& dictionary)
{
    QStringList parts;
    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it)
        if (auto text = jsonStringWithObject(it.value()))
            parts << QLatin1Char('"') + it.key() + QStringLiteral("\":") + *text;
    return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
}

QString NSString_JSON::replaceString(const QString& string)
{
    QString s = string;
    s.remove(QLatin1Char('\\'));
    return s;
}
