#pragma once

#include "PagedListController.h"

#include <QVariant>

// The lab items whose name holds the search word ("Z006004"), paged; none found reads "暂无数据".
class FullckeckSearchListController : public PagedListController {
public:
    FullckeckSearchListController();

    QString Keyword;

protected:
    QVariantMap pageQuery() const override;
    void openItem(const QVariantMap& row) override;
};
