#pragma once

#include "chat/ChatKit.h"
#include "Delegate.h"

#include "Tools/Pager.h"
#include "Tools/TalvoViewStyle.h"

#include <QPointer>

// One tab of the question records: the questions of one state, page by page.
class QuestionOnlineHistoryList : public TalvoViewStyle, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    void viewDidLoad() override;

    QString type;
    qint64 state = 1;
    std::weak_ptr<Delegate> delegate;

    void comment(ui::Control* sender);
    // What a row of the status shows in its status column (empty for "1", which has a button).
    static QString statusText(const QString& status);

    int numberOfRowsInSection(ui::TableView*, int) override { return int(detailArray.size()); }
    double heightForRowAtIndexPath(ui::TableView*, ui::IndexPath) override { return double(height); }
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath) override;
    void scrollViewDidScroll(ui::ScrollView* s) override { pager.scrolled(s); }
    void scrollViewDidEndDragging(ui::ScrollView* s, bool) override { pager.endDragging(s); }

    QPointer<ui::TableView> TableList;
    QVariantList detailArray;
    QVariantMap dic;
    qint64 height = 50;
    lists::Pager pager;

private:
    void askPage(int page);
    void storeFlags(const QVariantMap& reply);
};
