#pragma once

#include "RecordListController.h"

namespace ui {
class Control;
}

// The medication records: one card per medicine, deleted at one tap on its "删除".
class MedicationViewController : public RecordListController {
public:
    MedicationViewController();

    void addAct() override;
    void deleteAct(ui::Control* sender);

    double heightForRowAtIndexPath(ui::TableView*, ui::IndexPath) override { return 240; }
    bool canEditRowAtIndexPath(ui::TableView*, ui::IndexPath) override { return false; }  // the card's own button
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;
};
