// The date picker behind the report form's date panel.
#include "ui/DatePicker.h"

#include <gtest/gtest.h>

namespace {

TEST(DatePicker, WheelsTurnWithinTheirOwnColumnAndTheRange)
{
    ui::DatePicker picker;
    picker.setDatePickerMode(ui::DatePickerMode::Date);
    picker.setMinimumDate(QDateTime(QDate(1970, 1, 1), QTime(0, 0)));
    picker.setMaximumDate(QDateTime(QDate(2025, 3, 15), QTime(10, 0)));
    int changes = 0;
    picker.addTarget(ui::ControlEvent::ValueChanged, [&](ui::Control*) { ++changes; });

    picker.setDate(QDateTime(QDate(2024, 1, 31), QTime(9, 0)));
    EXPECT_EQ(changes, 0);
    struct Turn {
        int wheel, steps;
        QDate expected;
    };
    const Turn turns[] = {
        {1, 1, QDate(2024, 2, 29)},    // the day shrinks to the month's last
        {1, -2, QDate(2024, 12, 29)},  // months go round without touching the year
        {2, 3, QDate(2024, 12, 1)},    // so do days
        {0, 5, QDate(2025, 3, 15)},    // never past the maximum
        {0, -100, QDate(1970, 1, 1)},  // nor before the minimum
    };
    for (const Turn& t : turns) {
        picker.turnWheel(t.wheel, t.steps);
        EXPECT_EQ(picker.date().date(), t.expected) << t.wheel << " " << t.steps;
    }
    EXPECT_EQ(changes, 5);
    picker.turnWheel(0, -1);  // already at the minimum: nothing changes, nothing is sent
    EXPECT_EQ(changes, 5);

    picker.setDate(QDateTime(QDate(2030, 1, 1), QTime(0, 0)));
    EXPECT_EQ(picker.date(), picker.maximumDate());
}

}  // namespace
