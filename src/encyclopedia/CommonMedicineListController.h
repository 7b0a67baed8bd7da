#pragma once

#include "CatalogueListController.h"

// The classes of common medicines ("Z008005").
class CommonMedicineListController : public CatalogueListController {
protected:
    QVariantMap catalogueQuery() const override;
    void openRow(int row) override;
};
