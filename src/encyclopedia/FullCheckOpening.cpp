/*
 * Opens the lab item page with the row's id handed over unconverted and its name as title. Without
 * a navigation controller nothing opens.
 */
#include "FullCheckOpening.h"

#include "FullDetailViewController.h"

#include "Tools/Categories.h"

#include "ui/NavigationController.h"

namespace encyclopedia {

void openLabItemRow(ui::ViewController* from, const QVariantMap& row)
{
    auto* nav = from->navigationController();
    if (!nav)
        return;
    auto next = std::make_shared<FullDetailViewController>();
    next->FullCheckId = ObjectForKey(row, QStringLiteral("id"));
    next->setTitle(StringForKey(row, QStringLiteral("name")));
    nav->pushViewController(next, true);
}

}  // namespace encyclopedia
