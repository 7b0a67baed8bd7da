#pragma once

#include "EncyclopediaListController.h"

#include "Tools/Pager.h"

#include <QVariantList>
#include <QVariantMap>

// A catalogue list that the server hands out in pages (of 50 unless the list says otherwise): the
// first page is asked when the view loads and the table goes on screen with it; when the replies
// announce more pages, a pull-up footer asks the next one each time the patient lets go of the
// list dragged past its end, and its rows are added below those shown, so every entry can be
// reached. Only a list that grows past a bound (a server that never stops announcing pages) stops
// there, and its footer says so.
class CatalogueListController : public EncyclopediaListController {
public:
    void viewDidLoad() override;

    void scrollViewDidScroll(ui::ScrollView* scrollView) override { pager.scrolled(scrollView); }
    void scrollViewDidEndDragging(ui::ScrollView* scrollView, bool) override { pager.endDragging(scrollView); }

    // No further page is asked once this many rows are held.
    static constexpr int kMostRows = 200000;
    // What the footer says then.
    static QString boundText();

    QVariantMap dic;  // the last reply
    QVariantList list_data_array;
    lists::Pager pager;  // its footer once a reply announces more pages

protected:
    // "TX" and the query keys; the page keys are added unless the catalogue takes none.
    virtual QVariantMap catalogueQuery() const = 0;
    virtual bool sendsPageKeys() const { return true; }
    virtual int pageSize() const { return 50; }
    virtual void replyArrived(const QVariantMap&) {}
    // After the first page's rows are on screen.
    virtual void firstPageShown() {}

    int rowCount() const override { return int(list_data_array.size()); }
    QString rowTitle(int row) const override;
    QVariantMap rowAt(int row) const;

private:
    void loadPage(int page);
    void pageArrived(int page, qsizetype rowsBefore, const QVariantMap& reply);
};
