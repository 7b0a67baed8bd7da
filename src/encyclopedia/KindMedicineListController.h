#pragma once

#include "CatalogueListController.h"

// The top of the tree of medicine kinds ("Z008001").
class KindMedicineListController : public CatalogueListController {
protected:
    QVariantMap catalogueQuery() const override;
    void openRow(int row) override;
};
