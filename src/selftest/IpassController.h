#pragma once

#include "Tools/TalvoViewStyle.h"

#include "ui/Button.h"
#include "ui/Label.h"

#include <QStringList>

// The prostate symptom score: seven questions, six options each (A to F, 0 to 5 points).
class IpassController : public TalvoViewStyle {
public:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void button_action(ui::Control* sender);
    void press_action();

    QStringList TitleArray;
    QStringList ChooseArray1;
    QStringList ChooseArray2;
    ui::Label* TitleLabel = nullptr;
    qint64 count = 0;
    qint64 score = 0;
    qint64 state = 0;
    qint64 totale_score = 0;
    qint64 every_score = 0;

private:
    void markChosen(int row);
};
