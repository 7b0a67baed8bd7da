#pragma once

#include "Tools/TalvoViewStyle.h"

#include "ui/Button.h"
#include "ui/ScrollView.h"

#include <QMap>
#include <array>

// The five hepatitis B markers, each negative or positive, read together as a code.
class HepatitisBController : public TalvoViewStyle {
public:
    void viewDidLoad() override;
    void BtnAct(ui::Control* sender);
    void PreAct();
    QString code() const;

    QMap<QString, QString> BtnDict;  // "0" … "4" → "1" negative, "2" positive
    ui::ScrollView* ScrollView = nullptr;
    std::array<ui::Button*, 5> Buttons{};
};
