/*
 * Maps class names to functions that create screens, held in one table as either a plain function
 * pointer or a std::function.
 */
#include "ClassRegistry.h"

#include <QHash>

namespace ui {
namespace {
struct Entry {
    ClassMaker make = nullptr;
    ClassFactory factory;  // one with captured state
};

// Built on first use, because registrations run during static initialisation, whose order across
// source files is not fixed.
QHash<QString, Entry>& table()
{
    static QHash<QString, Entry> t;
    return t;
}
}  // namespace

bool registerClass(const QString& name, ClassMaker make)
{
    table().insert(name, Entry{make, {}});
    return true;
}

bool registerClass(const QString& name, ClassFactory factory)
{
    table().insert(name, Entry{nullptr, std::move(factory)});
    return true;
}

ClassFactory classFromString(const QString& name)
{
    // An unknown name yields a default Entry, hence an empty factory.
    const Entry entry = table().value(name);
    if (entry.make)
        return entry.make;
    return entry.factory;
}

QStringList registeredClasses()
{
    QStringList names = table().keys();
    names.sort();
    return names;
}

}  // namespace ui
