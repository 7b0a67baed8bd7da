#pragma once

#include "IntellDelegate.h"

#include "ui/TableView.h"
#include "ui/ViewController.h"

#include <QVariantList>

// The triage's list of body parts ("Z010001"), the other way to choose a part than the map.
class BodyPartFirstListController : public ui::ViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate {
public:
    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;

    int numberOfRowsInSection(ui::TableView*, int) override { return int(arrayDataList.size()) * 2 + 1; }
    double heightForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath) override;

    ui::TableView* tableView = nullptr;
    QVariantList arrayDataList;
    IntellDelegate* delegate = nullptr;  // the triage screen, which owns this list
    bool flag = false;
    int indexRow = -1;
};
