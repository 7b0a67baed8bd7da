#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace store {

// The user defaults: one plist file in the app's home (Library/Preferences/lanyi.plist), read
// at first use and written whole, atomically, mode 0600, on synchronize() and on every change.
class UserDefaults {
public:
    static UserDefaults& standard();

    QVariant objectForKey(const QString& key) const;  // invalid when absent
    QString stringForKey(const QString& key) const;   // "" when absent or not a text
    bool boolForKey(const QString& key) const;
    qlonglong integerForKey(const QString& key) const;
    void setObject(const QVariant& value, const QString& key);  // an invalid value removes the key
    void removeObjectForKey(const QString& key);
    bool synchronize();
    QVariantMap dictionaryRepresentation() const { return values_; }

    QString filePath() const;
    // Forgets the loaded values so the next use reads the file again (a new LANYI_HOME in tests).
    void reload();

private:
    void load() const;
    mutable bool loaded_ = false;
    mutable QVariantMap values_;
};

}  // namespace store
