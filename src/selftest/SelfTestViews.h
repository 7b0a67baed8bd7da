#pragma once

#include "look/Look.h"
#include "Tools/QevTextField.h"
#include "Tools/TalvoViewStyle.h"

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

// The pieces the self-test screens share.
namespace selftest {

using look::themeBlue;
// A plain button, bold 20 title, on the app blue (normal state and the one given).
ui::Button* blueButton(ui::View* parent, const ui::Rect& frame, const QString& title,
                       ui::ControlState alsoState = ui::ControlState::Selected);
ui::Label* heading(ui::View* parent, const ui::Rect& frame, const QString& text, bool centred = true);
QevTextField* numberField(ui::View* parent, const ui::Rect& frame, const QString& placeholder, int tag,
                          ui::TextFieldDelegate* delegate);
// A 20 × 20 choice button: "everyday_button1.png", or "everyday_button2.png" when selected.
ui::Button* choiceButton(ui::View* parent, const ui::Rect& frame);
// A reminder row of the kind `id`, reused or new, white with a thin grey edge and emptied of the
// row it showed before.
ui::TableViewCell* whiteRowCell(ui::TableView* table, const QString& id);
ui::Label* plainLabel(ui::View* parent, const ui::Rect& frame, const QString& text, const QFont& font);

// The input alert: "提示", the message, "确定"; it only closes.
void inputAlert(const QString& message);
// Pushes a new result page with the text and the title.
void showResult(ui::ViewController* from, const QString& title, const QString& text);

// A number form in a scroll view: the edited field scrolls into sight, and back to the top when
// editing ends; the return key ends editing.
class FormScreen : public TalvoViewStyle {
public:
    void textFieldDidBeginEditing(ui::TextField* textField) override;
    void textFieldDidEndEditing(ui::TextField* textField) override;

    ui::ScrollView* ScrollView = nullptr;

protected:
    ui::ScrollView* makeScrollView(double contentHeight);
    virtual ui::Point offsetForField(ui::TextField* textField) const = 0;
};

}  // namespace selftest
