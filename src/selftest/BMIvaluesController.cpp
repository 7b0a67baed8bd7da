/*
 * Asks for age, height and weight and shows a body-mass result. The view is a scrolling form with
 * three number fields; its button reads them, lets the shared rules judge the input, and opens
 * either an alert or the result screen.
 */
#include "BMIvaluesController.h"

#include "SelfTestRules.h"

#include "ui/Bind.h"
#include "ui/ClassRegistry.h"

using namespace selftest;

void BMIvaluesController::viewDidLoad()
{
    auto* form = makeScrollView(600);
    heading(form, ui::Rect(36, 8, 254, 36), QStringLiteral("请输入您的年龄、身高、体重"), false);
    TextField1 = numberField(form, ui::Rect(8, 70, 304, 45), QStringLiteral("年龄:（岁）"), 1, this);
    TextField2 = numberField(form, ui::Rect(8, 133, 304, 45), QStringLiteral("身高:（厘米）"), 2, this);
    TextField3 = numberField(form, ui::Rect(8, 196, 304, 45), QStringLiteral("体重:（公斤）"), 3, this);
    blueButton(form, ui::Rect(8, 298, 304, 44), QStringLiteral("查看结果"))
        ->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &BMIvaluesController::BtnAct));
    TalvoViewStyle::viewDidLoad();
}

void BMIvaluesController::BtnAct()
{
    age = readFloat(TextField1->text());
    hei = readFloat(TextField2->text());
    wei = readFloat(TextField3->text());
    // The rules receive the typed texts, not the parsed numbers, so they can judge the input
    // itself.
    const Outcome result = bmi(TextField1->text(), TextField2->text(), TextField3->text());
    // A non-empty alert means the input was refused: it is shown and the form stays open with its
    // fields.
    if (!result.alert.isEmpty())
        return inputAlert(result.alert);
    showResult(this, QStringLiteral("BMI自测"), result.text);
}

UI_REGISTER_CLASS(BMIvaluesController)
