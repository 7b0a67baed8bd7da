#pragma once

#include "Tools/TalvoViewStyle.h"

#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"
#include "ui/Timer.h"

#include <memory>

// Registration: phone number, password twice and the SMS code ("U001001"),
// with the 60-second countdown of "获取验证码"; "注册" sends "U001002", forgets the stored
// credentials and returns to the login screen. The countdown stops when the screen goes.
class RegistViewController : public TalvoViewStyle, public ui::AlertViewDelegate {
public:
    ~RegistViewController() override;
    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;

    void getCodeAction();
    void timerAction();
    void nextAction();
    void clickedButtonAtIndex(ui::AlertView* alertView, int buttonIndex) override;
    void textFieldDidBeginEditing(ui::TextField* textField) override;
    bool shouldChangeCharactersInRange(ui::TextField* textField, ui::TextRange range, const QString& string) override;

    ui::ScrollView* ScrollView = nullptr;
    ui::TextField* Phone = nullptr;
    ui::TextField* Password = nullptr;
    ui::TextField* Again = nullptr;
    ui::TextField* BackCode = nullptr;
    ui::Button* GetCodeBtn = nullptr;
    ui::Button* RegistButton = nullptr;
    std::shared_ptr<ui::Timer> Timer;
    int TCount = 60;

    static constexpr int kSuccessTag = 101;
    bool isGone() const { return gone_; }

private:
    void startCountdown();
    void stopCountdown();
    bool gone_ = false;  // popped: nothing starts or fires any more
};
