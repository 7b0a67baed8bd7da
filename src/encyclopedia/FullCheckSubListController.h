#pragma once

#include "CatalogueListController.h"

// The sub-classes of one lab-sheet class ("Z006002").
class FullCheckSubListController : public CatalogueListController {
public:
    QString ClassId;

protected:
    QVariantMap catalogueQuery() const override;
    double rowHeight() const override { return 50; }
    void openRow(int row) override;
};
