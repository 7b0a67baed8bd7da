#pragma once

#include "RecordHelpers.h"

#include "Tools/TalvoViewStyle.h"

#include "ui/Label.h"
#include "ui/TableView.h"

#include <QPointer>
#include <QVariantList>

// A list of the patient's records of one kind: read fresh each time the screen appears (an
// editor it opened may have changed it), "暂无数据" when there are none, "添  加" at the bottom,
// and a record deleted by its id, one delete at a time. Rows go by a swipe unless a kind
// deletes its own way.
class RecordListController : public TalvoViewStyle, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    struct Kind {
        QString listCode;
        QString deleteCode;
        int pageSize = 50000;  // the whole list in one page
    };

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void postData();
    // Deletes the record unless a delete is under way; the list is shown again once it is gone.
    void deletePost(qint64 recordId);
    virtual void addAct() = 0;

    int numberOfRowsInSection(ui::TableView*, int) override { return int(listArray.size()); }
    double heightForRowAtIndexPath(ui::TableView*, ui::IndexPath) override { return 46; }
    bool canEditRowAtIndexPath(ui::TableView*, ui::IndexPath) override { return true; }
    QString titleForDeleteConfirmationButtonForRowAtIndexPath(ui::TableView*, ui::IndexPath) override;
    void commitEditingStyle(ui::TableView*, ui::EditingStyle style, ui::IndexPath indexPath) override;

    QVariantList listArray;
    QPointer<ui::TableView> TableList;
    QPointer<ui::Label> noDataLabel;
    records::DeleteGuard deleting;
    ui::Button* addBtn = nullptr;

protected:
    explicit RecordListController(Kind kind) : kind_(std::move(kind)) {}

    // The "id" of the record in the row.
    qint64 recordIdAt(int row) const;
    // Where the table stands; it is made with the first rows unless a kind makes it sooner.
    virtual ui::Rect tableFrame() const;
    ui::TableView* makeTable();

private:
    void showList();

    Kind kind_;
};
