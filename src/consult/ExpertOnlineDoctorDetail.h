#pragma once

#include "chat/ChatKit.h"

#include "Tools/ListShape.h"
#include "Tools/Pager.h"
#include "Tools/TalvoViewStyle.h"

#include <QPointer>

// The doctor's profile with the comments of earlier patients (a tab of the doctor page).
class ExpertOnlineDoctorDetail : public TalvoViewStyle, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    void viewDidLoad() override;

    qint64 Id() const { return Id_; }
    void setId(qint64 id) { Id_ = id; }
    void changePosition();

    int numberOfRowsInSection(ui::TableView*, int) override { return int(rows.size()) + 4; }
    double heightForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;
    std::vector<double> heightsForRowsInSection(ui::TableView*, int) override;
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath) override;
    void scrollViewDidScroll(ui::ScrollView* s) override { pager.scrolled(s); }
    void scrollViewDidEndDragging(ui::ScrollView* s, bool) override { pager.endDragging(s); }

    QVariantList rows;  // the comments
    QVariantList pageList;  // the "list" of the last reply (none: comments come under "comments")
    QVariantMap dic;
    QPointer<ui::TableView> TableList;
    lists::Pager pager;
    lists::RowHeights heights;  // of the comments
    double introductionHeight = 15;

private:
    void askPage(int page);
    double contentHeight();
    QString introduction() const;
    qint64 Id_ = 0;
};
