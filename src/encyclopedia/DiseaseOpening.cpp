/*
 * Turns a list row into a pushed disease page, with the id read as an integer and the name as
 * title. Without a navigation controller the call does nothing.
 */
#include "DiseaseOpening.h"

#include "CommonDiseaseDetailController.h"

#include "Tools/Categories.h"

#include "ui/NavigationController.h"

namespace encyclopedia {

void openDiseaseRow(ui::ViewController* from, const QVariantMap& row)
{
    auto* nav = from->navigationController();
    if (!nav)
        return;
    auto next = std::make_shared<CommonDiseaseDetailController>();
    next->diseaseId = ReadInteger(ObjectForKey(row, QStringLiteral("id")));
    next->setTitle(StringForKey(row, QStringLiteral("name")));
    nav->pushViewController(next, false);
}

}  // namespace encyclopedia
