#pragma once

#include "SearchMenuController.h"

// The vaccination reminder ("疫苗接种提醒"): a search bar over two ways in.
class VaccineController : public NamedMenuController {
public:
    void viewDidLoad() override;

protected:
    QString placeholder() const override { return QStringLiteral("请输入疫苗名称"); }
    double rowHeight() const override { return 50; }
    void searchFor(const QString& keyword) override;
    void openRow(int row) override;
};
