/*
 * Keeps the result list of a diagnosis with the keys it was started from; the table methods read
 * arrayDataList, and flag and indexRow remember a tap until the screen disappears.
 */
#pragma once

#include "Tools/TalvoViewStyle.h"

#include "ui/TableView.h"

#include <QStringList>
#include <QVariantList>

// The possible diseases of the chosen symptoms and answers ("Z010006"); ends the triage.
class CheckPossibleDiseaseController : public TalvoViewStyle,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate {
public:
    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;
    void backAction() override;

    // A spacer goes with each disease, plus one more: 4 diseases give 9 rows, none gives 1.
    int numberOfRowsInSection(ui::TableView*, int) override { return int(arrayDataList.size()) * 2 + 1; }
    double heightForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath) override;

    // Keys of the symptoms sent, filled once when the view loads.
    QStringList arrayId;
    QStringList arrayQues;
    QVariantList arrayDataList;
    ui::TableView* tableView = nullptr;
    bool flag = false;
    // The row last tapped, -1 before the first tap.
    int indexRow = -1;
};
