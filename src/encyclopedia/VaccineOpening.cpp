/*
 * Opens a vaccine's page from a list row. The id and title are set before the push, as the page's
 * viewDidLoad sends the id in its request.
 */
#include "VaccineOpening.h"

#include "VaccineDetailController.h"

#include "Tools/Categories.h"

#include "ui/NavigationController.h"

namespace encyclopedia {

void openVaccineRow(ui::ViewController* from, const QVariantMap& row)
{
    auto* nav = from->navigationController();
    if (!nav)
        return;
    auto next = std::make_shared<VaccineDetailController>();
    next->Id = ObjectForKey(row, QStringLiteral("id"));
    next->setTitle(StringForKey(row, QStringLiteral("name")));
    nav->pushViewController(next, true);
}

}  // namespace encyclopedia
