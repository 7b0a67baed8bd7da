/*
 * Declares a screen that acts as its own search bar delegate and table source, with the last reply
 * as the only data behind the table.
 */
#pragma once

#include "Tools/TalvoViewStyle.h"

#include "ui/SearchBar.h"
#include "ui/TableView.h"

#include <QVariantList>

// Finds departments by name in every building, grouped by building.
class BuildingSearchController : public TalvoViewStyle,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate,
                                 public ui::SearchBarDelegate {
public:
    void viewDidLoad() override;

    ui::SearchBar* SearchBar = nullptr;
    // One map for each section: build_name for the header, obj_arr for the rows. It is replaced
    // whole by a reply and cleared by a failed request, with a table reload after either.
    QVariantList ListArray;
    // Null until viewDidLoad creates it.
    ui::TableView* TableView = nullptr;

    void searchBarSearchButtonClicked(ui::SearchBar* searchBar) override;

    int numberOfSectionsInTableView(ui::TableView*) override;
    int numberOfRowsInSection(ui::TableView*, int section) override;
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;
    double heightForRowAtIndexPath(ui::TableView*, ui::IndexPath) override { return 55; }
    double heightForHeaderInSection(ui::TableView*, int) override { return 25; }
    ui::View* viewForHeaderInSection(ui::TableView*, int section) override;
};
