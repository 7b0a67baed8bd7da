#pragma once

#include "PagedListController.h"

// Diseases whose name holds the search word ("Z001004"); an empty first page shows "暂无数据".
class DiseaseSearchListController : public PagedListController {
public:
    DiseaseSearchListController();

    QString keyword;

protected:
    QVariantMap pageQuery() const override;
    void openItem(const QVariantMap& row) override;
};
