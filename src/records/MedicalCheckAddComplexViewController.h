/*
 * Declares the table-based report editor, which is its own data source and delegate and supplies
 * the base editor with a record type and a way to scroll.
 */
#pragma once

#include "MedicalCheckReportEditor.h"

#include "ui/TableView.h"

// Adds or changes an other report: date, picture and diagnosis as three table rows.
class MedicalCheckAddComplexViewController : public MedicalCheckReportEditor,
                                             public ui::TableViewDataSource,
                                             public ui::TableViewDelegate {
public:
    void viewDidLoad() override;

    int numberOfRowsInSection(ui::TableView*, int) override { return 3; }
    double heightForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath) override;

    // Null until viewDidLoad creates it, so scrollTo needs a loaded view.
    ui::TableView* TableList = nullptr;

protected:
    QString recordType() const override { return QStringLiteral("3"); }
    void scrollTo(double offset) override;
};
