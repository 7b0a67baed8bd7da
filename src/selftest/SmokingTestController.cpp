/*
 * Builds a two-field form with a three-way tar choice and turns the answers into a result page.
 * viewDidLoad lays out the controls, the three tar handlers move the selection through selectTar,
 * and BtnAct reads both fields and the selection at the moment of the tap and passes them to
 * smoking(). The Outcome that comes back either carries an alert, which keeps the user on the
 * form, or the text for showResult.
 */
#include "SmokingTestController.h"

#include "SelfTestRules.h"

#include "ui/Bind.h"
#include "ui/ClassRegistry.h"
#include "ui/NavigationController.h"

using namespace selftest;

void SmokingTestController::viewDidLoad()
{
    auto* form = makeScrollView(600);
    heading(form, ui::Rect(36, 5, 254, 36), QStringLiteral("请输入下列信息"));
    // Tags 1 and 2 drive offsetForField: (tag - 1) * 116 scrolls to 0 for the first field and to
    // 116 for the second.
    TimeField = numberField(form, ui::Rect(8, 65, 304, 45), QStringLiteral("抽烟时间:（年）"), 1, this);
    CountField = numberField(form, ui::Rect(8, 123, 304, 45), QStringLiteral("每天吸烟量:（支）"), 2, this);
    plainLabel(form, ui::Rect(21, 201, 112, 42), QStringLiteral("烟焦油含量："), ui::boldSystemFont(18));
    const QString levels[3] = {QStringLiteral("高"), QStringLiteral("中"), QStringLiteral("低")};
    void (SmokingTestController::*actions[3])() = {&SmokingTestController::BtnAct1, &SmokingTestController::BtnAct2,
                                                   &SmokingTestController::BtnAct3};
    for (int i = 0; i < 3; ++i) {
        plainLabel(form, ui::Rect(133 + 57 * i, 211, 25, 21), levels[i], ui::systemFont(17));
        TarBtns[i] = choiceButton(form, ui::Rect(155 + 57 * i, 212, 20, 20));
        TarBtns[i]->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, actions[i]));
    }
    // Runs after the loop because selectTar touches all three buttons; it also gives BtnAct a
    // choice to read when none was tapped.
    selectTar(0);
    blueButton(form, ui::Rect(8, 270, 304, 44), QStringLiteral("查看结果"))
        ->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &SmokingTestController::BtnAct));
    TalvoViewStyle::viewDidLoad();
}

void SmokingTestController::viewWillAppear(bool animated)
{
    FormScreen::viewWillAppear(animated);
    if (auto* nav = navigationController())
        nav->setNavigationBarHidden(false, false);
}

void SmokingTestController::selectTar(int index)
{
    for (int i = 0; i < 3; ++i)
        TarBtns[i]->setSelected(i == index);
}

void SmokingTestController::BtnAct1() { selectTar(0); }
void SmokingTestController::BtnAct2() { selectTar(1); }
void SmokingTestController::BtnAct3() { selectTar(2); }

void SmokingTestController::BtnAct()
{
    // selectTar keeps exactly one button selected, so when neither of the first two is, the third
    // is and the factor is 5.
    const int factor = TarBtns[0]->isSelected() ? 11 : TarBtns[1]->isSelected() ? 7 : 5;
    const Outcome result = smoking(TimeField->text(), CountField->text(), factor);
    if (!result.alert.isEmpty())
        return inputAlert(result.alert);
    showResult(this, QStringLiteral("吸烟自测"), result.text);
}

UI_REGISTER_CLASS(SmokingTestController)
