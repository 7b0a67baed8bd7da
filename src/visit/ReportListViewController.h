/*
 * Holds the found reports and acts as both data source and delegate of the table showing them.
 * Whoever opens the screen sets the array, the kind and the card number first, as loading the view
 * reads them.
 */
#pragma once

#include "Tools/TalvoViewStyle.h"

#include "ui/TableView.h"

#include <QVariantList>

// The reports the lookup form found, one card each; a tapped card opens its detail.
class ReportListViewController : public TalvoViewStyle, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    void viewDidLoad() override;

    QVariantList reportArray() const { return reportArray_; }
    void setReportArray(const QVariantList& a) { reportArray_ = a; }
    bool isExamineDetail() const { return isExamineDetail_; }
    void setIsExamineDetail(bool on) { isExamineDetail_ = on; }
    QString cardNum() const { return cardNum_; }
    void setCardNum(const QString& n) { cardNum_ = n; }

    int numberOfRowsInSection(ui::TableView*, int section) override;
    double heightForRowAtIndexPath(ui::TableView*, ui::IndexPath) override;
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;

    // Null until viewDidLoad has run.
    ui::TableView* TableView = nullptr;

private:
    // One map per report; the row number is the index into it.
    QVariantList reportArray_;
    bool isExamineDetail_ = false;  // true: lab sheets; false: exam sheets
    QString cardNum_;
};
