#pragma once

#include "EncyclopediaListController.h"

#include <QVariantList>
#include <QVariantMap>

// The body parts the server knows ("Z010001"), each opening its diseases.
class BodyPartListController : public EncyclopediaListController {
public:
    void viewDidLoad() override;

    QVariantMap dic;
    QVariantList list_data_array;

protected:
    int rowCount() const override { return int(list_data_array.size()); }
    QString rowTitle(int row) const override;
    void openRow(int row) override;
};
