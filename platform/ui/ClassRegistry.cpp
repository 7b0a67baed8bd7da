#include "ClassRegistry.h"

#include <QHash>

namespace ui {
namespace {
QHash<QString, ClassFactory>& table()
{
    static QHash<QString, ClassFactory> t;
    return t;
}
}  // namespace

bool registerClass(const QString& name, ClassFactory factory)
{
    table().insert(name, std::move(factory));
    return true;
}

ClassFactory classFromString(const QString& name) { return table().value(name); }

QStringList registeredClasses()
{
    QStringList names = table().keys();
    names.sort();
    return names;
}

}  // namespace ui
