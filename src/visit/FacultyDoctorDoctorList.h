/*
 * Declares the doctor screen of a department, which acts as its own table data source, table
 * delegate and search bar delegate. ListArray keeps the full list, while isSearch decides whether
 * rows come from it or from filteredArray.
 */
#pragma once

#include "Tools/TalvoViewStyle.h"

#include "ui/Label.h"
#include "ui/SearchBar.h"
#include "ui/TableView.h"

#include <QVariantList>

// The doctors of one department, with a local filter by name.
class FacultyDoctorDoctorList : public TalvoViewStyle,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate,
                                public ui::SearchBarDelegate {
public:
    void viewDidLoad() override;

    qint64 Id() const { return Id_; }
    // Call this before the view loads: the id is read when viewDidLoad sends the request, so a
    // later change fetches nothing.
    void setId(qint64 id) { Id_ = id; }

    int numberOfRowsInSection(ui::TableView*, int section) override;
    double heightForRowAtIndexPath(ui::TableView*, ui::IndexPath) override;
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;
    void scrollViewDidScroll(ui::ScrollView*) override;
    void searchBarSearchButtonClicked(ui::SearchBar*) override;
    void textDidChange(ui::SearchBar*, const QString& searchText) override;

    ui::TableView* TableList = nullptr;
    QVariantList ListArray;
    ui::SearchBar* SearchBar = nullptr;
    std::optional<QVariantList> filteredArray;  // none until a filter first matches
    // True while the search text is not empty, even when no doctor matches.
    bool isSearch = false;
    // Made by the first search without a match, then hidden and shown again as needed.
    ui::Label* NoDataLabel = nullptr;

private:
    const QVariantList& shownRows() const;
    qint64 Id_ = 0;
};
