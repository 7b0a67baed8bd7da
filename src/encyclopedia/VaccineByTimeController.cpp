/*
 * Asks for a birth date and opens the vaccine list for it. Both buttons share one handler,
 * press_action, which reads the scope from the tapped button's tag and the date from the picker,
 * then hands both to the next screen as text.
 */
#include "VaccineByTimeController.h"

#include "EncyclopediaKit.h"
#include "VaccineByTimeListController.h"

#include "ui/Bind.h"
#include "ui/ClassRegistry.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

void VaccineByTimeController::viewDidLoad()
{
    TalvoViewStyle::viewDidLoad();
    const double width = encyclopedia::screenWidth();
    auto* prompt = view()->add<ui::Label>(ui::Rect(0, 20, width, 30));
    prompt->setText(QStringLiteral("请选择宝宝的出生日期"));
    prompt->setTextAlignment(Qt::AlignHCenter);
    prompt->setFont(ui::boldSystemFont(18));
    prompt->setTextColor(encyclopedia::themeBlue());
    datePicker = view()->add<ui::DatePicker>(ui::Rect(0, 60, width, 216));
    datePicker->setDatePickerMode(ui::DatePickerMode::Date);
    datePicker->setDate(QDateTime::currentDateTime());
    const struct {
        const char* title;
        int scope;
        // On a 320-point screen each button is 320 / 2 - 30 = 130 wide; they start at 20 and 170,
        // leaving 20 points at either side and between them.
        double x;
    } buttons[] = {{"近期接种", 3, 20}, {"全部接种", 72, width / 2 + 10}};
    for (const auto& b : buttons) {
        auto* button = view()->add<ui::Button>(ui::Rect(b.x, 296, width / 2 - 30, 44));
        button->setTitle(QString::fromUtf8(b.title));
        button->setTitleFont(ui::boldSystemFont(20));
        button->setTitleColor(Qt::white);
        button->setBackgroundColor(encyclopedia::themeBlue());
        button->setCornerRadius(5);
        // The tag carries the scope to press_action, so changing it changes what is asked of the
        // server.
        button->setTag(b.scope);
        button->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, [](VaccineByTimeController& self, ui::Control* c) {
            self.press_action(static_cast<ui::Button*>(c));
        }));
    }
}

QString VaccineByTimeController::birthDateText(const QDateTime& picked)
{
    // The local calendar date and time written as they read, so the server gets the day the
    // person chose whatever the time zone and the time of day.
    const QDateTime local = picked.toLocalTime();
    // The local fields are relabelled as UTC, not converted. Half past midnight on 1 May at UTC+8
    // gives "05-01 00:30:00" after the year; a conversion would give 30 April.
    return QDateTime(local.date(), local.time(), Qt::UTC).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
           QStringLiteral(" +0000");
}

void VaccineByTimeController::press_action(ui::Button* sender)
{
    auto* nav = navigationController();
    if (!sender || !nav)
        return;
    auto next = std::make_shared<VaccineByTimeListController>();
    // Time and scope are filled in before the push, because the list builds its query from them.
    next->time = birthDateText(datePicker->date());
    next->scope = QString::number(sender->tag());
    next->setTitle(QStringLiteral("疫苗接种"));
    nav->pushViewController(next, true);
}

UI_REGISTER_CLASS(VaccineByTimeController)
