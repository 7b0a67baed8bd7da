#pragma once

#include "RecordListController.h"

#include "ui/Button.h"
#include "ui/ImageView.h"

// The check records: lab sheets, imaging and other reports, each opening its detail screen.
class MedicalCheckViewController : public RecordListController {
public:
    MedicalCheckViewController();

    void viewDidLoad() override;
    void addAct() override;

    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;

    ui::Button* LeftBtn = nullptr;
    ui::ImageView* ImageBack = nullptr;

protected:
    ui::Rect tableFrame() const override;
};
