/*
 * Opens the article page with the row's id as received, because that page converts it when it
 * sends its request. Without a navigation controller nothing opens.
 */
#include "FirstaidOpening.h"

#include "FirstaidDetailController.h"

#include "Tools/Categories.h"

#include "ui/NavigationController.h"

namespace encyclopedia {

void openFirstaidRow(ui::ViewController* from, const QVariantMap& row)
{
    auto* nav = from->navigationController();
    if (!nav)
        return;
    auto next = std::make_shared<FirstaidDetailController>();
    next->FirstAid = ObjectForKey(row, QStringLiteral("id"));
    next->setTitle(StringForKey(row, QStringLiteral("name")));
    nav->pushViewController(next, true);
}

}  // namespace encyclopedia
