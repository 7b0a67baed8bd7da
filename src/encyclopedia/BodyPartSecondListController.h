/*
 * Holds one body part's symptoms and the tap state of their table; the opener sets Id before the
 * view loads, since the query is sent then.
 */
#pragma once

#include "Tools/TalvoViewStyle.h"

#include "ui/TableView.h"

#include <QVariantList>

// The symptoms of one body part for the triaged person's age and sex ("Z010002").
class BodyPartSecondListController : public TalvoViewStyle,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate {
public:
    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;

    // Each symptom brings a spacer, plus one more: 3 symptoms give 7 rows, an empty list gives 1.
    int numberOfRowsInSection(ui::TableView*, int) override { return int(arrayDataList.size()) * 2 + 1; }
    double heightForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath) override;

    QString Id;  // the body part
    ui::TableView* tableView = nullptr;
    QVariantList arrayDataList;
    // True from the tap that pushes a screen until this one has disappeared.
    bool flag = false;
    int indexRow = -1;
};
