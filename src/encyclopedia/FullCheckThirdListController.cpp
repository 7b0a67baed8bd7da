/*
 * Pages through the lab items of the sub-class in ClassId, sent as an integer "class_id" with each
 * query, and opens a tapped row in a FullDetailViewController through its FullCheckId field.
 */
#include "FullCheckThirdListController.h"

#include "FullDetailViewController.h"
#include "RowOpening.h"

#include "Tools/Categories.h"

#include "ui/ClassRegistry.h"

FullCheckThirdListController::FullCheckThirdListController() : PagedListController(Paging{Form::Counter, 20, 50}) {}

QVariantMap FullCheckThirdListController::pageQuery() const
{
    return {{QStringLiteral("TX"), QStringLiteral("Z006003")}, {QStringLiteral("class_id"), ReadInteger(ClassId)}};
}

void FullCheckThirdListController::openItem(const QVariantMap& row) { encyclopedia::pushRow(this, row, &FullDetailViewController::FullCheckId, true); }

UI_REGISTER_CLASS(FullCheckThirdListController)
