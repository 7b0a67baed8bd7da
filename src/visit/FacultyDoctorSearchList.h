/*
 * Declares the result screen of a doctor search. The keyword goes in through its setter, and the
 * reply's rows land in ListArray, which the table callbacks read by row number.
 */
#pragma once

#include "Tools/TalvoViewStyle.h"

#include "ui/TableView.h"

#include <QVariantList>

// The hospital's doctors whose name matches the keyword, as the server finds them.
class FacultyDoctorSearchList : public TalvoViewStyle, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    QString Keyword() const { return Keyword_; }
    // Set this before the view loads; a later change does not repeat the search.
    void setKeyword(const QString& k) { Keyword_ = k; }

    int numberOfRowsInSection(ui::TableView*, int section) override;
    double heightForRowAtIndexPath(ui::TableView*, ui::IndexPath) override;
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;

    ui::TableView* TableList = nullptr;
    QVariantList ListArray;

private:
    QString Keyword_;
};
