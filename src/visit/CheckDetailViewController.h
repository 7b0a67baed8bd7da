#pragma once

#include "ReportDetailViewController.h"

// An exam sheet: name, date, findings and conclusion.
class CheckDetailViewController : public ReportDetailViewController {
public:
    CheckDetailViewController();

    void viewDidLoad() override;
};
