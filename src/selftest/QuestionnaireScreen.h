#pragma once

#include "Tools/TalvoViewStyle.h"

#include "ui/Control.h"
#include "ui/Label.h"

#include <QStringList>
#include <utility>
#include <vector>

// A questionnaire answered one question at a time with buttons whose tags are their points.
// After the last answer the verdict opens; later answers add nothing and open the same verdict.
class QuestionnaireScreen : public TalvoViewStyle {
public:
    void viewWillAppear(bool animated) override;

    QStringList TitleArray;
    ui::Label* TitleLabel = nullptr;
    qint64 count = 0;
    qint64 score = 0;
    qint64 TotaleScore = 0;

protected:
    // Builds the question box, the label and the answer buttons (title and points each).
    void build(const ui::Rect& box, const ui::Rect& label, const std::vector<std::pair<QString, ui::Rect>>& answers,
               const std::vector<int>& points);
    void answer(int points);
    virtual QString verdict(qint64 total) const = 0;
    virtual QString resultTitle() const = 0;
    virtual void answerButtonTapped(ui::Control* sender) = 0;

private:
    void showQuestion();
};
