#pragma once

#include "ui/Button.h"
#include "ui/View.h"

#include <QPointer>

// The bar above the keyboard of the forms: one button at its right end that hides the keyboard.
class VaroKeyboardView : public ui::View {
    Q_OBJECT
public:
    VaroKeyboardView();

    // Makes a bar the keyboard accessory of a text input (a ui::TextField or ui::TextView) and
    // returns it; the bar lives as long as the input. Anything else is refused: a warning
    // "Keyboard can be attached only to text inputs" and no bar.
    static VaroKeyboardView* attachToTextView(QWidget* textView);

    QWidget* textView() const { return _textView; }
    void setTextView(QWidget* textView) { _textView = textView; }
    bool enableInputClicksWhenVisible() const { return true; }

    void HidKeyBoard(ui::Control* sender);
    ui::Button* hideButton() const { return button_; }

private:
    QPointer<QWidget> _textView;
    ui::Button* button_ = nullptr;
};
