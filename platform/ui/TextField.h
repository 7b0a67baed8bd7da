#pragma once

#include "View.h"

#include <QFont>

class QLineEdit;

namespace ui {

class TextField;
template <class Edit, class Owner>
class InputHooks;

struct TextRange {
    int location = 0;
    int length = 0;
};

enum class KeyboardType { Default, NumberPad, PhonePad, NumbersAndPunctuation, EmailAddress, DecimalPad };
enum class ReturnKeyType { Default, Done, Next, Go, Search, Send };
enum class BorderStyle { None, Line, Bezel, RoundedRect };

class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField*) { return true; }
    virtual void textFieldDidBeginEditing(TextField*) {}
    virtual bool textFieldShouldEndEditing(TextField*) { return true; }
    virtual void textFieldDidEndEditing(TextField*) {}
    // The return key arrives here as the replacement "\n" at the end of the selection.
    virtual bool shouldChangeCharactersInRange(TextField*, TextRange, const QString&) { return true; }
    virtual bool textFieldShouldReturn(TextField*) { return true; }
};

// A one-line text input. Every change a person makes passes the delegate's should-change first.
class TextField : public View {
    Q_OBJECT
public:
    explicit TextField(const Rect& frame = Rect(), QWidget* parent = nullptr);
    ~TextField() override;

    QString text() const;
    void setText(const QString& t);  // programmatic: no delegate call, as on the phone
    QString placeholder() const;
    void setPlaceholder(const QString& p);
    void setFont(const QFont& f);
    QFont font() const;
    void setTextColor(const QColor& c);
    void setTextAlignment(Qt::Alignment a);
    void setSecureTextEntry(bool on);
    bool isSecureTextEntry() const;
    void setKeyboardType(KeyboardType k) { keyboard_ = k; }
    KeyboardType keyboardType() const { return keyboard_; }
    void setReturnKeyType(ReturnKeyType r) { returnKey_ = r; }
    ReturnKeyType returnKeyType() const { return returnKey_; }
    void setBorderStyle(BorderStyle b);
    void setEnabled(bool on);
    bool isEnabled() const;
    void setClearButtonMode(bool whileEditing);

    TextFieldDelegate* delegate() const { return delegate_; }
    void setDelegate(TextFieldDelegate* d) { delegate_ = d; }

    // A bar shown above the keyboard while this field edits (the keyboard bar).
    void setInputAccessoryView(View* v);
    View* inputAccessoryView() const { return accessory_; }

    bool becomeFirstResponder();
    bool resignFirstResponder();
    bool isFirstResponder() const;

    // What typing does: each character passes should-change; "\n" is the return key.
    void typeText(const QString& s);
    void pressReturn();

    // Where the text is drawn; override to inset it.
    virtual Rect textRectForBounds(const Rect& bounds) const;
    QLineEdit* lineEdit() const { return edit_; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void draw(QPainter& p) override;

private:
    template <class, class>
    friend class InputHooks;
    bool offerChange(TextRange range, const QString& replacement);
    void editingBegan();
    void editingEnded();

    QLineEdit* edit_;
    TextFieldDelegate* delegate_ = nullptr;
    View* accessory_ = nullptr;
    KeyboardType keyboard_ = KeyboardType::Default;
    ReturnKeyType returnKey_ = ReturnKeyType::Default;
    BorderStyle border_ = BorderStyle::None;
    bool editing_ = false;
};

}  // namespace ui
