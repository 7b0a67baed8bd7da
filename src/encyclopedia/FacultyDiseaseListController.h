#pragma once

#include "PagedListController.h"

// The diseases of one sub-department ("Z001003"), paged.
class FacultyDiseaseListController : public PagedListController {
public:
    FacultyDiseaseListController();

    qint64 classId = 0;

protected:
    QVariantMap pageQuery() const override;
    void openItem(const QVariantMap& row) override;
};
