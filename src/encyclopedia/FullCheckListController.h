#pragma once

#include "SearchMenuController.h"

#include <QVariantList>

// The lab-test interpretation ("化验单解读"): a search bar over the classes of lab sheets ("Z006001").
class FullCheckListController : public SearchMenuController {
public:
    void viewDidLoad() override;

    QVariantList ListArray;

protected:
    QString placeholder() const override { return QStringLiteral("请输入化验单名称"); }
    void searchFor(const QString& keyword) override;
    int rowCount() const override { return int(ListArray.size()); }
    QString rowTitle(int row) const override;
    double rowHeight() const override { return 50; }
    void openRow(int row) override;
};
