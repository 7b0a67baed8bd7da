#pragma once

#include "Tools/QevActionSheet.h"
#include "RecordHelpers.h"

#include "Tools/TalvoViewStyle.h"

#include "ui/Label.h"
#include "ui/TableView.h"

#include <QPointer>
#include <QVariantList>

// The medical history: every entry of the three kinds, deleted by a swipe, added by kind.
class MedicalHistoryListViewController : public TalvoViewStyle,
                                         public ui::TableViewDataSource,
                                         public ui::TableViewDelegate,
                                         public QevActionSheetDelegate {
public:
    MedicalHistoryListViewController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void postData();
    void deletePost(qint64 recordId, ui::IndexPath forRowAtIndexPath);
    void addAct();
    void clickedButtonAtIndex(QevActionSheet*, qint64 buttonIndex) override;

    int numberOfRowsInSection(ui::TableView*, int) override;
    double heightForRowAtIndexPath(ui::TableView*, ui::IndexPath) override { return 46; }
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;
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
