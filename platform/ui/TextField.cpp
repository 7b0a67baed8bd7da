/*
 * Puts a frameless QLineEdit inside a View and gives a delegate a say in the editing. Typed keys,
 * pastes and input method commits reach the inner editor first, which works out the range to be
 * replaced and asks through offerChange() before Qt applies the edit. Focus events and the
 * responder calls meet in editingBegan() and editingEnded(), where the shared editing_ flag keeps
 * one start or end from being reported twice. typeText() and pressReturn() put the same questions
 * to the delegate when the input comes from code.
 */
#include "TextField.h"

#include "Window.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>

namespace ui {

class LineEdit : public QLineEdit {
public:
    LineEdit(TextField* owner) : QLineEdit(owner), owner_(owner)
    {
        setFrame(false);
        setAttribute(Qt::WA_MacShowFocusRect, false);
        // The field paints its own border and fill in draw(), and they show through only while the
        // editor has no background.
        setStyleSheet(QStringLiteral("background: transparent;"));
    }

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        // Return stops here and never reaches QLineEdit, so the editor's returnPressed signal is
        // not emitted; pressReturn() tells the delegate instead.
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            owner_->pressReturn();
            return;
        }
        const QString t = e->text();
        const bool printable = !t.isEmpty() && t.at(0).isPrint() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        const bool erase = e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete;
        if (printable || erase || e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut)) {
            // Starts as the selection, or as an empty range at the cursor. With "bc" selected in
            // "abcd", typing x offers {1, 2} and "x"; an erased selection is offered with an empty
            // replacement.
            TextRange r = selectionRange();
            QString replacement;
            if (printable) {
                replacement = t;
            } else if (e->matches(QKeySequence::Paste)) {
                // A scratch editor does the paste, so the delegate is shown the text in the form a
                // one-line input gives it.
                QLineEdit tmp;
                tmp.paste();
                replacement = tmp.text();
            } else if (r.length == 0) {
                // With nothing selected the range grows to the character about to go: in "abc",
                // Backspace with the cursor at 3 offers {2, 1}, Delete with the cursor at 1 offers
                // {1, 1}. At either end of the text there is nothing to erase, and the delegate is
                // not asked.
                if (e->key() == Qt::Key_Backspace) {
                    if (r.location == 0)
                        return;
                    r = TextRange{r.location - 1, 1};
                } else {
                    if (r.location >= text().length())
                        return;
                    r.length = 1;
                }
            }
            if (!owner_->offerChange(r, replacement))
                return;
        }
        QLineEdit::keyPressEvent(e);
    }

    void inputMethodEvent(QInputMethodEvent* e) override
    {
        // Only committed text is offered; text still being composed passes straight on. After a
        // refusal the empty event ends the composition without inserting anything.
        if (!e->commitString().isEmpty() && !owner_->offerChange(selectionRange(), e->commitString())) {
            QInputMethodEvent empty;
            QLineEdit::inputMethodEvent(&empty);
            return;
        }
        QLineEdit::inputMethodEvent(e);
    }

    void focusInEvent(QFocusEvent* e) override
    {
        // Qt may select the whole text when focus comes by Tab. It has to run first, so that
        // editingBegan() can drop that selection and leave the cursor at the end.
        QLineEdit::focusInEvent(e);
        owner_->editingBegan();
    }

    // A hidden input ends editing, as on the phone; Qt would hand the focus to the next input
    // in the window, which may belong to another screen.
    void hideEvent(QHideEvent* e) override
    {
        QLineEdit::hideEvent(e);
        if (hasFocus())
            clearFocus();
    }

    void focusOutEvent(QFocusEvent* e) override
    {
        // Losing focus ends the editing without asking textFieldShouldEndEditing(); that question
        // is put only by resignFirstResponder().
        QLineEdit::focusOutEvent(e);
        owner_->editingEnded();
    }

private:
    TextRange selectionRange() const
    {
        if (hasSelectedText())
            return TextRange{selectionStart(), static_cast<int>(selectedText().length())};
        return TextRange{cursorPosition(), 0};
    }
    TextField* owner_;
};

TextField::TextField(const Rect& frame, QWidget* parent) : View(frame, parent), edit_(new LineEdit(this))
{
    edit_->setFont(systemFont(17));
    edit_->setGeometry(textRectForBounds(bounds()).toRect());
}

TextField::~TextField() = default;

QString TextField::text() const { return edit_->text(); }
void TextField::setText(const QString& t)
{
    edit_->setText(t);
    if (!editing_)
        edit_->home(false);  // a field not being edited shows the start of a long text, as on the phone
}
QString TextField::placeholder() const { return edit_->placeholderText(); }
void TextField::setPlaceholder(const QString& p) { edit_->setPlaceholderText(p); }
void TextField::setFont(const QFont& f) { edit_->setFont(f); }
QFont TextField::font() const { return edit_->font(); }

void TextField::setTextColor(const QColor& c)
{
    QPalette pal = edit_->palette();
    // Without a colour group this sets the colour for all of them, so a disabled field takes the
    // new colour too.
    pal.setColor(QPalette::Text, c);
    edit_->setPalette(pal);
}

