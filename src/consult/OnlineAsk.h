/*
 * Declares the question list as data source and delegate of its own table. Scroll events go
 * straight to the pager, which gets further rows through askPage. Set the id before the view
 * loads, because loading sends the first request with it.
 */
#pragma once

#include "chat/ChatKit.h"
#include "Delegate.h"

#include "Tools/Pager.h"
#include "Tools/TalvoViewStyle.h"

#include <QPointer>

// The doctor's answered questions and the ask button (a tab of the doctor page).
class OnlineAsk : public TalvoViewStyle, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    void viewDidLoad() override;

    qint64 Id() const { return Id_; }
    void setId(qint64 id) { Id_ = id; }
    void AskOline();

    int numberOfRowsInSection(ui::TableView*, int) override { return int(rows.size()); }
    double heightForRowAtIndexPath(ui::TableView*, ui::IndexPath) override { return 80; }
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath) override;
    void scrollViewDidScroll(ui::ScrollView* s) override { pager.scrolled(s); }
    void scrollViewDidEndDragging(ui::ScrollView* s, bool) override { pager.endDragging(s); }

    // Weak, since the page owns this object through a shared_ptr; lock it for each use.
    std::weak_ptr<Delegate> delegate;
    QVariantList rows;
    // The reply to page 1, left untouched by later pages.
    QVariantMap dic;
    QPointer<ui::TableView> TableList;
    QPointer<ui::Button> askButton;
    lists::Pager pager;

private:
    void askPage(int page);
    qint64 Id_ = 0;
};
