/*
 * Declares the multi-line counterpart of TextField and the delegate it consults. Typing asks
 * shouldChangeTextInRange first, and text that goes in is then reported through textViewDidChange.
 * The view keeps plain pointers to its delegate and accessory bar, so whoever owns them must keep
 * them alive or reset them here first.
 */
#pragma once

#include "TextField.h"

class QPlainTextEdit;

namespace ui {

class TextView;

// The defaults permit everything and do nothing, so an implementer overrides just the calls it
// needs.
class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;
    virtual bool textViewShouldBeginEditing(TextView*) { return true; }
    virtual void textViewDidBeginEditing(TextView*) {}
    virtual void textViewDidEndEditing(TextView*) {}
    // The return key arrives as "\n"; refusing it keeps the line break out.
    virtual bool shouldChangeTextInRange(TextView*, TextRange, const QString&) { return true; }
    virtual void textViewDidChange(TextView*) {}
};

// A multi-line text input.
class TextView : public View {
    Q_OBJECT
public:
    explicit TextView(const Rect& frame = Rect(), QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& t);
    void setFont(const QFont& f);
    QFont font() const;
    void setTextColor(const QColor& c);
    void setEditable(bool on);
    bool isEditable() const;
    void setKeyboardType(KeyboardType k) { keyboard_ = k; }
    void setReturnKeyType(ReturnKeyType r) { returnKey_ = r; }

    TextViewDelegate* delegate() const { return delegate_; }
    void setDelegate(TextViewDelegate* d) { delegate_ = d; }
    // Only stored here; the bar appears when editing next begins.
    void setInputAccessoryView(View* v) { accessory_ = v; }
    View* inputAccessoryView() const { return accessory_; }

    bool becomeFirstResponder();
    bool resignFirstResponder();
    // Follows the edit session and not Qt's focus, so it can be true while the inner editor has no
    // focus.
    bool isFirstResponder() const { return editing_; }

    void typeText(const QString& s);  // "\n" is the return key
    QPlainTextEdit* editor() const { return edit_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    template <class, class>
    friend class InputHooks;
    bool offerChange(TextRange r, const QString& s);
    void changed();
    void editingBegan();
    void editingEnded();

    QPlainTextEdit* edit_;
    TextViewDelegate* delegate_ = nullptr;
    View* accessory_ = nullptr;
    KeyboardType keyboard_ = KeyboardType::Default;
    ReturnKeyType returnKey_ = ReturnKeyType::Default;
    bool editing_ = false;
    // True while setText runs, which keeps textViewDidChange from reporting the program's own
    // text.
    bool programmatic_ = false;
};

}  // namespace ui
