#pragma once

#include "RecordListController.h"

#include "Tools/QevActionSheet.h"

// The medical history: every entry of the three kinds, deleted by a swipe, added by kind.
class MedicalHistoryListViewController : public RecordListController, public QevActionSheetDelegate {
public:
    MedicalHistoryListViewController();

    void addAct() override;
    void clickedButtonAtIndex(QevActionSheet*, qint64 buttonIndex) override;

    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;
};
