/*
 * Declares a paged table screen that is its own data source and delegate. Both scroll callbacks go
 * straight to the pager, which decides when another page is needed.
 */
#pragma once

#include "chat/ChatKit.h"

#include "Tools/Pager.h"
#include "Tools/TalvoViewStyle.h"

#include "ui/TableView.h"

#include <QPointer>
#include <QVariantList>

// The doctors of one department who answer questions online, page by page.
class ExpertOnlineDoctorList : public TalvoViewStyle, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    ExpertOnlineDoctorList();
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    qint64 faculty_id() const { return faculty_id_; }
    // Call before the view loads: the first request goes out from viewDidLoad with the value held
    // then.
    void setFaculty_id(qint64 id) { faculty_id_ = id; }

    int numberOfRowsInSection(ui::TableView*, int) override;
    // The same 80 is set as the pager's row height and used to build the cells; change all three
    // together.
    double heightForRowAtIndexPath(ui::TableView*, ui::IndexPath) override { return 80; }
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath) override;
    void scrollViewDidScroll(ui::ScrollView* s) override { pager.scrolled(s); }
    void scrollViewDidEndDragging(ui::ScrollView* s, bool) override { pager.endDragging(s); }

    QVariantList rows;
    QVariantMap dic;
    QPointer<ui::TableView> TableList;
    lists::Pager pager;

private:
    void askPage(int page);
    qint64 faculty_id_ = 0;
};
