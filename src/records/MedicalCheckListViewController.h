/*
 * Declares the template screen as data source and delegate of its own table and delegate of its
 * search bar, together with the state these callbacks share.
 */
#pragma once

#include "Tools/TalvoViewStyle.h"

#include "ui/Label.h"
#include "ui/SearchBar.h"
#include "ui/TableView.h"

#include <QPointer>
#include <QVariantList>

// The first step of adding a check record: the server's templates in three groups, searchable
// by name; a template opens the editor of its kind.
class MedicalCheckListViewController : public TalvoViewStyle,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate,
                                       public ui::SearchBarDelegate {
public:
    MedicalCheckListViewController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void textDidChange(ui::SearchBar*, const QString& searchText) override;
    void searchBarSearchButtonClicked(ui::SearchBar* searchBar) override;

    // Section count, header height and rowsOf all depend on isSearch, so the table needs a reload
    // whenever it changes.
    int numberOfSectionsInTableView(ui::TableView*) override { return isSearch ? 1 : 3; }
    int numberOfRowsInSection(ui::TableView*, int section) override;
    double heightForRowAtIndexPath(ui::TableView*, ui::IndexPath) override { return 46; }
    double heightForHeaderInSection(ui::TableView*, int) override { return isSearch ? 0 : 22; }
    ui::View* viewForHeaderInSection(ui::TableView* tableView, int section) override;
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath) override;

    // One list per section, in the order 0, 1, 2.
    QVariantList checkList, videoReportList, otherList;
    // The three groups joined; the search filters this list.
    QVariantList allArray;
    // Hits for the current search text, shown while isSearch is true.
    QVariantList searchArray;
    bool isSearch = false;
    ui::SearchBar* searchBar = nullptr;
    ui::TableView* TableList = nullptr;
    QPointer<ui::Label> noDataLabel;

private:
    // Returns a reference to one of the member lists, so it must not be kept across a new reply or
    // search.
    const QVariantList& rowsOf(int section) const;
};
