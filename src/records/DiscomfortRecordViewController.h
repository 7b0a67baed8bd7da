#pragma once

#include "RecordHelpers.h"

#include "Tools/TalvoViewStyle.h"

#include "ui/Label.h"
#include "ui/TableView.h"

#include <QPointer>
#include <QVariantList>

// The patient's discomfort records: read fresh each time the list appears, deleted by a swipe.
class DiscomfortRecordViewController : public TalvoViewStyle,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate {
public:
    DiscomfortRecordViewController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void postData();
    void deletePost(qint64 recordId, ui::IndexPath forRowAtIndexPath);
    void addAct();

    int numberOfRowsInSection(ui::TableView*, int) override { return int(listArray.size()); }
    double heightForRowAtIndexPath(ui::TableView*, ui::IndexPath) override { return 46; }
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath) override;
    bool canEditRowAtIndexPath(ui::TableView*, ui::IndexPath) override { return true; }
    QString titleForDeleteConfirmationButtonForRowAtIndexPath(ui::TableView*, ui::IndexPath) override;
    void commitEditingStyle(ui::TableView*, ui::EditingStyle style, ui::IndexPath indexPath) override;

    QVariantList listArray;
    QPointer<ui::TableView> TableList;
    QPointer<ui::Label> noDataLabel;
    records::DeleteGuard deleting;

private:
    void showList();
};
