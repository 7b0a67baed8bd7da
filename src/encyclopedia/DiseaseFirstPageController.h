#pragma once

#include "SearchMenuController.h"

// The disease library: a search bar over the three ways in (common diseases, body part,
// department).
class DiseaseFirstPageController : public NamedMenuController {
public:
    DiseaseFirstPageController();
    void viewDidLoad() override;

protected:
    QString placeholder() const override { return QStringLiteral("请输入疾病名称"); }
    void searchFor(const QString& keyword) override;
};
