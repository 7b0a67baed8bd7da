#pragma once

#include "FixedListController.h"

// Thirty common diseases, each opening its record.
class CommonDiseaseListController : public FixedListController {
public:
    void viewDidLoad() override;

protected:
    void openRow(int row) override;
};
