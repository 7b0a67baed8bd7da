/*
 * Sets up the search bar and the list beneath it, and hands the typed text to the subclass's
 * searchFor. In the fixed menu, a row is turned into a screen by looking up its class name.
 */
#include "SearchMenuController.h"

#include "EncyclopediaKit.h"

#include "ui/ClassRegistry.h"

void SearchMenuController::viewDidLoad()
{
    EncyclopediaListController::viewDidLoad();
    searchBar = view()->add<ui::SearchBar>(ui::Rect(0, 0, encyclopedia::screenWidth(), 44));
    searchBar->setPlaceholder(placeholder());
    searchBar->setBarTintColor(encyclopedia::themeBlue());
    searchBar->setTintColor(searchTint());
    searchBar->setDelegate(this);
    view()->addSubview(buildTable(44));
}

QColor SearchMenuController::searchTint() const { return encyclopedia::grey(175); }

void SearchMenuController::searchBarSearchButtonClicked(ui::SearchBar* bar)
{
    bar->resignFirstResponder();
    searchFor(bar->text());
}

void SearchMenuController::searchBarCancelButtonClicked(ui::SearchBar* bar)
{
    bar->resignFirstResponder();
    bar->setText(QString());
}

void NamedMenuController::openRow(int row)
{
    // The name must be one the class registry knows. For an unknown name no factory comes back and
    // the tap does nothing.
    if (auto make = ui::classFromString(pageName_array.value(row)))
        push(make(), list_data_array.value(row));
}
