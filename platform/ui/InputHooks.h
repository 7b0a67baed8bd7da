#pragma once

// The hooks the one-line and the multi-line input share: every change a key, a paste, a cut or
// the input method would make is offered to the owner first; editing begins and ends with the
// focus; a hidden input ends editing.

#include "TextField.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>

namespace ui {

// Edit: the Qt input; Owner: offerChange(TextRange, QString), editingBegan(), editingEnded().
template <class Edit, class Owner>
class InputHooks : public Edit {
public:
    explicit InputHooks(Owner* owner) : Edit(owner), owner_(owner) {}

protected:
    virtual TextRange selectionRange() const = 0;
    virtual int textLength() const = 0;
    virtual QString pastedText() const = 0;
    // The return key: true where it was handled, else it inserts "\n" like any character.
    virtual bool pressReturn() { return false; }

    void keyPressEvent(QKeyEvent* e) override
    {
        const bool isReturn = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
        if (isReturn && pressReturn())
            return;
        const QString t = isReturn ? QStringLiteral("\n") : e->text();
        const bool printable =
            isReturn || (!t.isEmpty() && t.at(0).isPrint() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)));
        const bool erase = e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete;
        const bool paste = e->matches(QKeySequence::Paste);
        if (printable || erase || paste || e->matches(QKeySequence::Cut)) {
            TextRange r = selectionRange();
            QString replacement;
            if (printable) {
                replacement = t;
            } else if (paste) {
                replacement = pastedText();
            } else if (erase && r.length == 0) {
                // Nothing to erase before the start or after the end: nothing to offer.
                if (e->key() == Qt::Key_Backspace) {
                    if (r.location == 0)
                        return;
                    r = TextRange{r.location - 1, 1};
                } else {
                    if (r.location >= textLength())
                        return;
                    r.length = 1;
                }
            }
            if (!owner_->offerChange(r, replacement))
                return;
        }
        Edit::keyPressEvent(e);
    }

    void inputMethodEvent(QInputMethodEvent* e) override
    {
        if (!e->commitString().isEmpty() && !owner_->offerChange(selectionRange(), e->commitString())) {
            QInputMethodEvent empty;
            Edit::inputMethodEvent(&empty);
            return;
        }
        Edit::inputMethodEvent(e);
    }

    void focusInEvent(QFocusEvent* e) override
    {
        Edit::focusInEvent(e);
        owner_->editingBegan();
    }

    // A hidden input ends editing, as on the phone; Qt would hand the focus to the next input
    // in the window, which may belong to another screen.
    void hideEvent(QHideEvent* e) override
    {
        Edit::hideEvent(e);
        if (this->hasFocus())
            this->clearFocus();
    }

    void focusOutEvent(QFocusEvent* e) override
    {
        Edit::focusOutEvent(e);
        owner_->editingEnded();
    }

    Owner* owner_;
};

}  // namespace ui
