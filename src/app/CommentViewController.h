#pragma once

#include "Tools/TalvoViewStyle.h"

#include "ui/AlertView.h"
#include "ui/TextView.h"

class QevTextField;

namespace ui {
class Label;
class ScrollView;
}  // namespace ui

// The feedback form: an opinion and an e-mail address or mobile number for the reply, sent
// with "Z011001". Open to everyone, signed in or not.
class CommentViewController : public TalvoViewStyle, public ui::TextViewDelegate, public ui::AlertViewDelegate {
public:
    void viewDidLoad() override;

    void buttonAction();
    static bool isValidateEmail(const QString& email);
    static bool isValidatePhone(const QString& phone);

    void textViewDidChange(ui::TextView* textView) override;
    bool shouldChangeTextInRange(ui::TextView* textView, ui::TextRange range, const QString& text) override;
    void textFieldDidBeginEditing(ui::TextField* textField) override;
    void textFieldDidEndEditing(ui::TextField* textField) override;
    void clickedButtonAtIndex(ui::AlertView* alertView, int buttonIndex) override;

    ui::Label* Label = nullptr;
    ui::TextView* Testview = nullptr;
    QevTextField* Contact = nullptr;
    ui::ScrollView* ScrollView = nullptr;
};
