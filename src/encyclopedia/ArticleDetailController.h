#pragma once

#include "Tools/Pager.h"
#include "Tools/TalvoViewStyle.h"

#include "ui/Spinner.h"
#include "ui/TableView.h"

#include <QPointer>
#include <QVariantList>
#include <memory>
#include <optional>

// One news tab: the articles of a news class, page after page with the pull-up footer; a
// spinner turns until the first page is in.
class ArticleDetailController : public TalvoViewStyle, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    void viewDidLoad() override;
    void initData();
    void askPage(int page);

    void scrollViewDidScroll(ui::ScrollView* scrollView) override { pager.scrolled(scrollView); }
    void scrollViewDidEndDragging(ui::ScrollView* scrollView, bool) override { pager.endDragging(scrollView); }
    int numberOfRowsInSection(ui::TableView*, int section) override;
    double heightForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;

    // The request of one page, as the tab sends it.
    QVariantMap pageRequest(int pageNo) const;

    QPointer<ui::TableView> TableView;
    QVariantList TArray;
    lists::Pager pager;
    QPointer<ui::Spinner> ActivityIndicator;
    std::optional<QString> Id;                 // the news class; none for the first tab
    std::weak_ptr<ui::ViewController> SelfView;  // the news screen, whose stack takes the article
};
