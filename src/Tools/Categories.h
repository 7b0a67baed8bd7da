#pragma once

#include <QColor>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

namespace ui {
class Button;
}

// Null-safe reading and writing of server values: a missing value or a JSON null reads as "",
// a text comes back as a copy, numbers, lists and dictionaries come back unchanged.
QVariant ObjectForKey(const QVariantMap& dict, const QVariant& key);
QVariant ObjectForKey(const QVariant& dict, const QVariant& key);  // "" unless dict is a dictionary
QVariant ObjectAtIndex(const QVariantList& list, qsizetype index);  // "" past the end
// The entry at the index as a dictionary; an entry that is no dictionary reads as empty.
inline QVariantMap entryAt(const QVariantList& list, qsizetype index) { return ObjectAtIndex(list, index).toMap(); }
void AddObject(QVariantList& list, const QVariant& value);
void InsertObject(QVariantList& list, const QVariant& value, qsizetype atIndex);  // only below the count
void RemoveObjectAtIndex(QVariantList& list, qsizetype index);
void ReplaceObjectAtIndex(QVariantList& list, qsizetype index, const QVariant& withObject);
void SetObject(QVariantMap& dict, const QVariant& value, const QVariant& forKey);
void RemoveObjectForKey(QVariantMap& dict, const QVariant& key);
void SetDictionary(QVariantMap& dict, const QVariant& other);

// A server value as text: "" for missing or null, numbers in decimal.
QString StringForKey(const QVariantMap& dict, const QString& key);

// Whether text contains part, ignoring case and accents (as the searches of the lists do).
bool ContainsIgnoringCaseAndDiacritics(const QString& text, const QString& part);

// Reading a value as an integer, the one rule everywhere: a number's integer part, a text's
// leading decimal digits (after blanks and a sign), anything else 0.
qlonglong ReadInteger(const QVariant& value);

// Notice colours.
QColor errorColor();
QColor infoColor();
QColor successColor();

// Rounds the button's corners chosen by the corner type, radii 20 by 30.
void setButtonType(ui::Button* button, int type);
