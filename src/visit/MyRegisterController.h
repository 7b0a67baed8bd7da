#pragma once

#include "Tools/Pager.h"
#include "Tools/TalvoViewStyle.h"

#include "ui/TableView.h"

#include <QVariantList>
#include <QVariantMap>

// The patient's registration records, paged with the pull-up footer. No api serves them yet:
// the screen fills itself only from replies handed to requestFinished().
class MyRegisterController : public TalvoViewStyle, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    MyRegisterController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void Post();
    // A records reply; requestTag is 1 for a first page, anything else for a further page.
    void requestFinished(int requestTag, const QVariantMap& returnDict);

    void scrollViewDidScroll(ui::ScrollView* scrollView) override { pager.scrolled(scrollView); }
    void scrollViewDidEndDragging(ui::ScrollView* scrollView, bool) override { pager.endDragging(scrollView); }
    int numberOfRowsInSection(ui::TableView*, int section) override;
    double heightForRowAtIndexPath(ui::TableView*, ui::IndexPath) override;
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;

    ui::TableView* TableList = nullptr;
    QVariantList ListArray;
    lists::Pager pager;
};
