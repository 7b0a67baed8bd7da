/*
 * Offers a date picker that starts at today and, on the button, passes the chosen date to dueDate
 * and shows the resulting text on the result page.
 */
#include "ExpectedDateController.h"

#include "SelfTestRules.h"
#include "SelfTestViews.h"

#include "ui/Bind.h"
#include "ui/ClassRegistry.h"

using namespace selftest;

void ExpectedDateController::viewDidLoad()
{
    heading(view(), ui::Rect(36, 5, 254, 36), QStringLiteral("请选择你的末次月经结束时间"));
    DatePicker = view()->add<ui::DatePicker>(ui::Rect(0, 49, 320, 216));
    DatePicker->setDatePickerMode(ui::DatePickerMode::Date);
    DatePicker->setDate(QDateTime::currentDateTime());
    blueButton(view(), ui::Rect(8, 280, 304, 44), QStringLiteral("查看结果"))
        ->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &ExpectedDateController::DetailACt));
    TalvoViewStyle::viewDidLoad();
}

// The picker is read at the tap, so changing the date needs another tap.
void ExpectedDateController::DetailACt() { showResult(this, QStringLiteral("预产期自测"), dueDate(DatePicker->date())); }

UI_REGISTER_CLASS(ExpectedDateController)
