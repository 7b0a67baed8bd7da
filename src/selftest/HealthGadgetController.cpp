/*
 * Lays out a grid of self-test buttons and opens the chosen test. One table drives it all: an
 * entry's position gives the grid cell and the button's tag, and the tag leads back to the entry
 * when the button is tapped. The screen is then created from its class name, so this code needs
 * none of the test headers.
 */
#include "HealthGadgetController.h"

#include "ui/Bind.h"
#include "ui/ClassRegistry.h"
#include "ui/NavigationController.h"

void HealthGadgetController::viewDidLoad()
{
    setTitle(QStringLiteral("健康小工具"));
    // The third text must equal the name under which the screen is registered with
    // UI_REGISTER_CLASS.
    ListArray = {
        {QStringLiteral("HealthGadgetFirstpage1.png"), QStringLiteral("BMI自测"), QStringLiteral("BMIvaluesController")},
        {QStringLiteral("HealthGadgetFirstpage2.png"), QStringLiteral("吸烟危害自测"), QStringLiteral("SmokingTestController")},
        {QStringLiteral("HealthGadgetFirstpage3.png"), QStringLiteral("乙肝自测"), QStringLiteral("HepatitisBController")},
        {QStringLiteral("HealthGadgetFirstpage4.png"), QStringLiteral("预产期自测"), QStringLiteral("ExpectedDateController")},
        {QStringLiteral("HealthGadgetFirstpage5.png"), QStringLiteral("前列腺自测"), QStringLiteral("IpassController")},
        {QStringLiteral("HealthGadgetFirstpage6.png"), QStringLiteral("高血压自测"), QStringLiteral("HypertensionController")},
        {QStringLiteral("HealthGadgetFirstpage7.png"), QStringLiteral("脂肪肝自测"), QStringLiteral("FattyLiverController")},
        {QStringLiteral("HealthGadgetFirstpage8.png"), QStringLiteral("腰臀比自测"), QStringLiteral("WaistHipRatioController")},
    };
    for (int i = 0; i < int(ListArray.size()); ++i) {
        // Four buttons fill a row. Index 5 gives column 1 and row 1, so its button is at x 92, y
        // 106 and its caption at x 81, y 168.
        const int c = i % 4;
        const int r = i / 4;
        auto* b = view()->add<ui::Button>(ui::Rect(16 + 76 * c, 11 + 95 * r, 60, 60));
        b->setImage(ui::Image::named(ListArray[i][0]));
        b->setTag(i);
        b->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &HealthGadgetController::BtnAction));
        auto* caption = view()->add<ui::Label>(ui::Rect(5 + 76 * c, 73 + 95 * r, 84, 21));
        caption->setText(ListArray[i][1]);
        caption->setFont(ui::systemFont(14));
        caption->setTextAlignment(Qt::AlignHCenter);
        caption->setBackgroundColor(Qt::transparent);
    }
    TalvoViewStyle::viewDidLoad();
}

void HealthGadgetController::viewWillAppear(bool animated)
{
    TalvoViewStyle::viewWillAppear(animated);
    if (auto* nav = navigationController())
        nav->setNavigationBarHidden(false, false);
}

void HealthGadgetController::BtnAction(ui::Control* sender)
{
    const int index = sender->tag();
    if (index < 0 || index >= int(ListArray.size()))
        return;
    const QStringList& entry = ListArray[index];
    auto make = ui::classFromString(entry[2]);
    // A name that yields no factory makes the tap do nothing.
    if (!make)
        return;
    auto screen = make();
    // The caption under the button also becomes the title of the opened screen.
    screen->setTitle(entry[1]);
    if (auto* nav = navigationController())
        nav->pushViewController(screen, true);
}

UI_REGISTER_CLASS(HealthGadgetController)
