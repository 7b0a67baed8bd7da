#pragma once

#include "EncyclopediaListController.h"

#include "Tools/Pager.h"

#include "ui/Spinner.h"
#include "ui/TableView.h"

#include <QVariantList>
#include <QVariantMap>

// A list screen that shows a server list page by page: the first page when its view loads, the
// next one each time the user lets go of the list dragged past its end, the rows of each page
// added below the rows already shown; the pull-up footer says when everything is in.
//
// Two forms. The counter form (page keys as numbers, the request class's spinner, the footer
// only once the first reply shows more than one page) and the spinner form (page keys as text,
// an indicator of its own until the first reply, the footer shown while more pages exist).
//
// One page is in flight at a time: a pull while a page is on its way asks nothing, so the rows
// always follow the page order. A page whose request fails is asked again by the next pull (the
// spinner form's footer stands from the start, so that holds for its first page too).
//
// A member gives its query and what a row opens; rows show "name" in the encyclopedia list cell
// unless it draws its own cells.
class PagedListController : public EncyclopediaListController {
public:
    enum class Form { Counter, Spinner };
    struct Paging {
        Form form = Form::Counter;
        int pageSize = 20;
        double rowHeight = 46;     // the counter form's footer sits at rows × this
        enum class Empty { Table, Picture, Label };
        Empty empty = Empty::Table;  // what an empty first page shows: an empty table, or "暂无数据"
        double tableHeight = -1;   // default: the screen less the bars
    };

    explicit PagedListController(Paging paging);
    PagedListController() : PagedListController(Paging()) {}

    void viewDidLoad() override;

    void scrollViewDidScroll(ui::ScrollView* scrollView) override { pager.scrolled(scrollView); }
    void scrollViewDidEndDragging(ui::ScrollView* scrollView, bool) override { pager.endDragging(scrollView); }

    // "page_count" of the last reply, whether the server sent a number or numeric text.
    int pagesKnown() const;
    bool isPageInFlight() const { return pager.loading; }
    const Paging& paging() const { return paging_; }

    QVariantList detailArray;  // the rows shown, as the server sent them
    QVariantMap dic;           // the last reply
    lists::Pager pager;
    double height = 46;
    ui::Spinner* ActivityIndicator = nullptr;  // spinner form

protected:
    // "TX" and the query keys; the page keys are added.
    virtual QVariantMap pageQuery() const = 0;
    virtual void openItem(const QVariantMap& row) = 0;
    virtual QString rowText(const QVariantMap& row) const;

    int rowCount() const override { return int(detailArray.size()); }
    QString rowTitle(int row) const override;
    double rowHeight() const override { return height; }
    void openRow(int row) override;
    // After the first page has been placed (table or empty view).
    virtual void firstPageShown() {}

private:
    void sendPage(int page);
    void pageArrived(int page, const QVariantMap& reply);
    void pageFailed();

    Paging paging_;
};
