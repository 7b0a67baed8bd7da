/*
 * Asks seven prostate questions one at a time and opens a verdict drawn from the points. A tap on
 * an option runs button_action, which only records the choice; press_action confirms it, adds it
 * to the total and moves on. count is the index of the current question, while score and state
 * hold its unconfirmed answer. The views made in viewDidLoad serve all the questions and are found
 * again by tag when a picture or text changes.
 */
#include "IpassController.h"

#include "SelfTestRules.h"
#include "SelfTestViews.h"

#include "ui/Bind.h"
#include "ui/ClassRegistry.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"

namespace {
constexpr int kQuestions = 7;
constexpr int kOptions = 6;
}  // namespace

void IpassController::viewDidLoad()
{
    TitleArray = selftest::prostateQuestions();
    ChooseArray1 = selftest::prostateOptions();
    ChooseArray2 = selftest::prostateNightOptions();

    auto* box = view()->add<ui::View>(ui::Rect(8, 8, 304, 335));
    box->setBackgroundColor(Qt::white);
    box->setCornerRadius(3);
    box->setBorder(3, QColor::fromRgbF(0.8, 0.8, 0.8));
    TitleLabel = view()->add<ui::Label>(ui::Rect(37, 26, 246, 42));
    TitleLabel->setFont(ui::systemFont(15));
    TitleLabel->setTextColor(selftest::themeBlue());
    TitleLabel->setTextAlignment(Qt::AlignHCenter);
    TitleLabel->setNumberOfLines(2);
    TitleLabel->setBackgroundColor(Qt::transparent);
    TitleLabel->setText(TitleArray.value(0));
    for (int i = 0; i < kOptions; ++i) {
        // Pictures get tags 10 to 15, labels 100 to 105 and row buttons 0 to 5. The ranges must
        // not overlap, because viewWithTag looks pictures and labels up by them, and a row's tag
        // is also its points.
        const double y = 64 + 40 * i;
        auto* picture = view()->add<ui::ImageView>(ui::Rect(37, y + 6, 25, 25));
        picture->setTag(10 + i);
        auto* label = view()->add<ui::Label>(ui::Rect(71, y + 6, 207, 25));
        label->setTag(100 + i);
        label->setFont(ui::systemFont(14));
        label->setNumberOfLines(2);
        label->setText(ChooseArray1.value(i));
        auto* row = view()->add<ui::Button>(ui::Rect(38, y, 245, 37));
        row->setTag(i);
        row->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &IpassController::button_action));
    }
    // No row has index -1, so all six show the unchosen picture.
    markChosen(-1);
    selftest::blueButton(view(), ui::Rect((320 - 280) / 2, 351, 280, 44), QStringLiteral("选  择"))
        ->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &IpassController::press_action));
    setTitle(QStringLiteral("问题 %1/7").arg(count + 1));
    TalvoViewStyle::viewDidLoad();
}

void IpassController::viewWillAppear(bool animated)
{
    TalvoViewStyle::viewWillAppear(animated);
    if (auto* nav = navigationController())
        nav->setNavigationBarHidden(false, false);
}

void IpassController::markChosen(int row)
{
    for (int i = 0; i < kOptions; ++i)
        if (auto* picture = qobject_cast<ui::ImageView*>(view()->viewWithTag(10 + i)))
            picture->setImage(ui::Image::named(i == row ? QStringLiteral("everyday_button2.png")
                                                        : QStringLiteral("everyday_button1.png")));
}

void IpassController::button_action(ui::Control* sender)
{
    score = sender->tag();
    // Option A is worth 0 points, so score alone cannot tell it from no choice at all.
    state = 1;
    markChosen(int(score));
}

void IpassController::press_action()
{
    // Once all seven are answered, a further press shows the same verdict and adds nothing.
    if (count < kQuestions) {
        if (state == 0)
            return selftest::inputAlert(QStringLiteral("请选择选项"));
        count += 1;
        // Becomes 5 or 6 after an answer of 4 or 5 points, and lower answers afterwards leave it
        // alone. prostateVerdict uses it to notice a single strong symptom within a low total.
        if (score >= 4)
            every_score = score + 1;
        totale_score += score;
        if (count <= kQuestions - 1) {
            setTitle(QStringLiteral("问题 %1/7").arg(count + 1));
            TitleLabel->setText(TitleArray.value(count));
            markChosen(-1);
            // After six answers count is 6, and the last question needs options that count times
            // per night instead of frequencies.
            if (count == kQuestions - 1)
                for (int i = 0; i < kOptions; ++i)
                    if (auto* label = qobject_cast<ui::Label*>(view()->viewWithTag(100 + i)))
                        label->setText(ChooseArray2.value(i));
            // Clearing state makes the next question demand a choice of its own before it can be
            // confirmed.
            score = 0;
            state = 0;
            return;
        }
    }
    selftest::showResult(this, QStringLiteral("前列腺自测"), selftest::prostateVerdict(totale_score, every_score));
}

UI_REGISTER_CLASS(IpassController)