void TextField::setTextAlignment(Qt::Alignment a) { edit_->setAlignment(a | Qt::AlignVCenter); }

void TextField::setSecureTextEntry(bool on) { edit_->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal); }
bool TextField::isSecureTextEntry() const { return edit_->echoMode() == QLineEdit::Password; }

void TextField::setBorderStyle(BorderStyle b)
{
    border_ = b;
    update();
}

// A field that can't be typed into still shows its text as text, as on the phone; only its
// placeholder stays grey.
void TextField::setEnabled(bool on)
{
    QPalette pal = edit_->palette();
    pal.setColor(QPalette::Disabled, QPalette::Text, pal.color(QPalette::Active, QPalette::Text));
    edit_->setPalette(pal);
    edit_->setEnabled(on);
}
bool TextField::isEnabled() const { return edit_->isEnabled(); }
void TextField::setClearButtonMode(bool whileEditing) { edit_->setClearButtonEnabled(whileEditing); }

void TextField::setInputAccessoryView(View* v) { accessory_ = v; }

bool TextField::becomeFirstResponder()
{
    if (delegate_ && !delegate_->textFieldShouldBeginEditing(this))
        return false;
    edit_->setFocus(Qt::OtherFocusReason);
    if (!edit_->hasFocus())
        editingBegan();  // no active window (offscreen tests): keep the phone's order of events
    return true;
}

bool TextField::resignFirstResponder()
{
    if (!editing_)
        return true;
    if (delegate_ && !delegate_->textFieldShouldEndEditing(this))
        return false;
    // Clearing the focus already runs editingEnded() through focusOutEvent(). The call below
    // serves editing that began without focus, and otherwise returns at once.
    if (edit_->hasFocus())
        edit_->clearFocus();
    editingEnded();
    return true;
}

bool TextField::isFirstResponder() const { return editing_; }

bool TextField::offerChange(TextRange range, const QString& replacement)
{
    // Only asks: the caller applies the change. Without a delegate every change is accepted.
    return !delegate_ || delegate_->shouldChangeCharactersInRange(this, range, replacement);
}

void TextField::editingBegan()
{
    if (editing_)
        return;
    editing_ = true;
    // Typing goes on at the end; a tap that began the editing places the cursor after this.
    edit_->end(false);
    if (auto* w = Window::key(); w && accessory_)
        w->showInputAccessory(accessory_, this);
    if (delegate_)
        delegate_->textFieldDidBeginEditing(this);
}

void TextField::editingEnded()
{
    if (!editing_)
        return;
    // Cleared before the delegate is called, so a resignFirstResponder() from inside that call
    // finds the editing over and does not report it again.
    editing_ = false;
    edit_->home(false);
    if (auto* w = Window::key(); w && accessory_)
        w->hideInputAccessory(accessory_);
    QPointer<TextField> self(this);
    if (delegate_)
        delegate_->textFieldDidEndEditing(this);
}

void TextField::typeText(const QString& s)
{
    if (!isEnabled())
        return;
    if (!editing_)
        becomeFirstResponder();
    QPointer<TextField> self(this);
    for (const QChar c : s) {
        // The delegate is called for each character and may delete the field, so this is checked
        // before any member is touched.
        if (!self)
            return;
        if (c == QLatin1Char('\n')) {
            pressReturn();
            continue;
        }
        // Read afresh for each character, as every insert moves the cursor. In a field being
        // edited with "ab" selected, typing "xy" offers {0, 2} with "x", then {1, 0} with "y".
        const int pos = edit_->hasSelectedText() ? edit_->selectionStart() : edit_->cursorPosition();
        const int len = edit_->hasSelectedText() ? int(edit_->selectedText().length()) : 0;
        if (offerChange(TextRange{pos, len}, QString(c)))
            edit_->insert(QString(c));
    }
}

void TextField::pressReturn()
{
    QPointer<TextField> self(this);
    // The line break is offered at the end of the text wherever the cursor is: "abc" gives {3, 0}.
    const TextRange r{static_cast<int>(edit_->text().length()), 0};
    offerChange(r, QStringLiteral("\n"));  // a one-line field never takes the line break
    if (self && delegate_)
        delegate_->textFieldShouldReturn(this);
}

Rect TextField::textRectForBounds(const Rect& b) const { return b; }

void TextField::resizeEvent(QResizeEvent* e)
{
    View::resizeEvent(e);
    edit_->setGeometry(textRectForBounds(bounds()).toRect());
}

void TextField::draw(QPainter& p)
{
    if (border_ == BorderStyle::RoundedRect || border_ == BorderStyle::Bezel) {
        p.setPen(QColor(200, 200, 200));
        p.setBrush(Qt::white);
        // The half-pixel inset centres the one-pixel pen on the outermost pixels: a field 100 wide
        // gets its edges at 0.5 and 99.5, so the line is not cut off.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
    } else if (border_ == BorderStyle::Line) {
        p.setPen(QColor(120, 120, 120));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

}  // namespace ui
