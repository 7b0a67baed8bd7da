/*
 * Supplies the paged list with the search for Keyword and hands a tapped row to the article page.
 * Keyword is sent as it stands; an empty one is not held back here.
 */
#include "FirstaidSearchListController.h"

#include "FirstaidDetailController.h"
#include "RowOpening.h"

#include "ui/ClassRegistry.h"

FirstaidSearchListController::FirstaidSearchListController() : PagedListController(Paging{Form::Counter, 20, 50}) {}

void FirstaidSearchListController::viewDidLoad()
{
    setTitle(QStringLiteral("急救列表"));
    PagedListController::viewDidLoad();
}

QVariantMap FirstaidSearchListController::pageQuery() const
{
    return {{QStringLiteral("TX"), QStringLiteral("Z005003")}, {QStringLiteral("keyword"), Keyword}};
}

void FirstaidSearchListController::openItem(const QVariantMap& row) { encyclopedia::pushRow(this, row, &FirstaidDetailController::FirstAid, true); }

UI_REGISTER_CLASS(FirstaidSearchListController)
