#include "ListShape.h"

QVariantList ListForKey(const QVariantMap& dict, const QString& key)
{
    const QVariant v = ObjectForKey(dict, key);
    return v.typeId() == QMetaType::QVariantList ? v.toList() : QVariantList();
}
