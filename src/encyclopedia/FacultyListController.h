#pragma once

#include "FixedListController.h"

// The five department groups of the disease library.
class FacultyListController : public FixedListController {
public:
    void viewDidLoad() override;

protected:
    void openRow(int row) override;
};
