/*
 * Reads and changes QVariant lists and maps so that callers need not test for missing values or
 * bad positions. Keys and values pass through checked(), which hands them to
 * GeneralClass::ObjectIsNotNULL, and a position outside a list is reported to GeneralClass::Assert
 * and otherwise leaves the list alone. StringForKey builds on ObjectForKey, while ReadInteger
 * applies its own rules by type. The rest serves the screens: accent-blind search, notice colours
 * and button corners.
 */
#include "Categories.h"

#include "GeneralClass.h"

#include "ui/Button.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
QVariant checked(const QVariant& v, const char* where) { return GeneralClass::ObjectIsNotNULL(v, QString::fromLatin1(where)); }
}  // namespace

// The key is checked like a value. An absent key gives an invalid QVariant, which the second check
// replaces.
QVariant ObjectForKey(const QVariantMap& dict, const QVariant& key)
{
    const QString k = checked(key, "NSDictionary").toString();
    return checked(dict.value(k), "NSDictionary");
}

QVariant ObjectForKey(const QVariant& dict, const QVariant& key)
{
    // A list row kept as read from the reply is a dictionary too.
    if (dict.typeId() != QMetaType::QVariantMap && dict.typeId() != QMetaType::QJsonObject)
        return checked(QVariant(), "NSDictionary");
    // toMap() converts a whole QJsonObject row at each call; to read many keys of one row, convert
    // it once and use the map overload.
    return ObjectForKey(dict.toMap(), key);
}

QVariant ObjectAtIndex(const QVariantList& list, qsizetype index)
{
    // Tested first because QList::at() requires a valid index. In an empty list even index 0 is
    // refused.
    if (index < 0 || index >= list.size()) {
        GeneralClass::Assert(QStringLiteral("NSArray count %1 index %2").arg(list.size()).arg(index));
        return QStringLiteral("");
    }
    return checked(list.at(index), "NSArray");
}

void AddObject(QVariantList& list, const QVariant& value) { list.append(checked(value, "NSMutableArray")); }

void InsertObject(QVariantList& list, const QVariant& value, qsizetype atIndex)
{
    // The count itself is refused too: a list of 3 takes 0 to 2, and an empty list takes none.
    // AddObject is the way to append.
    if (atIndex < 0 || atIndex >= list.size()) {
        GeneralClass::Assert(QStringLiteral("NSMutableArray count %1 index %2").arg(list.size()).arg(atIndex));
        return;
    }
    list.insert(atIndex, checked(value, "NSMutableArray"));
}

void RemoveObjectAtIndex(QVariantList& list, qsizetype index)
{
    if (index < 0 || index >= list.size()) {
        GeneralClass::Assert(QStringLiteral("NSMutableArray count %1 index %2").arg(list.size()).arg(index));
        return;
    }
    list.removeAt(index);
}

void ReplaceObjectAtIndex(QVariantList& list, qsizetype index, const QVariant& withObject)
{
    if (index < 0 || index >= list.size()) {
        GeneralClass::Assert(QStringLiteral("NSMutableArray count %1 index %2").arg(list.size()).arg(index));
        return;
    }
    list[index] = checked(withObject, "NSMutableArray");
}

void SetObject(QVariantMap& dict, const QVariant& value, const QVariant& forKey)
{
    const QString k = checked(forKey, "NSMutableDictionary").toString();
    dict.insert(k, checked(value, "NSMutableDictionary"));
}

void RemoveObjectForKey(QVariantMap& dict, const QVariant& key)
{
    dict.remove(checked(key, "NSMutableDictionary").toString());
}

void SetDictionary(QVariantMap& dict, const QVariant& other)
{
    // Replaces the whole content instead of merging; anything but a QVariantMap leaves dict empty.
    dict = other.typeId() == QMetaType::QVariantMap ? other.toMap() : QVariantMap();
}

QString StringForKey(const QVariantMap& dict, const QString& key) { return ObjectForKey(dict, key).toString(); }

namespace {
QString foldedForSearch(const QString& text)
{
    // Decomposition splits an accented letter into base letter and mark, and the loop drops the
    // mark: "É" becomes "E" plus U+0301, then "E", and case folding makes it "e".
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing)
            out.append(c);
    return out.toCaseFolded();
}
}  // namespace

bool ContainsIgnoringCaseAndDiacritics(const QString& text, const QString& part)
{
    // Both sides are folded alike, or an accented search text would miss. An empty part is found
    // in every text.
    return foldedForSearch(text).contains(foldedForSearch(part));
}

qlonglong ReadInteger(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short:
        return value.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // NaN and the infinities have no integer part, and casting them would be undefined.
        if (!std::isfinite(d))
            return 0;
        // Rounds towards zero, so -3.7 gives -3. The bounds lie just inside the 64-bit range
        // (about 9.22e18), which keeps the cast defined for huge values.
        return static_cast<qlonglong>(std::trunc(std::clamp(d, -9.2e18, 9.2e18)));
    }
    case QMetaType::QString: {
        const QString s = value.toString();
        // " -42abc" skips the blank, notes the sign, reads 42 and stops at "a", giving -42. A text
        // without leading digits gives 0.
        qsizetype i = 0;
        while (i < s.size() && s.at(i).isSpace())
            ++i;
        bool negative = false;
        if (i < s.size() && (s.at(i) == QLatin1Char('-') || s.at(i) == QLatin1Char('+'))) {
            negative = s.at(i) == QLatin1Char('-');
            ++i;
        }
        qlonglong n = 0;
        for (; i < s.size() && s.at(i) >= QLatin1Char('0') && s.at(i) <= QLatin1Char('9'); ++i) {
            // The limit is 922337203685477579: times 10 plus 9 that is 9223372036854775799, which
            // still fits. Above it the loop ends with the digits read so far.
            if (n > (std::numeric_limits<qlonglong>::max() - 9) / 10)
                break;  // saturate rather than wrap
            n = n * 10 + (s.at(i).unicode() - '0');
        }
        return negative ? -n : n;
    }
    // Lists, maps and invalid values end here, so a missing "R" in a reply reads as 0.
    default:
        return 0;
    }
}

QColor errorColor() { return QColor::fromRgbF(0.986f, 0.f, 0.027f); }
QColor infoColor() { return QColor::fromRgbF(0.01f, 0.235f, 0.998f); }
QColor successColor() { return QColor::fromRgbF(0.082f, 0.621f, 0.01f); }

void setButtonType(ui::Button* button, int type)
{
    if (button)
        GeneralClass::setUIType(type, button, ui::Size(20, 30));
}
