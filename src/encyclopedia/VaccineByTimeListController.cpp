/*
 * Lists the vaccines for a birth date and scope, adding a date to the right of each row. The base
 * class builds the cell and this class extends it, finding its own label again by tag when the
 * cell is reused.
 */
#include "VaccineByTimeListController.h"

#include "EncyclopediaKit.h"
#include "VaccineDetailController.h"
#include "RowOpening.h"

#include "Tools/Categories.h"

#include "ui/ClassRegistry.h"
#include "ui/Label.h"

namespace {
constexpr int kDateTag = 12;
}

QVariantMap VaccineByTimeListController::catalogueQuery() const
{
    return {{QStringLiteral("TX"), QStringLiteral("Z001008")},
            {QStringLiteral("scope"), scope},
            {QStringLiteral("year"), time.mid(0, 4)},
            {QStringLiteral("month"), time.mid(5, 2)},
            {QStringLiteral("day"), time.mid(8, 2)}};
}

ui::TableViewCell* VaccineByTimeListController::cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    auto* cell = CatalogueListController::cellForRowAtIndexPath(tableView, indexPath);
    auto* date = qobject_cast<ui::Label*>(cell->contentView()->viewWithTag(kDateTag));
    // A reused cell already has the label, so it is added and the name narrowed just once per
    // cell; the text below is set for every row.
    if (!date) {
        // The name keeps the left part of the row, the date the right.
        if (auto* name = cell->contentView()->viewWithTag(11))
            name->setFrame(ui::Rect(10, 10, 165, 30));
        // The right edge stays 33 points from the screen's: at a width of 320 the label runs from
        // 172 to 287.
        date = cell->contentView()->add<ui::Label>(ui::Rect(encyclopedia::screenWidth() - 148, 10, 115, 30));
        date->setTag(kDateTag);
        date->setFont(ui::boldSystemFont(16));
        date->setTextColor(encyclopedia::grey(175));
        date->setTextAlignment(Qt::AlignRight);
    }
    date->setText(StringForKey(rowAt(indexPath.row), QStringLiteral("date")));
    return cell;
}

void VaccineByTimeListController::openRow(int row) { encyclopedia::pushRow(this, rowAt(row), &VaccineDetailController::Id, true); }

UI_REGISTER_CLASS(VaccineByTimeListController)
