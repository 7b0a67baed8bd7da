#pragma once

#include "Tools/TalvoViewStyle.h"

#include "ui/Button.h"
#include "ui/DatePicker.h"

// The baby's birth date, then the vaccines due soon or the whole schedule.
class VaccineByTimeController : public TalvoViewStyle {
public:
    void viewDidLoad() override;

    // The button's tag is the scope: 3 due soon, 72 all.
    void press_action(ui::Button* sender);
    // "yyyy-MM-dd HH:mm:ss +0000" whose date is the calendar date the person sees on the picker.
    static QString birthDateText(const QDateTime& picked);

    ui::DatePicker* datePicker = nullptr;
};
