/*
 * Keeps the settings in one in-memory map, filled from the plist file on first use. Lookups go
 * through objectForKey, and each change rewrites the whole file through synchronize.
 */
#include "UserDefaults.h"

#include "Paths.h"
#include "PropertyList.h"

namespace store {

UserDefaults& UserDefaults::standard()
{
    static UserDefaults d;
    return d;
}

QString UserDefaults::filePath() const { return Paths::preferences() + QStringLiteral("/lanyi.plist"); }

void UserDefaults::load() const
{
    if (loaded_)
        return;
    // Set before reading, so a missing or unreadable file counts as an empty map and is not tried
    // again until reload().
    loaded_ = true;
    values_ = PropertyList::readFile(filePath()).toMap();
}

void UserDefaults::reload()
{
    loaded_ = false;
    values_.clear();
}

QVariant UserDefaults::objectForKey(const QString& key) const
{
    load();
    return values_.value(key);
}

QString UserDefaults::stringForKey(const QString& key) const
{
    const QVariant v = objectForKey(key);
    // A stored number is not converted to text; it yields an empty string.
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

bool UserDefaults::boolForKey(const QString& key) const { return objectForKey(key).toBool(); }

qlonglong UserDefaults::integerForKey(const QString& key) const { return objectForKey(key).toLongLong(); }

void UserDefaults::setObject(const QVariant& value, const QString& key)
{
    load();
    if (!value.isValid() || value.isNull())
        values_.remove(key);
    else
        values_.insert(key, value);
    synchronize();
}

void UserDefaults::removeObjectForKey(const QString& key)
{
    load();
    values_.remove(key);
    synchronize();
}

bool UserDefaults::synchronize()
{
    // Without this, a synchronize() before any lookup would overwrite the saved file with an empty
    // map.
    load();
    return PropertyList::writeFile(filePath(), values_);
}

}  // namespace store
