#pragma once

#include "Tools/TalvoViewStyle.h"

namespace ui {
class Button;
class Control;
class ImageView;
class Label;
class ScrollView;
}  // namespace ui

// The signed-in user's hub: name, account settings, own records and the logout. Also shown
// while nobody is signed in (after a password change); every row then asks to sign in.
class PersonInfoController : public TalvoViewStyle {
public:
    PersonInfoController();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void backAct();
    void setLoginState();
    void loginAct();
    void SetInfoAct();
    void ResetAct();
    void HealthRecordsAct(ui::Control* sender);
    void MyAppointmentAct(ui::Control* sender);
    void MyProblemAct(ui::Control* sender);
    void OutLogin(ui::Control* sender);

    ui::ImageView* HeadImage = nullptr;
    ui::ScrollView* ScrollView = nullptr;
    ui::Label* UserName = nullptr;
    ui::Button* LoginBtn = nullptr;
    ui::Button* OutLoginBtn = nullptr;  // the "退出登录" button (its name is taken by the action)

private:
    void pushByName(const QString& className);
    void presentLogin();
    void openRegistrationRecords();
};
