#pragma once

#include "CatalogueListController.h"

// The body parts the server knows ("Z010001"), each opening its diseases.
class BodyPartListController : public CatalogueListController {
protected:
    QVariantMap catalogueQuery() const override { return {{QStringLiteral("TX"), QStringLiteral("Z010001")}}; }
    int pageSize() const override { return 500; }
    void openRow(int row) override;
};
