/*
 * Declares a table screen that is its own data source and delegate, with ArrayList as the rows
 * behind both roles.
 */
#pragma once

#include "Tools/TalvoViewStyle.h"
#include "ui/TableView.h"

#include <QPointer>
#include <QVariantList>

// "选择医院": a list of the booking departments as hospitals to choose from.
class A_HospitalSelectController : public TalvoViewStyle, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    A_HospitalSelectController();

    void viewDidLoad() override;

    int numberOfRowsInSection(ui::TableView*, int section) override;
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;
    // Must agree with the 50 that cellForRowAtIndexPath uses for the cell's frame, pictures and
    // arrow.
    double heightForRowAtIndexPath(ui::TableView*, ui::IndexPath) override { return 50; }
    // Matches the height of the view built in viewForHeaderInSection.
    double heightForHeaderInSection(ui::TableView*, int) override { return 40; }
    ui::View* viewForHeaderInSection(ui::TableView*, int section) override;
    void didSelectRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;

    void setIndex(int index) { Index = index; }
    void setIsSelect(bool isSelect) { IsSelect = isSelect; }

    QPointer<ui::TableView> TableView;  // the reply handler may outlive the view
    QVariantList ArrayList;
    int Index = 0;
    // Decides whether a row tap goes back (true) or opens the doctor list (false).
    bool IsSelect = false;
};
