#pragma once

#include "SearchMenuController.h"

#include <QVariantList>

// The first-aid library ("急救库"): a search bar over the classes of first-aid articles ("Z005001").
class FirstaidListController : public SearchMenuController {
public:
    FirstaidListController();
    void viewDidLoad() override;

    QVariantList ListArray;

protected:
    QString placeholder() const override { return QStringLiteral("请输入急救名称"); }
    QColor searchTint() const override;
    void searchFor(const QString& keyword) override;
    int rowCount() const override { return int(ListArray.size()); }
    QString rowTitle(int row) const override;
    double rowHeight() const override { return 50; }
    void openRow(int row) override;
};
