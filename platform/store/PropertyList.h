#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

// Property-list files (XML plists through libplist). Values: QVariantMap, QVariantList, QString,
// bool, integers, doubles, QByteArray, QDateTime.
namespace store::PropertyList {

QVariant parse(const QByteArray& bytes);  // XML or binary; invalid QVariant when unreadable
QByteArray toXml(const QVariant& value);  // empty when the value cannot be a plist
QVariant readFile(const QString& path);
// Written whole and atomically; mode 0600.
bool writeFile(const QString& path, const QVariant& value);

}  // namespace store::PropertyList
