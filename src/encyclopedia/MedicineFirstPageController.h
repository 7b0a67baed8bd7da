#pragma once

#include "SearchMenuController.h"

// The medicine library ("药物库"): a search bar over four ways in.
class MedicineFirstPageController : public NamedMenuController {
public:
    MedicineFirstPageController();
    void viewDidLoad() override;

protected:
    QString placeholder() const override { return QStringLiteral("请输入药物名称"); }
    void searchFor(const QString& keyword) override;
};
