/*
 * Supplies the paged list with the articles of ClassId, converted to an integer for each query,
 * and hands a tapped row to the article page.
 */
#include "FirstaidListSubController.h"

#include "FirstaidDetailController.h"
#include "RowOpening.h"

#include "Tools/Categories.h"

#include "ui/ClassRegistry.h"

FirstaidListSubController::FirstaidListSubController() : PagedListController(Paging{Form::Counter, 20, 50}) {}

void FirstaidListSubController::viewDidLoad()
{
    // Set on loading, so the title does not depend on the opener.
    setTitle(QStringLiteral("急救列表"));
    PagedListController::viewDidLoad();
}

QVariantMap FirstaidListSubController::pageQuery() const
{
    return {{QStringLiteral("TX"), QStringLiteral("Z005002")}, {QStringLiteral("class_id"), ReadInteger(ClassId)}};
}

void FirstaidListSubController::openItem(const QVariantMap& row) { encyclopedia::pushRow(this, row, &FirstaidDetailController::FirstAid, true); }

UI_REGISTER_CLASS(FirstaidListSubController)
