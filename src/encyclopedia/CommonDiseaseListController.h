#pragma once

#include "EncyclopediaListController.h"

#include <QStringList>

// Thirty common diseases, each opening its record.
class CommonDiseaseListController : public EncyclopediaListController {
public:
    void viewDidLoad() override;

    QStringList list_data_array;
    QStringList Id_array;

protected:
    int rowCount() const override { return int(list_data_array.size()); }
    QString rowTitle(int row) const override { return list_data_array.value(row); }
    void openRow(int row) override;
};
