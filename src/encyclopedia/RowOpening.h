#pragma once

#include "Tools/Categories.h"

#include "ui/NavigationController.h"

#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <type_traits>

namespace encyclopedia {

// Pushes the record screen of a list row: its id member gets the row's "id" (as received, or
// as an integer for an integer member), its title the row's "name".
template <typename Screen, typename Id>
void pushRow(ui::ViewController* from, const QVariantMap& row, Id Screen::*id, bool animated)
{
    auto* nav = from->navigationController();
    if (!nav)
        return;
    auto next = std::make_shared<Screen>();
    const QVariant value = ObjectForKey(row, QStringLiteral("id"));
    if constexpr (std::is_same_v<Id, QVariant>)
        (*next).*id = value;
    else
        (*next).*id = ReadInteger(value);
    next->setTitle(StringForKey(row, QStringLiteral("name")));
    nav->pushViewController(next, animated);
}

}  // namespace encyclopedia
