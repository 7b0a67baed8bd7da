/*
 * Passes the tag of a tapped answer button to the base class's answer() and supplies the title and
 * wording of the result.
 */
#pragma once

#include "QuestionnaireScreen.h"

// Twenty statements answered "是" (3), "不一定" (1) or "否" (0).
class FattyLiverController : public QuestionnaireScreen {
public:
    void viewDidLoad() override;
    void BtnAct(ui::Control* sender) { answer(sender->tag()); }

protected:
    QString verdict(qint64 total) const override;
    QString resultTitle() const override { return QStringLiteral("脂肪肝自测"); }
    void answerButtonTapped(ui::Control* sender) override { BtnAct(sender); }
};
