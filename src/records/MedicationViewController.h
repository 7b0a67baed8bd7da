#pragma once

#include "RecordHelpers.h"

#include "Tools/TalvoViewStyle.h"

#include "ui/Label.h"
#include "ui/TableView.h"

#include <QPointer>
#include <QVariantList>

namespace ui {
class Control;
}

// The medication records: one card per medicine, deleted at one tap.
class MedicationViewController : public TalvoViewStyle, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    MedicationViewController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void postData();
    void addAct();
    void deleteAct(ui::Control* sender);
    void deletePost(qint64 recordId, ui::IndexPath forRowAtIndexPath);

    int numberOfRowsInSection(ui::TableView*, int) override;
    double heightForRowAtIndexPath(ui::TableView*, ui::IndexPath) override { return 240; }
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;

    QVariantList listArray;
    QPointer<ui::TableView> TableList;
    QPointer<ui::Label> noDataLabel;
    records::DeleteGuard deleting;

private:
    void showList();
};
