/*
 * Lets the user mark five hepatitis B markers as negative or positive and shows the reading of the
 * combination. viewDidLoad lays out one toggle button per marker, tagged 0 to 4. A tap goes to
 * BtnAct, which updates the button and the entry under its tag in BtnDict. PreAct joins the
 * entries into a code and passes the text that selftest::hepatitisBVerdict finds for it to
 * selftest::showResult.
 */
#include "HepatitisBController.h"

#include "SelfTestRules.h"
#include "SelfTestViews.h"

#include "ui/Bind.h"
#include "ui/ClassRegistry.h"

void HepatitisBController::viewDidLoad()
{
    ScrollView = view()->add<ui::ScrollView>(visibleBounds());
    ScrollView->setContentSize(ui::Size(320, 500));
    selftest::heading(ScrollView, ui::Rect(36, 5, 254, 36), QStringLiteral("请对照医院检查结果进行选择"));
    const QString markers[5] = {QStringLiteral("乙肝表面抗原（HBsAg）"), QStringLiteral("乙肝表面抗体（HBsAb）"),
                                QStringLiteral("乙肝E抗原（HBeAg）"), QStringLiteral("乙肝E抗体（HBeAb）"),
                                QStringLiteral("乙肝核心抗体（HBcAb）")};
    for (int i = 0; i < 5; ++i) {
        const double k = 51 + 75 * i;
        selftest::plainLabel(ScrollView, ui::Rect(71, k, 186, 21), markers[i], ui::systemFont(16));
        auto* b = ScrollView->add<ui::Button>(ui::Rect((320 - 187) / 2.0, k + 29, 187, 31));
        b->setCornerRadius(5);
        b->setMasksToBounds(true);
        b->setBackgroundColor(selftest::themeBlue());
        b->setBackgroundImage(ui::Image::named(QStringLiteral("HepatitisB_1.png")), ui::ControlState::Normal);
        b->setBackgroundImage(ui::Image::named(QStringLiteral("HepatitisB_2.png")), ui::ControlState::Selected);
        b->setTag(i);
        b->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &HepatitisBController::BtnAct));
        Buttons[i] = b;
        // Each marker starts as "1", matching its unselected button, so the code has five digits
        // even if nothing is tapped.
        BtnDict.insert(QString::number(i), QStringLiteral("1"));
    }
    selftest::blueButton(ScrollView, ui::Rect(8, 440, 304, 44), QStringLiteral("查看结果"), ui::ControlState::Highlighted)
        ->addTarget(ui::ControlEvent::TouchUpInside, ui::bind(this, &HepatitisBController::PreAct));
    TalvoViewStyle::viewDidLoad();
}

void HepatitisBController::BtnAct(ui::Control* sender)
{
    // Reads the state before the flip below: a button not yet selected becomes "2". Swapping the
    // two lines would store the opposite of what the button shows.
    BtnDict.insert(QString::number(sender->tag()), sender->isSelected() ? QStringLiteral("1") : QStringLiteral("2"));
    sender->setSelected(!sender->isSelected());
}

QString HepatitisBController::code() const
{
    QString out;
    // Looking keys up by number puts the digits in marker order; with the first, fourth and fifth
    // selected the code is "21122".
    for (int i = 0; i < BtnDict.size(); ++i)
        out += BtnDict.value(QString::number(i));
    return out;
}

void HepatitisBController::PreAct()
{
    selftest::showResult(this, QStringLiteral("乙肝自测"), selftest::hepatitisBVerdict(code()));
}

UI_REGISTER_CLASS(HepatitisBController)
