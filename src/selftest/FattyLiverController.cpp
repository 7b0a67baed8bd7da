/*
 * Sets up the fatty liver questionnaire: the base class gets the questions, the button layout and
 * the weights in button order, and the total comes back to verdict for its wording.
 */
#include "FattyLiverController.h"

#include "SelfTestRules.h"

#include "ui/ClassRegistry.h"

void FattyLiverController::viewDidLoad()
{
    TitleArray = selftest::fattyLiverQuestions();
    build(ui::Rect(12, 10, 295, 200), ui::Rect(37, 26, 246, 80),
          {{QStringLiteral("是"), ui::Rect(20, 227, 86, 44)},
           {QStringLiteral("不一定"), ui::Rect(117, 227, 86, 44)},
           {QStringLiteral("否"), ui::Rect(214, 227, 86, 44)}},
          {3, 1, 0});
}

QString FattyLiverController::verdict(qint64 total) const { return selftest::fattyLiverVerdict(total); }

UI_REGISTER_CLASS(FattyLiverController)
