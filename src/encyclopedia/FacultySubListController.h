#pragma once

#include "EncyclopediaListController.h"

#include <QVariantList>
#include <QVariantMap>

// The sub-departments of one department group ("Z001002").
class FacultySubListController : public EncyclopediaListController {
public:
    void viewDidLoad() override;

    qint64 classId = 0;
    QVariantMap dic;
    QVariantList list_data_array;

protected:
    int rowCount() const override { return int(list_data_array.size()); }
    QString rowTitle(int row) const override;
    void openRow(int row) override;
};
