#pragma once

#include "RecordListController.h"

// The patient's discomfort records: read fresh each time the list appears, deleted by a swipe.
class DiscomfortRecordViewController : public RecordListController {
public:
    DiscomfortRecordViewController();

    void addAct() override;

    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath) override;
};
