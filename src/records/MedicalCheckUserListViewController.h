#pragma once

#include "MedicalCheckDetailScreen.h"

#include "ui/TableView.h"

#include <QVariantList>

// One lab sheet as the server keeps it: its picture and the values of its shown items.
class MedicalCheckUserListViewController : public MedicalCheckDetailScreen,
                                           public ui::TableViewDataSource,
                                           public ui::TableViewDelegate {
public:
    void viewDidLoad() override;

    int numberOfRowsInSection(ui::TableView*, int) override { return int(listArray.size()) + 1; }
    double heightForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath) override;

    QVariantList listArray;
    ui::TableView* TableList = nullptr;

protected:
    void showRecord() override;
    std::shared_ptr<TalvoViewStyle> makeEditor() override;
};
