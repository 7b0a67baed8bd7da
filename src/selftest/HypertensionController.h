/*
 * Declares a yes/no questionnaire in which the tag of the tapped button is passed on as the points
 * of the answer.
 */
#pragma once

#include "QuestionnaireScreen.h"

// Thirteen questions answered "是" (1) or "否" (0).
class HypertensionController : public QuestionnaireScreen {
public:
    void viewDidLoad() override;
    void button_action(ui::Control* sender) { answer(sender->tag()); }

protected:
    QString verdict(qint64 total) const override;
    QString resultTitle() const override { return QStringLiteral("高血压自测"); }
    void answerButtonTapped(ui::Control* sender) override { button_action(sender); }
};
