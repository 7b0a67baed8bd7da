#pragma once

#include "Tools/TalvoViewStyle.h"

#include "ui/Button.h"

#include "ui/AlertView.h"
#include "ui/TextView.h"

// "申请结对": applying to the doctor of an invitation code with a short reason.
class MyDoctorSubmitController : public TalvoViewStyle, public ui::TextViewDelegate, public ui::AlertViewDelegate {
public:
    MyDoctorSubmitController();

    void setInCode(const QString& code) { InCode_ = code; }
    const QString& InCode() const { return InCode_; }

    void viewDidLoad() override;
    void submitAction();

    void textViewDidChange(ui::TextView* textView) override;
    bool shouldChangeTextInRange(ui::TextView* textView, ui::TextRange, const QString& text) override;
    void clickedButtonAtIndex(ui::AlertView*, int) override;

    ui::TextView* TextView = nullptr;
    ui::Label* LabPlaceHolder = nullptr;
    ui::Button* submitButton = nullptr;

private:
    QString InCode_;
    bool sending_ = false;  // the application is under way
};
