/*
 * Pages through the lab items matching Keyword, which goes to the server with each page query, so
 * no filtering happens here. A tapped row opens in a FullDetailViewController through its
 * FullCheckId.
 */
#include "FullckeckSearchListController.h"

#include "FullDetailViewController.h"
#include "RowOpening.h"

#include "ui/ClassRegistry.h"

FullckeckSearchListController::FullckeckSearchListController()
    : PagedListController(Paging{Form::Counter, 20, 50, Paging::Empty::Label})
{
    setTitle(QStringLiteral("化验单列表"));
}

QVariantMap FullckeckSearchListController::pageQuery() const
{
    return {{QStringLiteral("TX"), QStringLiteral("Z006004")}, {QStringLiteral("keyword"), Keyword}};
}

void FullckeckSearchListController::openItem(const QVariantMap& row) { encyclopedia::pushRow(this, row, &FullDetailViewController::FullCheckId, true); }

UI_REGISTER_CLASS(FullckeckSearchListController)
