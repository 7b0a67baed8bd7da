#pragma once

#include "Tools/TalvoViewStyle.h"

namespace ui {
class Button;
class ScrollView;
class TextView;
}  // namespace ui

// "手机预约": the booking rules on ruled paper, folded or unfolded, and the two ways on:
// booking (signed in, with a treatment card) and the live queue.
class RegistratViewController : public TalvoViewStyle {
public:
    RegistratViewController();

    void viewDidLoad() override;

    void ShowAct(ui::Button* sender);  // sender none: lay the page out folded
    void GeneralAct();
    void AppointmentCheckAct();
    void BackAct();

    // The rules texts: short for screens taller than 480 points, short ending in "..." for
    // the others, and the whole text.
    static QString shortRules(bool tallScreen);
    static QString fullRules();

    ui::ScrollView* ScrollView = nullptr;
    ui::Button* ShowBtn = nullptr;
    ui::Button* GeneralApoint = nullptr;
    ui::Button* appointmentCheck = nullptr;
    ui::TextView* rulesText() const { return rulesText_; }

private:
    ui::TextView* rulesText_ = nullptr;
};
