#pragma once

#include "FixedListController.h"

// The fixed list of emergency medicines ("抢救药物"), each opening its record.
class FirstaidMedicineListController : public FixedListController {
public:
    void viewDidLoad() override;

protected:
    void openRow(int row) override;
};
