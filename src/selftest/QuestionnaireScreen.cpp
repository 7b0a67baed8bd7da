/*
 * Walks through a list of questions, adds up the points and opens the verdict supplied by the
 * derived screen. That screen fills TitleArray first and then calls build, which creates the views
 * and shows the first question. Button taps arrive at its answerButtonTapped, and answer does the
 * counting.
 */
#include "QuestionnaireScreen.h"

#include "SelfTestViews.h"

#include "ui/Bind.h"
#include "ui/NavigationController.h"

void QuestionnaireScreen::build(const ui::Rect& box, const ui::Rect& label,
                                const std::vector<std::pair<QString, ui::Rect>>& answers, const std::vector<int>& points)
{
    auto* frame = view()->add<ui::View>(box);
    frame->setBackgroundColor(Qt::white);
    frame->setCornerRadius(3);
    frame->setBorder(3, QColor::fromRgbF(0.8, 0.8, 0.8));
    TitleLabel = view()->add<ui::Label>(label);
    TitleLabel->setFont(ui::systemFont(16));
    TitleLabel->setTextColor(selftest::themeBlue());
    TitleLabel->setTextAlignment(Qt::AlignHCenter);
    TitleLabel->setNumberOfLines(4);
    TitleLabel->setBackgroundColor(Qt::transparent);
    for (size_t i = 0; i < answers.size(); ++i) {
        auto* b = selftest::blueButton(view(), answers[i].second, answers[i].first, ui::ControlState::Normal);
        // points runs parallel to answers and must hold at least as many entries.
        b->setTag(points[i]);
        b->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &QuestionnaireScreen::answerButtonTapped));
    }
    showQuestion();
    // The base viewDidLoad runs here, so a derived viewDidLoad that ends in build does not call it
    // itself.
    TalvoViewStyle::viewDidLoad();
}

void QuestionnaireScreen::viewWillAppear(bool animated)
{
    TalvoViewStyle::viewWillAppear(animated);
    if (auto* nav = navigationController())
        nav->setNavigationBarHidden(false, false);
}

void QuestionnaireScreen::showQuestion()
{
    setTitle(QStringLiteral("问题 %1/%2").arg(count + 1).arg(TitleArray.size()));
    TitleLabel->setText(TitleArray.value(count));
}

void QuestionnaireScreen::answer(int points)
{
    const qint64 n = TitleArray.size();
    if (count < n) {
        count += 1;
        score = points;
        TotaleScore += score;
        // With 13 questions, the twelfth answer makes count 12 and shows the last question; the
        // thirteenth makes it 13 and falls through to the result.
        if (count <= n - 1)
            return showQuestion();
    }
    selftest::showResult(this, resultTitle(), verdict(TotaleScore));
}
