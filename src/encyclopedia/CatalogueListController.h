#pragma once

#include "EncyclopediaListController.h"

#include <QVariantList>
#include <QVariantMap>

// A catalogue list that the server hands out in pages (of 50 unless the list says otherwise): the
// first page is asked when the view loads, then every further page the replies announce, one
// after another, so no entry is cut off. The table goes on screen with the first reply.
class CatalogueListController : public EncyclopediaListController {
public:
    void viewDidLoad() override;

    QVariantMap dic;  // the last reply
    QVariantList list_data_array;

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
};
