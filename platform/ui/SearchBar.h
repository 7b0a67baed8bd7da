#pragma once

#include "TextField.h"
#include "View.h"

namespace ui {

class SearchBar;

class SearchBarDelegate {
public:
    virtual ~SearchBarDelegate() = default;
    // Every change a person makes to the text, the clear button included.
    virtual void textDidChange(SearchBar*, const QString&) {}
    // The keyboard's search (return) key.
    virtual void searchBarSearchButtonClicked(SearchBar*) {}
    virtual void searchBarTextDidBeginEditing(SearchBar*) {}
};

// The phone's search bar: a bar of the bar colour holding a rounded white field with a
// magnifier, a placeholder and a clear button.
class SearchBar : public View, private TextFieldDelegate {
    Q_OBJECT
public:
    explicit SearchBar(const Rect& frame = Rect(), QWidget* parent = nullptr);
    ~SearchBar() override;

    QString text() const;
    void setText(const QString& t);  // programmatic: the delegate hears nothing
    QString placeholder() const;
    void setPlaceholder(const QString& p);
    QColor barTintColor() const { return barTint_; }
    void setBarTintColor(const QColor& c);
    QColor tintColor() const { return tint_; }
    void setTintColor(const QColor& c);  // the field's selection

    SearchBarDelegate* delegate() const { return delegate_; }
    void setDelegate(SearchBarDelegate* d) { delegate_ = d; }

    TextField* textField() const { return field_; }
    bool becomeFirstResponder() { return field_->becomeFirstResponder(); }
    bool resignFirstResponder() { return field_->resignFirstResponder(); }
    bool isFirstResponder() const { return field_->isFirstResponder(); }

    // What a person does: each character is typed into the field; "\n" is the search key.
    void typeText(const QString& s) { field_->typeText(s); }
    void deleteBackward(int count = 1);  // the backspace key, count times
    void clear();                        // the clear button

protected:
    void resizeEvent(QResizeEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    bool shouldChangeCharactersInRange(TextField*, TextRange, const QString&) override;
    void textFieldDidBeginEditing(TextField*) override;
    void textChanged(const QString& t);

    TextField* field_;
    SearchBarDelegate* delegate_ = nullptr;
    QColor barTint_ = QColor(201, 201, 206);
    QColor tint_ = QColor(0, 122, 255);
    bool programmatic_ = false;
};

}  // namespace ui
