/*
 * Shapes server values for list screens: anything but a list becomes an empty list, and a text
 * over 10000 UTF-16 units is cut and ends in an ellipsis.
 */
#include "ListShape.h"

QVariantList ListForKey(const QVariantMap& dict, const QString& key)
{
    const QVariant v = ObjectForKey(dict, key);
    return v.typeId() == QMetaType::QVariantList ? v.toList() : QVariantList();
}

namespace lists {

QString shownText(const QString& text)
{
    if (text.size() <= kLongestShownText)
        return text;
    qsizetype cut = kLongestShownText;
    if (text.at(cut - 1).isHighSurrogate())
        --cut;  // keep a character whole
    return text.left(cut) + QStringLiteral("…");
}

}  // namespace lists
