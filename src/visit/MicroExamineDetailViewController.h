#pragma once

#include "ReportDetailViewController.h"

// A microbiology lab sheet: the bacteria found and their antibiotic sensitivity.
class MicroExamineDetailViewController : public ReportDetailViewController {
public:
    MicroExamineDetailViewController();

    void viewDidLoad() override;
};
