#pragma once

#include "Tools/TalvoViewStyle.h"

#include "ui/DatePicker.h"

// The due date: the last period's end plus 280 days.
class ExpectedDateController : public TalvoViewStyle {
public:
    void viewDidLoad() override;
    void DetailACt();

    ui::DatePicker* DatePicker = nullptr;
};
