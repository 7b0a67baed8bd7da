/*
 * Asks for two measurements and a sex, and shows what waistHip() makes of them. viewDidLoad
 * creates the fields and buttons the handlers rely on, the two sex handlers keep their buttons in
 * opposite states, and button_action reads everything at the moment of the tap. A non-empty alert
 * ends that tap with a message; otherwise the text opens on a new page.
 */
#include "WaistHipRatioController.h"

#include "SelfTestRules.h"

#include "ui/Bind.h"
#include "ui/ClassRegistry.h"
#include "ui/NavigationController.h"

using namespace selftest;

void WaistHipRatioController::viewDidLoad()
{
    auto* form = makeScrollView(540);
    heading(form, ui::Rect(36, 5, 254, 36), QStringLiteral("请输入下列信息"));
    UpField = numberField(form, ui::Rect(8, 65, 304, 45), QStringLiteral("腰围:（cm）"), 1, this);
    DownField = numberField(form, ui::Rect(8, 123, 304, 45), QStringLiteral("臀围:（cm）"), 2, this);
    plainLabel(form, ui::Rect(21, 201, 112, 42), QStringLiteral("性别："), ui::boldSystemFont(18));
    plainLabel(form, ui::Rect(133, 211, 25, 21), QStringLiteral("男"), ui::systemFont(17));
    plainLabel(form, ui::Rect(190, 211, 25, 21), QStringLiteral("女"), ui::systemFont(17));
    MenBtn = choiceButton(form, ui::Rect(155, 212, 20, 20));
    // One sex is chosen from the start, so the result can be asked for without touching either
    // button.
    MenBtn->setSelected(true);
    MenBtn->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &WaistHipRatioController::button1_action));
    WomBtn = choiceButton(form, ui::Rect(212, 212, 20, 20));
    WomBtn->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &WaistHipRatioController::button2_action));
    blueButton(form, ui::Rect((320 - 280) / 2, 270, 280, 44), QStringLiteral("查看结果"))
        ->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &WaistHipRatioController::button_action));
    TalvoViewStyle::viewDidLoad();
}

void WaistHipRatioController::viewWillAppear(bool animated)
{
    FormScreen::viewWillAppear(animated);
    // Without a navigation controller there is no bar to bring back, so the step is skipped.
    if (auto* nav = navigationController())
        nav->setNavigationBarHidden(false, false);
}

// Each sex button selects its own sex; tapping the chosen one keeps it.
void WaistHipRatioController::button1_action()
{
    MenBtn->setSelected(true);
    WomBtn->setSelected(false);
}

void WaistHipRatioController::button2_action()
{
    MenBtn->setSelected(false);
    WomBtn->setSelected(true);
}

void WaistHipRatioController::button_action()
{
    // The sex travels as one bool: exactly one of the two buttons is selected, so false here means
    // WomBtn is.
    const Outcome result = waistHip(UpField->text(), DownField->text(), MenBtn->isSelected());
    if (!result.alert.isEmpty())
        return inputAlert(result.alert);
    showResult(this, QStringLiteral("腰臀比自测"), result.text);
}

UI_REGISTER_CLASS(WaistHipRatioController)
