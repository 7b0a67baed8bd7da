#pragma once

#include "Tools/OruRefreshTableHeaderView.h"
#include "Tools/TalvoViewStyle.h"

#include "ui/Spinner.h"
#include "ui/TableView.h"

#include <QPointer>
#include <QVariantList>
#include <memory>
#include <optional>

// One news tab: the articles of a news class, page after page with the pull-up footer; a
// spinner turns until the first page is in.
class ArticleDetailController : public TalvoViewStyle,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate,
                                public OruRefreshTableHeaderDelegate {
public:
    void viewDidLoad() override;
    void initData();
    void reloadDataSource();

    void oruRefreshTableHeaderDidTriggerRefresh(OruRefreshTableHeaderView*) override;
    bool oruRefreshTableHeaderDataSourceIsLoading(OruRefreshTableHeaderView*) override;
    std::optional<QDateTime> oruRefreshTableHeaderDataSourceLastUpdated(OruRefreshTableHeaderView*) override;

    void scrollViewDidScroll(ui::ScrollView* scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView* scrollView, bool willDecelerate) override;
    int numberOfRowsInSection(ui::TableView*, int section) override;
    double heightForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;
    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView*, ui::IndexPath indexPath) override;

    // The request of one page, as the tab sends it.
    QVariantMap pageRequest(int pageNo) const;

    QPointer<ui::TableView> TableView;
    QVariantList TArray;
    qint32 NowCount = 1;
    qint32 PageCount = 0;
    bool Reloading = false;
    QPointer<OruRefreshTableHeaderView> RefreshView;
    QPointer<ui::Spinner> ActivityIndicator;
    std::optional<QString> Id;                 // the news class; none for the first tab
    std::weak_ptr<ui::ViewController> SelfView;  // the news screen, whose stack takes the article

private:
    void pageArrived(const QVariantMap& reply);
};
