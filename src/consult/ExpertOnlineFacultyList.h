/*
 * Declares a screen that serves as data source and delegate of a table with fixed 46-point rows.
 * The table is held through a QPointer, which turns null once the table is destroyed, so check it
 * before use.
 */
#pragma once

#include "Tools/TalvoViewStyle.h"

#include "ui/TableView.h"

#include <QPointer>
#include <QVariantList>

// The departments that answer questions online.
class ExpertOnlineFacultyList : public TalvoViewStyle, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void BackAct();

    int numberOfRowsInSection(ui::TableView*, int) override;
    double heightForRowAtIndexPath(ui::TableView*, ui::IndexPath) override { return 46; }
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath) override;

    QVariantList rows;
    QVariantMap dic;
    QPointer<ui::TableView> TableList;
};
