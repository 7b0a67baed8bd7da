/*
 * Draws a list from the rows a subclass describes and passes taps to its openRow(), which can hand
 * the next screen to push(). push() sets opening_, and viewDidDisappear() clears it, so a second
 * tap during the transition opens nothing. The row height goes to both the table and the cell
 * layout, which keeps the two in step.
 */
#include "EncyclopediaListController.h"

#include "EncyclopediaKit.h"

#include "ui/NavigationController.h"

void EncyclopediaListController::viewWillAppear(bool animated)
{
    TalvoViewStyle::viewWillAppear(animated);
    if (auto* nav = navigationController())
        nav->setNavigationBarHidden(false, animated);
}

void EncyclopediaListController::viewDidDisappear(bool animated)
{
    TalvoViewStyle::viewDidDisappear(animated);
    opening_ = false;
}

double EncyclopediaListController::rowHeight() const { return encyclopedia::kRowHeight; }

double EncyclopediaListController::heightForRowAtIndexPath(ui::TableView*, ui::IndexPath) { return rowHeight(); }

ui::TableViewCell* EncyclopediaListController::cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    return encyclopedia::encyclopediaCell(tableView, cellIdentifier(), rowTitle(indexPath.row), rowHeight());
}

void EncyclopediaListController::didSelectRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    // Ignores a tap on a row beyond the present count.
    if (indexPath.row < rowCount())
        openRow(indexPath.row);
}

ui::TableView* EncyclopediaListController::buildTable(double y)
{
    TableList = encyclopedia::plainTable(ui::Rect(0, y, encyclopedia::screenWidth(), encyclopedia::contentHeight() - y));
    TableList->setDataSource(this);
    TableList->setDelegate(this);
    // The table asks for its rows through rowCount(), so rows that arrive later need another
    // reload.
    TableList->reloadData();
    return TableList;
}

void EncyclopediaListController::push(std::shared_ptr<ui::ViewController> next, const QString& title, bool animated)
{
    auto* nav = navigationController();
    if (!next || !nav || opening_)
        return;
    // Set after the checks above, so a refused push does not block later taps.
    opening_ = true;
    next->setTitle(title);
    nav->pushViewController(std::move(next), animated);
}
