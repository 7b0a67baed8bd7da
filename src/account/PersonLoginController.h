#pragma once

#include "Tools/TalvoViewStyle.h"

#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextField.h"

// The login screen: phone number and password, the two check boxes "记住密码"
// and "自动登录" (ticking the second ticks the first; unticking the first unticks the second),
// stored credentials, the login "U001003" and the forgotten-password request
// "U001004". Always the root of a navigation controller of its own, presented.
class PersonLoginController : public TalvoViewStyle, public ui::AlertViewDelegate {
public:
    void viewDidLoad() override;

    void BackAct(ui::Control* sender = nullptr);
    void RegistAct(ui::Control* sender = nullptr);
    void BtnAction1(ui::Control* sender = nullptr);  // "记住密码"
    void BtnAction2(ui::Control* sender = nullptr);  // "自动登录"
    void login(ui::Control* sender = nullptr);
    void ForgetAct(ui::Control* sender = nullptr);
    void clickedButtonAtIndex(ui::AlertView* alertView, int buttonIndex) override;
    void textFieldDidEndEditing(ui::TextField* textField) override;
    bool shouldChangeCharactersInRange(ui::TextField* textField, ui::TextRange range, const QString& string) override;

    ui::TextField* Phone = nullptr;
    ui::TextField* Password = nullptr;
    ui::Button* Remember = nullptr;
    ui::Button* AutoLog = nullptr;
    ui::ImageView* RememberImage = nullptr;
    ui::ImageView* AutoLogImage = nullptr;
    ui::Label* RememberLabel = nullptr;
    ui::Label* AutoLogLabel = nullptr;
    ui::Button* Forget = nullptr;
    ui::Button* LoginButton = nullptr;

private:
    void repaint();
    void flipRemember();
    void flipAutoLog();
};
