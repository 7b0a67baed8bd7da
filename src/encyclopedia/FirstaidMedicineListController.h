#pragma once

#include "EncyclopediaListController.h"

#include <QStringList>

// The fixed list of emergency medicines ("抢救药物"), each opening its record.
class FirstaidMedicineListController : public EncyclopediaListController {
public:
    void viewDidLoad() override;

    QStringList list_data_array;
    QStringList Id_array;

protected:
    int rowCount() const override { return int(list_data_array.size()); }
    QString rowTitle(int row) const override { return list_data_array.value(row); }
    void openRow(int row) override;
};
