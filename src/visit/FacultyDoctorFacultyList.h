/*
 * Declares the department screen, which is its own table data source, table delegate and search
 * bar delegate. It has no filter state, because a name search is handed to another screen.
 */
#pragma once

#include "Tools/TalvoViewStyle.h"

#include "ui/SearchBar.h"
#include "ui/TableView.h"

#include <QVariantList>

// The hospital's departments, with a search bar for a doctor's name.
class FacultyDoctorFacultyList : public TalvoViewStyle,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate,
                                 public ui::SearchBarDelegate {
public:
    void viewDidLoad() override;
    void BackAct();

    int numberOfRowsInSection(ui::TableView*, int section) override;
    double heightForRowAtIndexPath(ui::TableView*, ui::IndexPath) override;
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;
    void scrollViewDidScroll(ui::ScrollView*) override;
    void searchBarSearchButtonClicked(ui::SearchBar*) override;

    ui::TableView* TableList = nullptr;
    // Departments as the reply gives them; a table row number is directly an index into this list.
    QVariantList ListArray;
    ui::SearchBar* SearchBar = nullptr;
};
