#pragma once

#include "ReportDetailViewController.h"

// A lab sheet: its header fields and the test items with their high and low markers.
class ExamineDetailViewController : public ReportDetailViewController {
public:
    ExamineDetailViewController();

    void viewDidLoad() override;
};
