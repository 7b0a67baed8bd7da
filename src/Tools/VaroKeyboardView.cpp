#include "VaroKeyboardView.h"

#include "ui/TextView.h"
#include "ui/Window.h"

#include <QPointer>
#include <QtGlobal>

namespace {

double screenWidth()
{
    if (ui::Window* w = ui::Window::key())
        return w->width();
    return 320;
}

}  // namespace

// The desktop window is phone-sized, so the bar always takes the phone's size.
VaroKeyboardView::VaroKeyboardView() : ui::View(ui::Rect(0, 0, 320, 40))
{
    const double W = screenWidth();
    const QColor grey = ui::rgb(181, 181, 186);
    auto* square = new ui::View(ui::Rect(W - 50, 0, 40, 40), this);
    square->setBackgroundColor(grey);
    square->setCornerRadius(3);
    auto* strip = new ui::View(ui::Rect(W - 50, 37, 40, 3), this);
    strip->setBackgroundColor(grey);
    button_ = new ui::Button(ui::Rect(W - 50, 0, 40, 40), this);
    const ui::Image picture = ui::Image::named(QStringLiteral("keyboard.png"));
    button_->setImage(picture);
    button_->setImage(picture, ui::ControlState::Selected);
    button_->setShowsTouchWhenHighlighted(true);
    QPointer<VaroKeyboardView> self(this);
    button_->addTarget(ui::ControlEvent::TouchUpInside, [self](ui::Control* sender) {
        if (self)
            self->HidKeyBoard(sender);
    });
}

VaroKeyboardView* VaroKeyboardView::attachToTextView(QWidget* textView)
{
    auto* field = qobject_cast<ui::TextField*>(textView);
    auto* area = qobject_cast<ui::TextView*>(textView);
    if (!field && !area) {
        // A programming error; the form goes on without its bar.
        qWarning("Keyboard can be attached only to text inputs");
        return nullptr;
    }
    auto* bar = new VaroKeyboardView();
    bar->hide();
    bar->setTextView(textView);
    if (field)
        field->setInputAccessoryView(bar);
    else
        area->setInputAccessoryView(bar);
    // The window takes the bar over while the input edits; it goes with the input all the same.
    QObject::connect(textView, &QObject::destroyed, bar, &QObject::deleteLater);
    return bar;
}

void VaroKeyboardView::HidKeyBoard(ui::Control*)
{
    if (auto* field = qobject_cast<ui::TextField*>(_textView.data()))
        field->resignFirstResponder();
    else if (auto* area = qobject_cast<ui::TextView*>(_textView.data()))
        area->resignFirstResponder();
    else if (_textView)
        _textView->clearFocus();
}
