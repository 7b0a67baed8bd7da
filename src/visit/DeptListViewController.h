/*
 * Declares a department list that serves as data source and delegate of its table and as delegate
 * of its search bar.
 */
#pragma once

#include "Tools/TalvoViewStyle.h"
#include "ui/SearchBar.h"
#include "ui/TableView.h"

#include <QPointer>
#include <QVariantList>

// "科室": the departments that take bookings, with a search over the loaded list.
class DeptListViewController : public TalvoViewStyle,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public ui::SearchBarDelegate {
public:
    DeptListViewController();

    void viewDidLoad() override;

    int numberOfRowsInSection(ui::TableView*, int section) override;
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;
    double heightForRowAtIndexPath(ui::TableView*, ui::IndexPath) override { return 50; }
    void didSelectRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;
    void scrollViewDidScroll(ui::ScrollView*) override;

    void textDidChange(ui::SearchBar*, const QString& searchText) override;
    void searchBarSearchButtonClicked(ui::SearchBar*) override;

    QPointer<ui::TableView> TableView;  // the reply handler may outlive the view
    // The full list from the server; searching reads it and leaves it unchanged.
    QVariantList ArrayList;
    // Null until the view has loaded, which is why the scroll handler checks it.
    ui::SearchBar* SearchBar = nullptr;
    QVariantList ArraySearch;
    bool IsSearch = false;
    // Null until a search first finds nothing.
    ui::Label* NoDataLabel = nullptr;

private:
    // Row count, cells and selection all have to go through here, or an index would point into the
    // wrong list during a search.
    const QVariantList& shownList() const { return IsSearch ? ArraySearch : ArrayList; }
};
