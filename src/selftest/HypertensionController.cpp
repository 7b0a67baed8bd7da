/*
 * Runs the hypertension questionnaire on top of QuestionnaireScreen, supplying the questions, the
 * button layout and the verdict.
 */
#include "HypertensionController.h"

#include "SelfTestRules.h"

#include "ui/ClassRegistry.h"

void HypertensionController::viewDidLoad()
{
    // Must come before build, which shows the first question at once.
    TitleArray = selftest::hypertensionQuestions();
    build(ui::Rect(12, 10, 295, 241), ui::Rect(37, 26, 246, 120),
          {{QStringLiteral("是"), ui::Rect(20, 272, 133, 44)}, {QStringLiteral("否"), ui::Rect(167, 272, 133, 44)}}, {1, 0});
}

QString HypertensionController::verdict(qint64 total) const { return selftest::hypertensionVerdict(total); }

UI_REGISTER_CLASS(HypertensionController)
