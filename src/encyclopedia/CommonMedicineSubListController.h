#pragma once

#include "CatalogueListController.h"

// The medicines of one common class ("Z008006").
class CommonMedicineSubListController : public CatalogueListController {
public:
    qint64 classid = 0;

protected:
    QVariantMap catalogueQuery() const override;
    void openRow(int row) override;
};
