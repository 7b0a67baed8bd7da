#pragma once

#include "Tools/TalvoViewStyle.h"

#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"

// Password change: old, new and confirmation (tags 111, 112, 113) go to the
// server as digests ("U001005"); after the success alert the device is signed out and the
// login screen is presented.
class ResetPWDController : public TalvoViewStyle, public ui::AlertViewDelegate {
public:
    void viewDidLoad() override;

    void submitAction();
    void clickedButtonAtIndex(ui::AlertView* alertView, int buttonIndex) override;
    void textFieldDidBeginEditing(ui::TextField* textField) override;
    bool shouldChangeCharactersInRange(ui::TextField* textField, ui::TextRange range, const QString& string) override;

    ui::ScrollView* ScrollView = nullptr;
    ui::Button* SubmitButton = nullptr;

    static constexpr int kOldTag = 111, kNewTag = 112, kAgainTag = 113;
    ui::TextField* fieldWithTag(int tag) const;
};
