#pragma once

#include "Tools/TalvoViewStyle.h"

namespace ui {
class Button;
class Control;
class ImageView;
class Label;
class ScrollView;
}  // namespace ui

// The personal data booking needs: name, sex, ID-card and treatment-card numbers, address.
// Prefilled from the session; saved with "U001006" and written back into the session only
// once the server has taken it. Pushed by the personal centre or presented by the booking page.
class SetPersonalInfoController : public TalvoViewStyle {
public:
    SetPersonalInfoController();

    void viewDidLoad() override;

    void backAction() override;
    void BtnAction(ui::Control* sender);
    void helpAction();
    void submitAction();
    void textFieldDidBeginEditing(ui::TextField* textField) override;
    bool shouldChangeCharactersInRange(ui::TextField* textField, ui::TextRange range, const QString& string) override;

    ui::ScrollView* ScrollView = nullptr;
    ui::TextField* UserName = nullptr;
    ui::TextField* UserIdCard = nullptr;
    ui::TextField* UserPId = nullptr;
    ui::TextField* UserHome = nullptr;
    ui::Button* Man = nullptr;
    ui::Button* Women = nullptr;
    ui::ImageView* ManImage = nullptr;
    ui::ImageView* WomenImage = nullptr;
    ui::Label* ManLabel = nullptr;
    ui::Label* WomenLabel = nullptr;

private:
    void showSex();
    void scrollTo(double y);
};
