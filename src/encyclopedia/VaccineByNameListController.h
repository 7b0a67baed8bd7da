#pragma once

#include "CatalogueListController.h"

// The vaccines whose name holds the search word ("Z001007"); none found reads "暂无数据".
class VaccineByNameListController : public CatalogueListController {
public:
    void viewDidLoad() override;

    QString keyword;

protected:
    QVariantMap catalogueQuery() const override;
    double rowHeight() const override { return 50; }
    void openRow(int row) override;
    void firstPageShown() override;
};
