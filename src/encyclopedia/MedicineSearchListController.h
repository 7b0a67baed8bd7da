#pragma once

#include "PagedListController.h"

// Medicines whose name holds the search word ("Z008004"); an empty first page shows "暂无数据".
class MedicineSearchListController : public PagedListController {
public:
    MedicineSearchListController();

    QString keyword;

protected:
    QVariantMap pageQuery() const override;
    void openItem(const QVariantMap& row) override;
};
