/*
 * Wraps a QPlainTextEdit as a multi-line input whose typed keys need the delegate's consent. The
 * inner editor turns a key press or an input method commit into a range and a replacement, passes
 * them to offerChange and lets Qt apply what is accepted. The edit's textChanged signal then
 * reports the result, unless programmatic_ is set. Focus events and the responder calls share
 * editing_, so one session is announced with one begin and one end.
 */
#include "TextView.h"

#include "Window.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>

namespace ui {

class PlainEdit : public QPlainTextEdit {
public:
    explicit PlainEdit(TextView* owner) : QPlainTextEdit(owner), owner_(owner)
    {
        setFrameShape(QFrame::NoFrame);
        // The TextView behind paints the background, so the editor must not cover it with its own.
        setStyleSheet(QStringLiteral("background: transparent;"));
        // A phone's text view scrolls without a bar of arrows at its side.
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }

    TextRange range() const
    {
        const QTextCursor c = textCursor();
        // selectionStart is the lower end whichever way the selection was dragged, so the length
        // is never negative; a bare caret gives 0.
        return TextRange{c.selectionStart(), c.selectionEnd() - c.selectionStart()};
    }

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        QString replacement;
        TextRange r = range();
        const QString t = e->text();
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            replacement = QStringLiteral("\n");
        } else if (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete) {
            // Without a selection the range is worked out from the caret: at 5, Backspace offers
            // {4, 1} and Delete offers {5, 1}, both with an empty replacement. A selection is
            // offered as it stands.
            if (r.length == 0) {
                if (e->key() == Qt::Key_Backspace) {
                    // At the start of the text Backspace has nothing to remove, so the delegate is
                    // not asked.
                    if (r.location == 0)
                        return;
                    r = TextRange{r.location - 1, 1};
                } else {
                    r.length = 1;
                }
            }
        } else if (t.isEmpty() || !t.at(0).isPrint() || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            QPlainTextEdit::keyPressEvent(e);
            return;
        } else {
            replacement = t;
        }
        if (!owner_->offerChange(r, replacement))
            return;
        QPlainTextEdit::keyPressEvent(e);
    }

    void inputMethodEvent(QInputMethodEvent* e) override
    {
        if (!e->commitString().isEmpty() && !owner_->offerChange(range(), e->commitString())) {
            // An empty event stands in for the refused commit: the editor ends its composition and
            // inserts nothing.
            QInputMethodEvent empty;
            QPlainTextEdit::inputMethodEvent(&empty);
            return;
        }
        QPlainTextEdit::inputMethodEvent(e);
    }

    void focusInEvent(QFocusEvent* e) override
    {
        QPlainTextEdit::focusInEvent(e);
        owner_->editingBegan();
    }

    // A hidden input ends editing, as on the phone; Qt would hand the focus to the next input
    // in the window, which may belong to another screen.
    void hideEvent(QHideEvent* e) override
    {
        QPlainTextEdit::hideEvent(e);
        if (hasFocus())
            clearFocus();
    }

    void focusOutEvent(QFocusEvent* e) override
    {
        QPlainTextEdit::focusOutEvent(e);
        owner_->editingEnded();
    }

private:
    TextView* owner_;
};

TextView::TextView(const Rect& frame, QWidget* parent) : View(frame, parent), edit_(new PlainEdit(this))
{
    setBackgroundColor(Qt::white);
    edit_->setFont(systemFont(12));
    edit_->setGeometry(rect());
    QObject::connect(edit_, &QPlainTextEdit::textChanged, this, [this] { changed(); });
}

QString TextView::text() const { return edit_->toPlainText(); }

void TextView::setText(const QString& t)
{
    // setPlainText emits textChanged before it returns, so the flag has to be up around it for
    // changed() to leave the delegate alone.
    programmatic_ = true;
    edit_->setPlainText(t);
    // The caret goes after the text, as on the phone, not back to its start.
    edit_->moveCursor(QTextCursor::End);
    programmatic_ = false;
}

void TextView::setFont(const QFont& f) { edit_->setFont(f); }
QFont TextView::font() const { return edit_->font(); }

void TextView::setTextColor(const QColor& c)
{
    QPalette pal = edit_->palette();
    pal.setColor(QPalette::Text, c);
    edit_->setPalette(pal);
}

void TextView::setEditable(bool on) { edit_->setReadOnly(!on); }
bool TextView::isEditable() const { return !edit_->isReadOnly(); }

bool TextView::becomeFirstResponder()
{
    if (delegate_ && !delegate_->textViewShouldBeginEditing(this))
        return false;
    edit_->setFocus(Qt::OtherFocusReason);
    // A hidden view or an inactive window gets no focus and so no focusInEvent; the session is
    // then opened by hand.
    if (!edit_->hasFocus())
        editingBegan();
    return true;
}

bool TextView::resignFirstResponder()
{
    if (edit_->hasFocus())
        edit_->clearFocus();
    // Does nothing if clearFocus already came here through focusOutEvent; it is needed for a
    // session that began without focus.
    editingEnded();
    return true;
}

bool TextView::offerChange(TextRange r, const QString& s)
{
    return !delegate_ || delegate_->shouldChangeTextInRange(this, r, s);
}

void TextView::changed()
{
    if (!programmatic_ && delegate_)
        delegate_->textViewDidChange(this);
}

void TextView::editingBegan()
{
    if (editing_)
        return;
    // Set before the delegate is called, so a callback that asks for focus again cannot announce a
    // second begin.
    editing_ = true;
    if (auto* w = Window::key(); w && accessory_)
        w->showInputAccessory(accessory_, this);
    if (delegate_)
        delegate_->textViewDidBeginEditing(this);
}

void TextView::editingEnded()
{
    if (!editing_)
        return;
    editing_ = false;
    if (auto* w = Window::key(); w && accessory_)
        w->hideInputAccessory(accessory_);
    if (delegate_)
        delegate_->textViewDidEndEditing(this);
}

void TextView::typeText(const QString& s)
{
    if (!isEditable())
        return;
    if (!editing_)
        becomeFirstResponder();
    QPointer<TextView> self(this);
    for (const QChar c : s) {
        // Checked before each character, because a callback during the previous one may have
        // deleted the view.
        if (!self)
            return;
        auto* pe = static_cast<PlainEdit*>(edit_);
        // The range is read afresh each time, as an insertion moves the caret: "ab" typed at 3
        // offers {3, 0} and then {4, 0}. After a refusal the caret has not moved.
        if (offerChange(pe->range(), QString(c)))
            edit_->insertPlainText(QString(c));
    }
}

void TextView::resizeEvent(QResizeEvent* e)
{
    View::resizeEvent(e);
    edit_->setGeometry(rect());
}

}  // namespace ui
