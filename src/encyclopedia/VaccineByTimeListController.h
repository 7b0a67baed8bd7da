#pragma once

#include "CatalogueListController.h"

// The vaccines for a birth date ("Z001008"): those due soon (scope "3") or the whole schedule
// ("72"), each with its date.
class VaccineByTimeListController : public CatalogueListController {
public:
    QString time;   // the birth date, "yyyy-MM-dd HH:mm:ss +0000" of the calendar date picked
    QString scope;

    ui::TableViewCell* cellForRowAtIndexPath(ui::TableView* tableView, ui::IndexPath indexPath) override;

protected:
    QVariantMap catalogueQuery() const override;
    double rowHeight() const override { return 50; }
    void openRow(int row) override;
};
