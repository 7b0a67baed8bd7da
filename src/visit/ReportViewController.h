#pragma once

#include "Tools/TalvoViewStyle.h"

#include "ui/Button.h"
#include "ui/DatePicker.h"
#include "ui/TextField.h"

// The report lookup form: lab or exam sheets by name, clinic number and an optional date range.
class ReportViewController : public TalvoViewStyle {
public:
    ReportViewController();

    void viewDidLoad() override;

    void BackAct();
    void LeftRightAction(ui::Button* sender);
    void showDatePicker(ui::Button* sender);
    void confirmDate();
    void reportAct();

    ui::TextField* NameField = nullptr;
    ui::TextField* CardField = nullptr;
    ui::Button* LeftBtn = nullptr;
    ui::Button* RightBtn = nullptr;
    ui::TextField* dateField = nullptr;
    ui::TextField* endDateField = nullptr;
    ui::View* dateView = nullptr;
    ui::DatePicker* datePicker = nullptr;
    double startDate = 0;  // yyyyMMdd of the accepted start day, 0 for none
    double endDate = 0;    // yyyyMMdd of the accepted end day, today at first

private:
    void showTabLook(ui::Button* tab);
    void alert(const QString& message);
};
