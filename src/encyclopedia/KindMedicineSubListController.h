#pragma once

#include "CatalogueListController.h"

// One level of the kind tree ("Z008002"): its "flag" says whether the rows are further kinds
// (1) or medicines (anything else).
class KindMedicineSubListController : public CatalogueListController {
public:
    qint64 classId = 0;
    qint64 relationId = 0;
    qint64 Flag = 0;

protected:
    QVariantMap catalogueQuery() const override;
    void openRow(int row) override;
    void replyArrived(const QVariantMap& reply) override;
};
