#pragma once

#include "RecordHelpers.h"

#include "Tools/TalvoViewStyle.h"

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableView.h"

#include <QPointer>
#include <QVariantList>

// The check records: lab sheets, imaging and other reports, each opening its detail screen.
class MedicalCheckViewController : public TalvoViewStyle, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    MedicalCheckViewController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void postData();
    void deletePost(qint64 recordId, ui::IndexPath forRowAtIndexPath);
    void addAct();

    int numberOfRowsInSection(ui::TableView*, int) override { return int(listArray.size()); }
    double heightForRowAtIndexPath(ui::TableView*, ui::IndexPath) override { return 46; }
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;
    bool canEditRowAtIndexPath(ui::TableView*, ui::IndexPath) override { return true; }
    QString titleForDeleteConfirmationButtonForRowAtIndexPath(ui::TableView*, ui::IndexPath) override;
    void commitEditingStyle(ui::TableView*, ui::EditingStyle style, ui::IndexPath indexPath) override;

    QVariantList listArray;
    ui::TableView* TableList = nullptr;
    QPointer<ui::Label> noDataLabel;
    records::DeleteGuard deleting;
    ui::Button* LeftBtn = nullptr;
    ui::ImageView* ImageBack = nullptr;
    ui::Button* addBtn = nullptr;

private:
    void showList();
};
